/*
 * Ends the run on a fatal condition: the console text goes out first, since StopRun does not
 * return and nothing after it would execute.
 */
#include "output/fatal_exits.h"

#include "model/model.h"
#include "platform/diagnostics.h"

namespace rv {

void WithdrawalGroupError(Model& m) {
  m.io.WriteConsole(" ***** ERROR *****");
  m.io.WriteConsole(
      " ***** At least one withdrawal must be assigned to each withdrawal group. *****");
  StopRun(kInputError);
}

void AbnormalTermination(Model& m) {
  m.io.WriteConsole(" Abnormal termination - see the file rv.err for more information");
  StopRun(kFatalModelExit);
}

}  // namespace rv
