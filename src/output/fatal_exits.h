// Fatal exits of the program's own checks.  None returns: each writes its
// report and ends the run through a RunStop with its exit status.
#pragma once

namespace rv {

struct Model;

// A withdrawal group without a withdrawal (or a group number outside
// 1 .. WITHDRAWAL_COUNT), found while the withdrawal groups are built at
// set-up: the two console lines below are the whole report; nothing goes to
// "rv.err".  Exit status 2, a set-up error.
//   " ***** ERROR *****"
//   " ***** At least one withdrawal must be assigned to each withdrawal group. *****"
[[noreturn]] void WithdrawalGroupError(Model& m);

// A negative surface layer at the minimum time step: the report on the
// current branch into "rv.err", then AbnormalTermination.
[[noreturn]] void ReportUnstableSurface(Model& m);

// A branch that would keep fewer than two active segments: the report into
// "rv.err", then AbnormalTermination.
[[noreturn]] void ReportInsufficientSegments(Model& m);

// The end of every fatal exit of the time loop, after its report went to
// "rv.err": the console line
//   " Abnormal termination - see the file rv.err for more information"
// and the stop with status 1.  Both message files stay on disk.
[[noreturn]] void AbnormalTermination(Model& m);

}  // namespace rv
