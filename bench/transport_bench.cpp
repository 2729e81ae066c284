// Throughput of the transport and kinetics kernels on one branch, the two
// passes that run over every cell in every step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>

#include "kinetics/kinetics_fixture.h"
#include "transport/transport_fixture.h"
#include "transport_reference.h"

namespace {

using rv::Model;
using rv::Real;

constexpr rv::Int kBenchSegments = 200;
constexpr rv::Int kBenchLayers = 40;

// A branch of 200 segments and 40 layers with a uniform flow (or, with
// `both_ways`, with flow reversing between layers and vertical flow), the
// temperature field aimed at the transport operands.
struct BenchBranch {
  std::unique_ptr<Model> owner;
  rv::Array<Real, 2> source, kinetic;
  BenchBranch(rv::testing::Scheme scheme, bool both_ways) {
    rv::testing::BranchSpec spec;
    spec.segments = kBenchSegments;
    spec.layers = kBenchLayers;
    owner = rv::testing::MakeBranchModel(spec);
    Model& m = *owner;
    rv::testing::SetScheme(m, scheme);
    m.DLT = 10.0;
    for (rv::Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (rv::Int k = 1; k <= m.LAYER_COUNT; ++k) {
        m.U(k, i) = both_ways && (k + i / 7) % 3 == 0 ? -0.3 : 0.3;
        if (both_ways) m.W(k, i) = k % 2 == 0 ? 1.0e-4 : -2.0e-4;
        m.T_CURRENT(k, i) = 10.0 + 0.01 * i + 0.1 * k + (i % 9 == 0 ? 2.0 : 0.0);
      }
    }
    rv::CreateEach(rv::Extents(m.LAYER_COUNT, m.SEGMENT_COUNT), source, kinetic);
  }
  Model& M() { return *owner; }
  void Pass() { rv::testing::TransportPass(M(), M().T_CURRENT, M().T2, source, kinetic); }
  void Reference() {
    Pass();  // aims the operands and sets the current indices
    rv::bench::ReferenceQuickestPass(M());
  }
};

// One QUICKEST (or upwind, ULTIMATE) transport pass, coefficients included,
// over a branch of 200 segments and 40 layers with a uniform flow.
void BM_TransportPass(benchmark::State& state) {
  BenchBranch b(static_cast<rv::testing::Scheme>(state.range(0)), false);
  for (auto _ : state) {
    b.Pass();
    benchmark::DoNotOptimize(b.M().T2.Data());
  }
  state.SetItemsProcessed(state.iterations() * kBenchSegments * kBenchLayers);
}
BENCHMARK(BM_TransportPass)->Arg(0)->Arg(1)->Arg(2);

// True when the arrays hold the same bits.
bool SameBits(const rv::Indexed<Real, 2>& a, const rv::Indexed<Real, 2>& b) {
  return a.Size() == b.Size() &&
         std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Size()) * sizeof(Real)) == 0;
}

// The QUICKEST pass against its same-arithmetic reference, timed in turn in
// every iteration: ns per cell of each and their ratio.  Both are first run
// on a branch with flow both ways and must give the same bits.
void BM_TransportPassVsReference(benchmark::State& state) {
  {
    BenchBranch check(rv::testing::Scheme::kQuickest, true);
    check.Pass();
    rv::Array<Real, 2> pass_result;
    pass_result.Create(check.M().LAYER_COUNT, check.M().SEGMENT_COUNT);
    rv::CopyWhole(check.M().T2, pass_result);
    check.M().T2.Fill(0.0);
    check.Reference();
    if (!SameBits(pass_result, check.M().T2)) {
      state.SkipWithError("the reference kernel and the pass differ");
      return;
    }
  }
  BenchBranch b(rv::testing::Scheme::kQuickest, false);
  b.Pass();
  using Clock = std::chrono::steady_clock;
  Clock::duration pass{}, reference{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    b.Pass();
    benchmark::DoNotOptimize(b.M().T2.Data());
    const auto t1 = Clock::now();
    rv::bench::ReferenceQuickestPass(b.M());
    benchmark::DoNotOptimize(b.M().T2.Data());
    const auto t2 = Clock::now();
    pass += t1 - t0;
    reference += t2 - t1;
  }
  const double cells = static_cast<double>(state.iterations()) * kBenchSegments * kBenchLayers;
  const double pass_ns = std::chrono::duration<double, std::nano>(pass).count() / cells;
  const double reference_ns = std::chrono::duration<double, std::nano>(reference).count() / cells;
  state.counters["pass_ns_per_cell"] = pass_ns;
  state.counters["reference_ns_per_cell"] = reference_ns;
  state.counters["pass_over_reference"] = pass_ns / reference_ns;
}
BENCHMARK(BM_TransportPassVsReference);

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
