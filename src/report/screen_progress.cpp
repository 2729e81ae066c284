/*
 * Joins labels and run values in a local Record, where Col fixes the start of the later labels
 * whatever the width of the numbers before them.
 */
#include "report/screen_progress.h"

#include <cstdint>

#include "model/model.h"
#include "platform/format.h"

namespace rv {

void PrintScreenProgress(Model& m) {
  Record line;
  line.Lit("JDAY = ")
      .Real(m.JDAY, 9, 3)
      .Lit(" DLT = ")
      .Int(static_cast<std::int64_t>(m.DLT))  // truncated toward zero
      .Col(30)
      .Lit(" DLTAV = ")
      .Int(static_cast<std::int64_t>(m.DLTAV))
      .Col(46)
      .Lit(" NIT = ")
      .Int(m.NIT)
      .Col(60)
      .Lit(" NV = ")
      .Int(m.NV);
  m.io.WriteConsole(line.Line());
}

}  // namespace rv
