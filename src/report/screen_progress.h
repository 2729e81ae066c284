// The one-line progress report on the console.
#pragma once

namespace rv {

struct Model;

// Writes one line to the console:
//   "JDAY = " JDAY (9 columns, 3 decimals) " DLT = " whole seconds of DLT,
//   then from column 30 " DLTAV = " whole seconds of DLTAV, from column 46
//   " NIT = " NIT and from column 60 " NV = " NV.
// A text that runs past one of these columns is overwritten from it.
void PrintScreenProgress(Model& m);

}  // namespace rv
