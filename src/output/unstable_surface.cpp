// The fatal exit on a surface layer that stays negative at the minimum time
// step: a table of the branch's water surface against the top of each
// segment's bottom layer goes to "rv.err".
#include "input/control_input.h"
#include "model/model.h"
#include "output/fatal_exits.h"
#include "platform/format.h"

namespace rv {

void ReportUnstableSurface(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int jb = m.CURRENT_BRANCH;
  const Int kt = m.KT(jw);
  const Real cs = m.COS_BRANCH_SLOPE(jb);

  Record head;
  head.Lit("Unstable water surface elevation on day ").Real(m.JDAY, 3).NewLine();
  head.Lit(", negative surface layer thickness using minimum timestep at iteration ").Int(m.NIT);
  WriteRecord(m.io, kErrorFileUnit, head);
  m.io.WriteLine(kErrorFileUnit, "Segment, Water surface elevation, m  Bottom elevation, m  Elevation difference, m");

  const Int first = m.CUS(jb) - 1;
  const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(jb) + 1;
  for (Int i = first; i <= last; ++i) {
    const Real surface = m.EL_LAYER_TOP(kt, i) - m.Z(i) * cs;
    const Real bottom = m.EL_LAYER_TOP(m.K_BOTTOM(i), i);
    Record row;
    row.Col(6).Int(i, 3).Col(21).Real(surface, 8, 3).Col(47).Real(bottom, 8, 3).Col(69).Real(surface - bottom, 8, 3);
    WriteRecord(m.io, kErrorFileUnit, row);
  }
  AbnormalTermination(m);
}

}  // namespace rv
