#include "model/model.h"
#include "output/fatal_exits.h"

namespace rv {

void ReportInsufficientSegments(Model& m) { AbnormalTermination(m); }

}  // namespace rv
