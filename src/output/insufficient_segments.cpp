/*
 * Writes two records on the failing branch to the error file, then ends the run through
 * AbnormalTermination.
 */
#include "input/control_input.h"
#include "model/model.h"
#include "output/fatal_exits.h"
#include "platform/format.h"

namespace rv {

void ReportInsufficientSegments(Model& m) {
  // The current waterbody, branch and surface layer must be set before the call, as the report
  // reads them.
  const Int jw = m.CURRENT_WATERBODY;
  const Int segment = m.LOWEST_SURFACE_SEGMENT(jw);
  WriteRecord(m.io, kErrorFileUnit,
              Record()
                  .Lit("Fatal error - insufficient segments in branch ")
                  .Int(m.CURRENT_BRANCH)
                  .NewLine()
                  .Lit("Julian day = ")
                  .Real(m.JDAY, 2)
                  .Lit(" water surface layer = ")
                  .Int(m.CURRENT_SURFACE_LAYER));
  WriteRecord(m.io, kErrorFileUnit,
              Record()
                  .Lit("Minimum water surface located at segment ")
                  .Int(segment)
                  .Lit(" with a bottom layer at ")
                  .Int(m.K_BOTTOM(segment)));
  // Must come last: it does not return, and its console line points to the records above.
  AbnormalTermination(m);
}

}  // namespace rv
