#include "model/model.h"
#include "output/fatal_exits.h"

namespace rv {

void ReportUnstableSurface(Model& m) { AbnormalTermination(m); }

}  // namespace rv
