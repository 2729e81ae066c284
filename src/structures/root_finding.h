// Root of a function of one variable by Brent's method, after widening the
// bracket until the function changes sign.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// A function f(x, q) of the trial value x and one extra value q handed through.
using RootFunction = Real (*)(Model& m, Real x, Real q);

// Root of f(x, q) near the bracket [x1, x2], to within about tol.  x1 and x2
// are moved in place while the bracket is narrowed at its lower end (x1
// shrunk tenfold up to 40 times while f(x1) <= 0) and widened (up to 50
// moves, each by a tenth of the width on the side of the smaller |f|, ties
// moving x2).  Brent's iteration then runs at most 100 times.  Nothing is
// reported: without a sign change, or when the iterations run out, the last
// estimate is returned.
Real FindRootBrent(Model& m, RootFunction f, Real& x1, Real& x2, Real tol, Real q);

}  // namespace rv
