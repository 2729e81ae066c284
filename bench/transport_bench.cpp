// Throughput of the transport and kinetics kernels on one branch, the two
// passes that run over every cell in every step.
#include <benchmark/benchmark.h>

#include "kinetics/kinetics_fixture.h"
#include "transport/transport_fixture.h"

namespace {

using rv::Model;
using rv::Real;

// One QUICKEST (or upwind, ULTIMATE) transport pass, coefficients included,
// over a branch of 200 segments and 40 layers with a uniform flow.
void BM_TransportPass(benchmark::State& state) {
  rv::testing::BranchSpec spec;
  spec.segments = 200;
  spec.layers = 40;
  auto owner = rv::testing::MakeBranchModel(spec);
  Model& m = *owner;
  rv::testing::SetScheme(m, static_cast<rv::testing::Scheme>(state.range(0)));
  m.DLT = 10.0;
  for (rv::Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (rv::Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.U(k, i) = 0.3;
      m.T_CURRENT(k, i) = 10.0 + 0.01 * i + 0.1 * k;
    }
  }
  rv::Array<Real, 2> source, kinetic;
  rv::CreateEach(rv::Extents(m.LAYER_COUNT, m.SEGMENT_COUNT), source, kinetic);
  for (auto _ : state) {
    rv::testing::TransportPass(m, m.T_CURRENT, m.T2, source, kinetic);
    benchmark::DoNotOptimize(m.T2.Data());
  }
  state.SetItemsProcessed(state.iterations() * spec.segments * spec.layers);
}
BENCHMARK(BM_TransportPass)->Arg(0)->Arg(1)->Arg(2);

// One kinetics update (multipliers, rates, every constituent, carbonate
// chemistry) of a branch of 200 segments and 5 layers.
void BM_KineticsUpdate(benchmark::State& state) {
  rv::test::KineticsShape shape;
  shape.segments = 200;
  shape.layers = 5;
  auto owner = rv::test::MakeKineticsModel(shape);
  Model& m = *owner;
  for (auto _ : state) {
    rv::test::KineticsUpdate(m);
    benchmark::DoNotOptimize(m.C_KINETIC_SOURCE_SINK.Data());
  }
  state.SetItemsProcessed(state.iterations() * shape.segments * shape.layers);
}
BENCHMARK(BM_KineticsUpdate);

}  // namespace
