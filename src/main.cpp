// RIVOSTRATA: two-dimensional, laterally averaged hydrodynamic and
// water-quality model.  Run in a directory holding "rv_con.npt"; takes no
// arguments.
#include <memory>

#include "model/model.h"
#include "model/run_model.h"

int main() {
  auto model = std::make_unique<rv::Model>();
  return rv::RunModel(*model);
}
