#include "structures/root_finding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "model/model.h"

namespace rv {
namespace {

Real SquareMinus(Model&, Real x, Real q) { return x * x - q; }
Real FiveMinus(Model&, Real x, Real) { return 5.0 - x; }  // decreasing, like the critical-flow residual

TEST(FindRootBrent, ConvergesInsideTheBracketAndWidensOneThatMissesTheRoot) {
  auto m = std::make_unique<Model>();
  struct Case {
    RootFunction f;
    Real x1, x2, q, root;
  } cases[] = {
      {SquareMinus, 0.5, 2.0, 2.0, std::sqrt(2.0)},  // bracketed from the start
      {FiveMinus, 1.0, 2.0, 0.0, 5.0},               // the bracket must grow upward
  };
  for (const Case& c : cases) {
    Real x1 = c.x1;
    Real x2 = c.x2;
    const Real root = FindRootBrent(*m, c.f, x1, x2, 1e-6, c.q);
    EXPECT_NEAR(root, c.root, 1e-6);
    EXPECT_LE(x1, c.root);  // the bracket is left around the root
    EXPECT_GE(x2, c.root);
  }
}

}  // namespace
}  // namespace rv
