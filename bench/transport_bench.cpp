// Throughput of the transport and kinetics kernels on one branch, the two
// passes that run over every cell in every step.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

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
// temperature field and a constituent-like field with its kinetic source
// (constituents on, as in a run with constituents).
struct BenchBranch {
  std::unique_ptr<Model> owner;
  rv::Array<Real, 2> source, kinetic, zero, c_old, c_new;
  BenchBranch(rv::testing::Scheme scheme, bool both_ways) {
    rv::testing::BranchSpec spec;
    spec.segments = kBenchSegments;
    spec.layers = kBenchLayers;
    owner = rv::testing::MakeBranchModel(spec);
    Model& m = *owner;
    rv::testing::SetScheme(m, scheme);
    m.DLT = 10.0;
    m.CONSTITUENTS_ACTIVE = true;
    rv::CreateEach(rv::Extents(m.LAYER_COUNT, m.SEGMENT_COUNT), source, kinetic, zero, c_old, c_new);
    for (rv::Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (rv::Int k = 1; k <= m.LAYER_COUNT; ++k) {
        m.U(k, i) = both_ways && (k + i / 7) % 3 == 0 ? -0.3 : 0.3;
        if (both_ways) m.W(k, i) = k % 2 == 0 ? 1.0e-4 : -2.0e-4;
        m.T_CURRENT(k, i) = 10.0 + 0.01 * i + 0.1 * k + (i % 9 == 0 ? 2.0 : 0.0);
        c_old(k, i) = 3.0 + 0.02 * i - 0.05 * k + (i % 11 == 0 ? 1.5 : 0.0);
        kinetic(k, i) = 1.0e-6 * ((i + k) % 5 - 2);
      }
    }
  }
  Model& M() { return *owner; }
  // The temperature pass of a step: the step work formed, then the pass.
  void Pass() { rv::testing::TransportPass(M(), M().T_CURRENT, M().T2, source, zero, true); }
  // A constituent pass of the same step, reading the step work.
  void ConstituentPass() { rv::testing::TransportPass(M(), c_old, c_new, source, kinetic, false); }
};

constexpr double kCells = static_cast<double>(kBenchSegments) * kBenchLayers;

// Runs `a` then `b` in every iteration, each timed on its own, and sets the
// counters `a_name`_ns_per_cell, `b_name`_ns_per_cell and `ratio_name` (b over a).
template <class A, class B>
void TimeInTurn(benchmark::State& state, A&& a, B&& b, const char* a_name, const char* b_name,
                const char* ratio_name) {
  using Clock = std::chrono::steady_clock;
  Clock::duration ta{}, tb{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    a();
    const auto t1 = Clock::now();
    b();
    const auto t2 = Clock::now();
    ta += t1 - t0;
    tb += t2 - t1;
  }
  const double cells = static_cast<double>(state.iterations()) * kCells;
  const double a_ns = std::chrono::duration<double, std::nano>(ta).count() / cells;
  const double b_ns = std::chrono::duration<double, std::nano>(tb).count() / cells;
  state.counters[std::string(a_name) + "_ns_per_cell"] = a_ns;
  state.counters[std::string(b_name) + "_ns_per_cell"] = b_ns;
  state.counters[ratio_name] = b_ns / a_ns;
}

// The temperature pass of a step (the step work formed, then the pass), with
// the QUICKEST scheme (argument 1), upwind values (0) or ULTIMATE (2), over
// a branch of 200 segments and 40 layers with a uniform flow.
void BM_TransportPass(benchmark::State& state) {
  BenchBranch b(static_cast<rv::testing::Scheme>(state.range(0)), false);
  for (auto _ : state) {
    b.Pass();
    benchmark::DoNotOptimize(b.M().T2.Data());
  }
  state.SetItemsProcessed(state.iterations() * kBenchSegments * kBenchLayers);
}
BENCHMARK(BM_TransportPass)->Arg(0)->Arg(1)->Arg(2);

