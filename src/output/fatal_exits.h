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

}  // namespace rv
