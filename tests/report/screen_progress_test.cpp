#include "report/screen_progress.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/model.h"

namespace rv {
namespace {

struct ProgressCase {
  Real jday, dlt, dltav;
  Int nit, nv;
  std::string line;
};

TEST(PrintScreenProgress, WritesOneLineWithItsTabColumns) {
  const ProgressCase cases[] = {
      {1.5, 60.0, 45.7, 100, 0,
       "JDAY =     1.500 DLT = 60     DLTAV = 45      NIT = 100     NV = 0"},
      // Whole seconds are truncated, not rounded.
      {0.25, 0.99, 1.999, 1, 12,
       "JDAY =     0.250 DLT = 0      DLTAV = 1       NIT = 1       NV = 12"},
      // A day too large for its nine columns prints as asterisks.
      {100000.0, 60.0, 45.0, 7, 0,
       "JDAY = ********* DLT = 60     DLTAV = 45      NIT = 7       NV = 0"},
      // Texts that run past columns 30 and 60 are overwritten from them.
      {1.5, 1234567.0, 45.0, 1234567890, 3,
       "JDAY =     1.500 DLT = 123456 DLTAV = 45      NIT = 1234567 NV = 3"},
  };
  for (const ProgressCase& c : cases) {
    Model m;
    std::vector<std::string> console;
    m.io.SetConsoleSink([&](std::string_view line) { console.emplace_back(line); });
    m.JDAY = c.jday;
    m.DLT = c.dlt;
    m.DLTAV = c.dltav;
    m.NIT = c.nit;
    m.NV = c.nv;
    PrintScreenProgress(m);
    EXPECT_EQ(console, std::vector<std::string>{c.line});
  }
}

}  // namespace
}  // namespace rv