// The temperature pass and a constituent pass of the same step, timed in
// turn in every iteration: ns per cell of each and their ratio (constituent
// over temperature).  Arguments: the scheme, and 1 for the branch with flow
// both ways (0: the uniform flow of BM_TransportPass).
void BM_ConstituentOverTemperaturePass(benchmark::State& state) {
  BenchBranch b(static_cast<rv::testing::Scheme>(state.range(0)), state.range(1) != 0);
  b.Pass();
  TimeInTurn(
      state,
      [&] {
        b.Pass();
        benchmark::DoNotOptimize(b.M().T2.Data());
      },
      [&] {
        b.ConstituentPass();
        benchmark::DoNotOptimize(b.c_new.Data());
      },
      "temperature", "constituent", "constituent_over_temperature");
}
BENCHMARK(BM_ConstituentOverTemperaturePass)->ArgsProduct({{0, 1, 2}, {0, 1}});

// True when the arrays hold the same bits.
template <class T>
bool SameBits(const rv::Indexed<T, 2>& a, const rv::Indexed<T, 2>& b) {
  return a.Size() == b.Size() &&
         std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Size()) * sizeof(T)) == 0;
}

// What the QUICKEST temperature pass writes: the new field, the vertical
// face terms and the step work it leaves for the constituent passes (the
// horizontal face terms are compared through the new field they enter).
template <class F>
bool ForEachOutput(Model& m, F&& f) {
  rv::TransportWork& t = m.transport;
  bool same = f(m.T2) && f(t.VERTICAL_FACE_FLUX) && f(t.HORIZONTAL_STENCIL);
  for (rv::Array<Real, 2>* a :
       {&t.HORIZONTAL_FLUX_COEFFICIENT_1, &t.HORIZONTAL_FLUX_COEFFICIENT_2, &t.HORIZONTAL_FLUX_COEFFICIENT_3,
        &t.VERTICAL_FACE_WEIGHT_1, &t.VERTICAL_FACE_WEIGHT_2, &t.VERTICAL_FACE_WEIGHT_3,
        &t.TRIDIAGONAL_LOWER, &t.TRIDIAGONAL_UPPER, &t.TRIDIAGONAL_DIAGONAL, &t.TRIDIAGONAL_PIVOT,
        &t.TRIDIAGONAL_ELIMINATION_RATIO}) {
    same = f(*a) && same;
  }
  return same;
}

// The QUICKEST temperature pass (step work and pass) against its
// same-arithmetic reference, timed in turn in every iteration: ns per cell
// of each and their ratio.  Both are first run on a branch with flow both
// ways and must write the same bits.
void BM_TransportPassVsReference(benchmark::State& state) {
  {
    BenchBranch pass(rv::testing::Scheme::kQuickest, true);
    BenchBranch reference(rv::testing::Scheme::kQuickest, true);
    pass.Pass();
    reference.Pass();  // aims the operands and sets the current indices
    ForEachOutput(reference.M(), [](auto& a) {
      a.Fill({});
      return true;
    });
    rv::bench::ReferenceQuickestPass(reference.M());
    // The HORIZONTAL_STENCIL, flux coefficient and tridiagonal arrays in turn.
    std::vector<const void*> left;
    ForEachOutput(pass.M(), [&](auto& a) {
      left.push_back(&a);
      return true;
    });
    std::size_t n = 0;
    const bool same = ForEachOutput(reference.M(), [&](auto& a) {
      using A = std::remove_reference_t<decltype(a)>;
      return SameBits(a, *static_cast<const A*>(left[n++]));
    });
    if (!same) {
      state.SkipWithError("the reference kernel and the pass differ");
      return;
    }
  }
  BenchBranch b(rv::testing::Scheme::kQuickest, false);
  b.Pass();
  TimeInTurn(
      state,
      [&] {
        rv::bench::ReferenceQuickestPass(b.M());
        benchmark::DoNotOptimize(b.M().T2.Data());
      },
      [&] {
        b.Pass();
        benchmark::DoNotOptimize(b.M().T2.Data());
      },
      "reference", "pass", "pass_over_reference");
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
