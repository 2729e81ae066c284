// Element and oxygen budgets of a closed cell stepped through the kinetics
// dispatch and the constituent transport, with every group on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../kinetics/kinetics_fixture.h"
#include "constituents/constituent_step.h"
#include "constituents/constituents.h"
#include "kinetics/kinetics.h"

namespace rv {
namespace {

using test::kPerDay;

constexpr Int kCell = 2;  // segment and surface layer of the one cell

// A closed single cell: one segment of one layer under ice (no gas exchange
// through the surface), two algal groups, epiphyton, zooplankton, sediment
// and two oxygen-demand groups; every constituent active and every step a
// kinetics step.  Living matter and organic matter share one set of element
// fractions (the kinetics pass mass between them at the receiving pool's
// fractions); the oxygen-demand groups have element ratios of their own.
std::unique_ptr<Model> MakeClosedCell(Int epiphyton) {
  auto model = test::MakeKineticsModel({.segments = 1,
                                        .layers = 1,
                                        .generic = 0,
                                        .suspended_solids = 1,
                                        .algae = 2,
                                        .epiphyton = epiphyton,
                                        .cbod = 2,
                                        .zooplankton = true});
  Model& m = *model;
  m.ACTIVE_CONSTITUENT_COUNT = m.CONSTITUENT_COUNT;
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.ACTIVE_CONSTITUENT_INDEX(jc) = jc;
  m.KINETICS_DUE = true;
  m.DERIVED_CONSTITUENTS_ON = true;
  m.ICE_COVER(kCell) = true;
  m.SURFACE_LAYER_AREA_NEW(kCell) = m.SURFACE_LAYER_AREA(kCell);
  // Nothing leaves through the bed but what the sediment receives.
  m.SS_SETTLING_VELOCITY(1) = 0.0;
  m.FE_SETTLING_VELOCITY(1) = 0.0;
  m.PBSI_SETTLING_VELOCITY(1) = 0.0;
  // Settling organic matter reaches the sediment as its own mass.
  m.LPOM_DECAY_RATE(1) = m.RPOM_DECAY_RATE(1) = m.SEDIMENT_DECAY_RATE(1) = 0.05 * kPerDay;
  // Only dissolved and biogenic silica hold silica.
  m.ORGANIC_SI_FRACTION(1) = 0.0;
  // The second algal group: faster, heavier, another ammonium preference and
  // other oxygen ratios.
  m.ALGAL_GROWTH_MAX(2) = 2.6 * kPerDay;
  m.ALGAL_RESPIRATION_MAX(2) = 0.09 * kPerDay;
  m.ALGAL_MORTALITY_MAX(2) = 0.15 * kPerDay;
  m.ALGAL_SETTLING_VELOCITY(2) = 0.3 * kPerDay;
  m.ALGAL_MORTALITY_POM_FRACTION(2) = 0.6;
  m.ALGAL_NH4_PREFERENCE_OPTION(2) = 2;
  m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(2) = 0.05;
  m.O2_PER_ALGAL_GROWTH(2) = 1.8;
  m.O2_PER_ALGAL_RESPIRATION(2) = 1.3;
  m.ZOOPLANKTON_ALGAL_PREFERENCE(2) = 0.4;
  for (Int j = 1; j <= 2; ++j) {
    m.ALGAL_SI_FRACTION(j) = 0.0;
    m.ALGAL_SI_HALF_SATURATION(j) = 0.0;
  }
  for (Int j = 1; j <= epiphyton; ++j) {
    m.EPIPHYTON_SI_FRACTION(j) = 0.0;
    m.EPIPHYTON_DENSITY_LOSS_RATE(j) = 0.0;  // lost from the cell as no pool
  }
  // Two oxygen-demand groups with their own element ratios and rates.
  m.CBOD_DECAY_COEFFICIENT(2) = 0.6 * kPerDay;
  m.CBOD_ULTIMATE_RATIO(2) = 1.4;
  m.CBOD_P_RATIO(2) = 0.012;
  m.CBOD_N_RATIO(2) = 0.05;
  m.CBOD_C_RATIO(2) = 0.32;
  // A heavy organic load takes the oxygen from saturation to nothing.
  m.DO(kCell, kCell) = DissolvedOxygenSaturation(20.0, 100.0, 1.0, false);
  m.CBOD(kCell, kCell, 1) = 25.0;
  m.CBOD(kCell, kCell, 2) = 12.0;
  m.SRON(1) = 40.0;  // dim light under the ice
  m.LDOM(kCell, kCell) = 6.0;
  m.SEDIMENT_OXYGEN_DEMAND(kCell) = 1.5 * kPerDay;
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.C_OLD(kCell, kCell, jc) = m.C_CURRENT(kCell, kCell, jc);
  return model;
}

// One accepted step of the cell: the temperature pass (which forms the
// step's transport work), kinetics and boundary terms, flux accumulation,
// transport and derived quantities; then the new level becomes the current
// one (without the clipping at zero, which would add mass).
void Step(Model& m) {
  TemperatureTransport(m);
  KineticsDispatch(m);
  ConstituentTransport(m);
  CopyWhole(m.C_NEW, m.C_OLD);
  CopyWhole(m.C_NEW, m.C_CURRENT);
}

struct Elements {
  Real p = 0.0, n = 0.0, c = 0.0, si = 0.0;
};

// Element contents of the cell (g), and the exchanges of the step with what
// lies outside it (g): the release and uptake at the bed and the nitrogen
// lost as gas.  The sediment's decay of a step reaches the water in that step
// but leaves the sediment in the next one, so the sediment is counted less
// the decay still on its way.
Elements Contents(const Model& m) {
  const Int k = kCell, i = kCell;
  const Real v = m.SURFACE_LAYER_VOLUME(i);
  const Real fp = m.ORGANIC_P_FRACTION(1), fn = m.ORGANIC_N_FRACTION(1), fc = m.ORGANIC_C_FRACTION(1);
  const Real om = m.LDOM(k, i) + m.RDOM(k, i) + m.LPOM(k, i) + m.RPOM(k, i) + m.SEDIMENT(k, i) -
                  m.DLT * m.KF_SEDIMENT_DECAY(k, i);
  Elements e;
  e.p = m.PO4(k, i) + fp * om + m.ZOOPLANKTON_P_FRACTION * m.ZOOPLANKTON(k, i);
  e.n = m.NH4(k, i) + m.NO3(k, i) + fn * om + m.ZOOPLANKTON_N_FRACTION * m.ZOOPLANKTON(k, i);
  e.c = m.TIC(k, i) + fc * om + m.ZOOPLANKTON_C_FRACTION * m.ZOOPLANKTON(k, i);
  e.si = m.DSI(k, i) + m.PBSI(k, i);
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
    e.p += m.ALGAL_P_FRACTION(j) * m.ALGAE(k, i, j);
    e.n += m.ALGAL_N_FRACTION(j) * m.ALGAE(k, i, j);
    e.c += m.ALGAL_C_FRACTION(j) * m.ALGAE(k, i, j);
  }
  for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
    e.p += m.EPIPHYTON_P_FRACTION(j) * m.EPIPHYTON_PER_VOLUME(k, i, j);
    e.n += m.EPIPHYTON_N_FRACTION(j) * m.EPIPHYTON_PER_VOLUME(k, i, j);
    e.c += m.EPIPHYTON_C_FRACTION(j) * m.EPIPHYTON_PER_VOLUME(k, i, j);
  }
  for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j) {
    e.p += m.CBOD_P_RATIO(j) * m.CBOD(k, i, j);
    e.n += m.CBOD_N_RATIO(j) * m.CBOD(k, i, j);
    e.c += m.CBOD_C_RATIO(j) * m.CBOD(k, i, j);
  }
  return {e.p * v, e.n * v, e.c * v, e.si * v};
}

Elements Exchanges(const Model& m) {
  const Int k = kCell, i = kCell;
  const Real vdt = m.SURFACE_LAYER_VOLUME(i) * m.DLT;
  Elements e;
  e.p = m.KF_PO4_SOD_RELEASE(k, i) * vdt;
  e.n = (m.KF_NH4_SOD_RELEASE(k, i) - m.KF_NO3_DENITRIFICATION(k, i) - m.KF_NO3_SEDIMENT_UPTAKE(k, i)) * vdt;
  e.c = m.CO2_SEDIMENT_RELEASE_FRACTION(1) * m.KF_SOD_DECAY(k, i) * m.OXYGEN_PRESENT_FACTOR(k, i) * vdt;
  e.si = m.KF_DSI_SOD_RELEASE(k, i) * vdt;
  return e;
}

// Largest drift of the four budgets over `steps` steps of `dlt`, each
// relative to the element's content at the start.
struct Drift {
  Real p = 0.0, n = 0.0, c = 0.0, si = 0.0;
  Real min_do = 1e30;
  Real max_do = 0.0;
};
Drift RunBudget(Int epiphyton, Real dlt, int steps) {
  auto model = MakeClosedCell(epiphyton);
  Model& m = *model;
  m.DLT = dlt;
  const Elements start = Contents(m);
  Elements booked{};
  Drift d;
  d.max_do = m.DO(kCell, kCell);
  for (int n = 0; n < steps; ++n) {
    Step(m);
    const Elements x = Exchanges(m);
    booked.p += x.p;
    booked.n += x.n;
    booked.c += x.c;
    booked.si += x.si;
    const Elements now = Contents(m);
    d.p = std::max(d.p, std::abs(now.p - start.p - booked.p) / start.p);
    d.n = std::max(d.n, std::abs(now.n - start.n - booked.n) / start.n);
    d.c = std::max(d.c, std::abs(now.c - start.c - booked.c) / start.c);
    d.si = std::max(d.si, std::abs(now.si - start.si - booked.si) / start.si);
    d.min_do = std::min(d.min_do, m.DO(kCell, kCell));
  }
  return d;
}

TEST(KineticsBudget, ElementsCloseToRoundOffThroughTheDispatch) {
  // Ten days in half-hour steps: the oxygen runs out, so the anoxic
  // processes (denitrification, release at the bed) take over.
  const Drift d = RunBudget(0, 1800.0, 480);
  EXPECT_LT(d.min_do, 0.1);
  EXPECT_GT(d.max_do, 8.0);
  EXPECT_LT(d.p, 1e-12);
  EXPECT_LT(d.n, 1e-12);
  EXPECT_LT(d.c, 1e-12);
  EXPECT_LT(d.si, 1e-12);
}

TEST(KineticsBudget, EpiphytonKeepsTheElementsToRoundOff) {
  // The water takes its share of the epiphyton processes from the amount
  // the epiphyton's own change was formed from, so the budgets close to
  // round-off whatever the step.
  for (const auto& [dlt, steps] : {std::pair{1800.0, 480}, std::pair{900.0, 960}}) {
    const Drift d = RunBudget(1, dlt, steps);
    EXPECT_LT(d.p, 1e-12) << dlt;
    EXPECT_LT(d.n, 1e-12) << dlt;
    EXPECT_LT(d.c, 1e-12) << dlt;
    EXPECT_LT(d.si, 1e-12) << dlt;
  }
}

// Switches off every process of the closed cell that moves an element or
// oxygen, so that a case can switch on the one it measures.
void Quiet(Model& m) {
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
    m.ALGAL_GROWTH_MAX(j) = m.ALGAL_RESPIRATION_MAX(j) = m.ALGAL_MORTALITY_MAX(j) = 0.0;
    m.ALGAL_EXCRETION_MAX(j) = m.ALGAL_SETTLING_VELOCITY(j) = 0.0;
  }
  for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
    m.EPIPHYTON_GROWTH_MAX(j) = m.EPIPHYTON_RESPIRATION_MAX(j) = m.EPIPHYTON_MORTALITY_MAX(j) = 0.0;
    m.EPIPHYTON_EXCRETION_MAX(j) = 0.0;
  }
  for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j) m.CBOD_DECAY_COEFFICIENT(j) = 0.0;
  m.LDOM_DECAY_RATE(1) = m.RDOM_DECAY_RATE(1) = m.LPOM_DECAY_RATE(1) = m.RPOM_DECAY_RATE(1) = 0.0;
  m.LDOM_TO_RDOM_RATE(1) = m.LPOM_TO_RPOM_RATE(1) = 0.0;
  m.SEDIMENT_DECAY_RATE(1) = 1e-30;  // the settling equivalent divides by it
  m.POM_SETTLING_VELOCITY(1) = 0.0;
  m.NITRIFICATION_RATE(1) = 0.0;
  m.NO3_SEDIMENT_UPTAKE_RATE(1) = 0.0;
  m.PBSI_DECAY_RATE(1) = 0.0;
  m.SEDIMENT_OXYGEN_DEMAND(kCell) = 0.0;
  m.ZOOPLANKTON_GRAZING_MAX = m.ZOOPLANKTON_RESPIRATION_MAX = m.ZOOPLANKTON_MORTALITY_MAX = 0.0;
}

// Each oxygen source and sink alone, in a cell where only that process runs:
// the oxygen it moves is its own ratio times what it moves of another pool.
TEST(KineticsBudget, EachOxygenProcessMovesOxygenByItsOwnRatio) {
  struct Case {
    std::string name;
    std::function<void(Model&)> only;       // switches everything else off
    std::function<Real(const Model&)> pool;  // the other pool, g/m3
    std::function<Real(const Model&)> ratio;  // g O2 per g of that pool's change
  };
  const Int k = kCell, i = kCell;
  const std::vector<Case> cases = {
      {"algal growth, group 1", [](Model& m) { m.ALGAL_GROWTH_MAX(1) = 2.0 * kPerDay; },
       [=](const Model& m) { return m.ALGAE(k, i, 1); }, [](const Model& m) { return m.O2_PER_ALGAL_GROWTH(1); }},
      {"algal growth, group 2", [](Model& m) { m.ALGAL_GROWTH_MAX(2) = 2.6 * kPerDay; },
       [=](const Model& m) { return m.ALGAE(k, i, 2); }, [](const Model& m) { return m.O2_PER_ALGAL_GROWTH(2); }},
      {"algal respiration, group 1", [](Model& m) { m.ALGAL_RESPIRATION_MAX(1) = 0.2 * kPerDay; },
       [=](const Model& m) { return m.ALGAE(k, i, 1); },
       [](const Model& m) { return m.O2_PER_ALGAL_RESPIRATION(1); }},
      {"algal respiration, group 2", [](Model& m) { m.ALGAL_RESPIRATION_MAX(2) = 0.3 * kPerDay; },
       [=](const Model& m) { return m.ALGAE(k, i, 2); },
       [](const Model& m) { return m.O2_PER_ALGAL_RESPIRATION(2); }},
      {"epiphyton growth (against its carbon)", [](Model& m) { m.EPIPHYTON_GROWTH_MAX(1) = 1.5 * kPerDay; },
       [=](const Model& m) { return m.TIC(k, i); },
       [](const Model& m) { return -m.O2_PER_EPIPHYTON_GROWTH(1) / m.EPIPHYTON_C_FRACTION(1); }},
      {"epiphyton respiration (against its carbon)",
       [](Model& m) { m.EPIPHYTON_RESPIRATION_MAX(1) = 0.3 * kPerDay; },
       [=](const Model& m) { return m.TIC(k, i); },
       [](const Model& m) { return -m.O2_PER_EPIPHYTON_RESPIRATION(1) / m.EPIPHYTON_C_FRACTION(1); }},
      {"dissolved organic matter decay", [](Model& m) { m.LDOM_DECAY_RATE(1) = 0.1 * kPerDay; },
       [=](const Model& m) { return m.LDOM(k, i); }, [](const Model& m) { return m.O2_PER_OM(1); }},
      {"particulate organic matter decay", [](Model& m) { m.RPOM_DECAY_RATE(1) = 0.1 * kPerDay; },
       [=](const Model& m) { return m.RPOM(k, i); }, [](const Model& m) { return m.O2_PER_OM(1); }},
      {"oxygen demand, group 1", [](Model& m) { m.CBOD_DECAY_COEFFICIENT(1) = 0.25 * kPerDay; },
       [=](const Model& m) { return m.CBOD(k, i, 1); }, [](const Model& m) { return m.CBOD_ULTIMATE_RATIO(1); }},
      {"oxygen demand, group 2", [](Model& m) { m.CBOD_DECAY_COEFFICIENT(2) = 0.6 * kPerDay; },
       [=](const Model& m) { return m.CBOD(k, i, 2); }, [](const Model& m) { return m.CBOD_ULTIMATE_RATIO(2); }},
      {"nitrification", [](Model& m) { m.NITRIFICATION_RATE(1) = 0.3 * kPerDay; },
       [=](const Model& m) { return m.NH4(k, i); }, [](const Model& m) { return m.O2_PER_NH4(1); }},
      {"zooplankton respiration", [](Model& m) { m.ZOOPLANKTON_RESPIRATION_MAX = 0.2 * kPerDay; },
       [=](const Model& m) { return m.ZOOPLANKTON(k, i); },
       [](const Model& m) { return m.ZOOPLANKTON_RESPIRATION_O2_RATIO; }},
      {"sediment decay (against its phosphorus)", [](Model& m) { m.SEDIMENT_DECAY_RATE(1) = 0.1 * kPerDay; },
       [=](const Model& m) { return m.PO4(k, i); },
       [](const Model& m) { return -m.O2_PER_OM(1) / m.ORGANIC_P_FRACTION(1); }},
  };
  for (const Case& c : cases) {
    auto model = MakeClosedCell(1);
    Model& m = *model;
    m.O2_PER_EPIPHYTON_GROWTH(1) = 1.7;
    m.O2_PER_EPIPHYTON_RESPIRATION(1) = 1.2;
    m.ZOOPLANKTON_RESPIRATION_O2_RATIO = 0.9;
    m.O2_PER_NH4(1) = 4.33;
    m.CBOD(k, i, 1) = m.CBOD(k, i, 2) = 3.0;
    Quiet(m);
    c.only(m);
    m.DLT = 600.0;
    // The first step makes the rates (the sediment decay reaches the water
    // one step after it was formed); the second is measured.
    Step(m);
    const Real do0 = m.DO(k, i);
    const Real x0 = c.pool(m);
    Step(m);
    const Real moved = c.pool(m) - x0;
    EXPECT_GT(std::abs(moved), 1e-9) << c.name;
    EXPECT_NEAR(m.DO(k, i) - do0, c.ratio(m) * moved, 1e-12 * std::abs(do0)) << c.name;
  }
}

// Each process alone moves phosphorus, nitrogen, carbon and silica between
// a pool and the dissolved forms at that pool's own ratios.  Every pool has
// ratios of its own here (two algal groups, epiphyton, zooplankton, organic
// matter, two oxygen-demand groups), so a ratio taken from the wrong pool or
// a term of the wrong sign shows.  The epiphyton integrates its own amount
// apart from the water, so its ratios are checked against its carbon.
TEST(KineticsBudget, EachProcessMovesEachElementByItsPoolsRatios) {
  struct Ratios {
    Real p, n, c, si;
  };
  struct Case {
    std::string name;
    std::function<void(Model&)> only;
    std::function<Real(const Model&)> pool;    // g/m3; empty: the inorganic carbon
    std::function<Ratios(const Model&)> ratios;  // g element per g of the pool
  };
  const Int k = kCell, i = kCell;
  auto algal = [](Int j) {
    return [j](const Model& m) {
      return Ratios{m.ALGAL_P_FRACTION(j), m.ALGAL_N_FRACTION(j), m.ALGAL_C_FRACTION(j),
                    m.ALGAL_SI_FRACTION(j)};
    };
  };
  auto organic = [](const Model& m) {
    return Ratios{m.ORGANIC_P_FRACTION(1), m.ORGANIC_N_FRACTION(1), m.ORGANIC_C_FRACTION(1), 0.0};
  };
  auto cbod = [](Int j) {
    return [j](const Model& m) {
      return Ratios{m.CBOD_P_RATIO(j), m.CBOD_N_RATIO(j), m.CBOD_C_RATIO(j), 0.0};
    };
  };
  auto algae = [=](Int j) { return [=](const Model& m) { return m.ALGAE(k, i, j); }; };
  const std::vector<Case> cases = {
      {"algal growth, group 1", [](Model& m) { m.ALGAL_GROWTH_MAX(1) = 2.0 * kPerDay; }, algae(1),
       algal(1)},
      {"algal growth, group 2", [](Model& m) { m.ALGAL_GROWTH_MAX(2) = 2.6 * kPerDay; }, algae(2),
       algal(2)},
      {"algal respiration, group 1", [](Model& m) { m.ALGAL_RESPIRATION_MAX(1) = 0.2 * kPerDay; },
       algae(1), [=](const Model& m) { return Ratios{algal(1)(m).p, algal(1)(m).n, algal(1)(m).c, 0.0}; }},
      {"algal respiration, group 2", [](Model& m) { m.ALGAL_RESPIRATION_MAX(2) = 0.3 * kPerDay; },
       algae(2), [=](const Model& m) { return Ratios{algal(2)(m).p, algal(2)(m).n, algal(2)(m).c, 0.0}; }},
      {"zooplankton respiration", [](Model& m) { m.ZOOPLANKTON_RESPIRATION_MAX = 0.2 * kPerDay; },
       [=](const Model& m) { return m.ZOOPLANKTON(k, i); },
       [](const Model& m) {
         return Ratios{m.ZOOPLANKTON_P_FRACTION, m.ZOOPLANKTON_N_FRACTION, m.ZOOPLANKTON_C_FRACTION, 0.0};
       }},
      {"labile dissolved organic matter decay", [](Model& m) { m.LDOM_DECAY_RATE(1) = 0.1 * kPerDay; },
       [=](const Model& m) { return m.LDOM(k, i); }, organic},
      {"refractory dissolved organic matter decay", [](Model& m) { m.RDOM_DECAY_RATE(1) = 0.05 * kPerDay; },
       [=](const Model& m) { return m.RDOM(k, i); }, organic},
      {"labile particulate organic matter decay", [](Model& m) { m.LPOM_DECAY_RATE(1) = 0.1 * kPerDay; },
       [=](const Model& m) { return m.LPOM(k, i); }, organic},
      {"refractory particulate organic matter decay",
       [](Model& m) { m.RPOM_DECAY_RATE(1) = 0.1 * kPerDay; },
       [=](const Model& m) { return m.RPOM(k, i); }, organic},
      {"oxygen demand, group 1", [](Model& m) { m.CBOD_DECAY_COEFFICIENT(1) = 0.25 * kPerDay; },
       [=](const Model& m) { return m.CBOD(k, i, 1); }, cbod(1)},
      {"oxygen demand, group 2", [](Model& m) { m.CBOD_DECAY_COEFFICIENT(2) = 0.6 * kPerDay; },
       [=](const Model& m) { return m.CBOD(k, i, 2); }, cbod(2)},
      {"sediment decay", [](Model& m) { m.SEDIMENT_DECAY_RATE(1) = 0.1 * kPerDay; }, nullptr,
       organic},
      {"epiphyton growth", [](Model& m) { m.EPIPHYTON_GROWTH_MAX(1) = 1.5 * kPerDay; }, nullptr,
       [](const Model& m) {
         return Ratios{m.EPIPHYTON_P_FRACTION(1), m.EPIPHYTON_N_FRACTION(1),
                       m.EPIPHYTON_C_FRACTION(1), m.EPIPHYTON_SI_FRACTION(1)};
       }},
      {"epiphyton respiration", [](Model& m) { m.EPIPHYTON_RESPIRATION_MAX(1) = 0.3 * kPerDay; },
       nullptr,
       [](const Model& m) {
         return Ratios{m.EPIPHYTON_P_FRACTION(1), m.EPIPHYTON_N_FRACTION(1),
                       m.EPIPHYTON_C_FRACTION(1), 0.0};
       }},
  };
  for (const Case& c : cases) {
    auto model = MakeClosedCell(1);
    Model& m = *model;
    // Ratios of their own for every pool.
    m.ALGAL_P_FRACTION(2) = 0.009;
    m.ALGAL_N_FRACTION(2) = 0.065;
    m.ALGAL_C_FRACTION(2) = 0.40;
    m.ALGAL_SI_FRACTION(1) = 0.18;
    m.ALGAL_SI_FRACTION(2) = 0.10;
    m.EPIPHYTON_P_FRACTION(1) = 0.004;
    m.EPIPHYTON_N_FRACTION(1) = 0.075;
    m.EPIPHYTON_C_FRACTION(1) = 0.44;
    m.EPIPHYTON_SI_FRACTION(1) = 0.12;
    m.ZOOPLANKTON_P_FRACTION = 0.007;
    m.ZOOPLANKTON_N_FRACTION = 0.09;
    m.ZOOPLANKTON_C_FRACTION = 0.48;
    m.ORGANIC_P_FRACTION(1) = 0.006;
    m.ORGANIC_N_FRACTION(1) = 0.07;
    m.ORGANIC_C_FRACTION(1) = 0.42;
    m.CBOD_P_RATIO(1) = 0.011;
    m.CBOD_N_RATIO(1) = 0.06;
    m.CBOD_C_RATIO(1) = 0.35;
    m.CBOD(k, i, 1) = m.CBOD(k, i, 2) = 3.0;
    Quiet(m);
    c.only(m);
    m.DLT = 600.0;
    Step(m);  // forms the rates; the sediment decay reaches the water a step later
    const Real p0 = m.PO4(k, i), n0 = m.NH4(k, i) + m.NO3(k, i), c0 = m.TIC(k, i), si0 = m.DSI(k, i);
    const Real x0 = c.pool ? c.pool(m) : 0.0;
    Step(m);
    const Ratios r = c.ratios(m);
    const Real dp = m.PO4(k, i) - p0, dn = m.NH4(k, i) + m.NO3(k, i) - n0, dc = m.TIC(k, i) - c0,
               dsi = m.DSI(k, i) - si0;
    // What the pool lost: measured, or from its carbon.
    const Real lost = c.pool ? x0 - c.pool(m) : dc / r.c;
    ASSERT_GT(std::abs(lost), 1e-9) << c.name;
    const Real tol = 1e-11 * std::abs(lost);
    EXPECT_NEAR(dp, r.p * lost, tol) << c.name << ": phosphorus";
    EXPECT_NEAR(dn, r.n * lost, tol) << c.name << ": nitrogen";
    EXPECT_NEAR(dc, r.c * lost, tol) << c.name << ": carbon";
    EXPECT_NEAR(dsi, r.si * lost, tol) << c.name << ": silica";
  }
}

// Reaeration at the branch's own altitude: water saturated for the
// pressure-altitude factor of its surface gains and loses nothing, and the
// dispatch sets that factor before the kinetics of the branch.
TEST(KineticsBudget, SaturatedWaterAtAltitudeStaysSaturated) {
  auto model = MakeClosedCell(0);
  Model& m = *model;
  m.ICE_COVER(kCell) = false;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.EL_LAYER_TOP(k, kCell) = 1500.0;
  const Real p = std::pow(1.0 - 2.257336343115124e-05 * 1500.0, 5.25);
  m.PRESSURE_ALTITUDE_FACTOR = 0.0;  // what an earlier phase may have left
  m.DO(kCell, kCell) = m.C_OLD(kCell, kCell, m.DO_INDEX) =
      DissolvedOxygenSaturation(m.T2(kCell, kCell), m.DISSOLVED_SOLIDS(kCell, kCell), p, false);
  KineticsDispatch(m);
  EXPECT_EQ(m.PRESSURE_ALTITUDE_FACTOR, p);
  EXPECT_GT(m.REAERATION_RATE(kCell), 0.0);
  EXPECT_NEAR(m.KF_DO_REAERATION(kCell, kCell), 0.0, 1e-18);
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// The dispatch on and off kinetics-update steps, and the group each
// constituent index reaches.
TEST(KineticsDispatch, GroupsByIndexAndStepsBetweenUpdates) {
  auto model = test::MakeKineticsModel({.segments = 1, .layers = 1, .generic = 2, .algae = 2, .cbod = 2});
  Model& m = *model;
  m.ACTIVE_CONSTITUENT_COUNT = m.CONSTITUENT_COUNT;
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.ACTIVE_CONSTITUENT_INDEX(jc) = jc;
  m.SURFACE_LAYER_AREA_NEW(kCell) = m.SURFACE_LAYER_AREA(kCell);
  for (Int jg = 1; jg <= 2; ++jg) {
    m.GENERIC_SETTLING_VELOCITY(jg) = 0.0;
    m.GENERIC_THETA(jg) = 0.0;
  }
  m.GENERIC_FIRST_ORDER_RATE(1) = 0.1 * kPerDay;
  m.GENERIC_FIRST_ORDER_RATE(2) = 0.3 * kPerDay;
  m.CBOD_DECAY_COEFFICIENT(2) = 0.75 * kPerDay;
  m.CBOD_THETA(1) = m.CBOD_THETA(2) = 1.0;
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.C_OLD(kCell, kCell, jc) = m.C_CURRENT(kCell, kCell, jc);

  // An update step: generic constituent 2 + j - 1 is group j, oxygen-demand
  // group j decays at its own rate.
  m.KINETICS_DUE = true;
  KineticsDispatch(m);
  const auto& s = m.C_KINETIC_SOURCE_SINK;
  for (Int jg = 1; jg <= 2; ++jg) {
    EXPECT_EQ(s(kCell, kCell, 1 + jg), -m.GENERIC_FIRST_ORDER_RATE(jg) * m.C_CURRENT(kCell, kCell, 1 + jg))
        << "generic " << jg;
    const Int jc = m.CBOD_FIRST_INDEX + jg - 1;
    EXPECT_EQ(s(kCell, kCell, jc), -m.CBOD_DECAY_COEFFICIENT(jg) * m.C_CURRENT(kCell, kCell, jc))
        << "oxygen demand " << jg;
  }
  EXPECT_EQ(s(kCell, kCell, 1), 0.0);  // dissolved solids have no kinetics

  // Between updates: the sediment still runs, the altitude factor and the
  // rates stay, and the transport applies the kept rates.
  Array<Real, 3> kept;
  kept.Create(m.LAYER_COUNT, m.SEGMENT_COUNT, m.CONSTITUENT_COUNT);
  CopyWhole(m.C_KINETIC_SOURCE_SINK, kept);
  m.KINETICS_DUE = false;
  m.PRESSURE_ALTITUDE_FACTOR = 0.5;
  const Real sediment = m.SEDIMENT(kCell, kCell);
  TemperatureTransport(m);
  KineticsDispatch(m);
  ConstituentTransport(m);
  EXPECT_NE(m.SEDIMENT(kCell, kCell), sediment);
  EXPECT_EQ(m.PRESSURE_ALTITUDE_FACTOR, 0.5);
  for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) {
    EXPECT_EQ(s(kCell, kCell, jc), kept(kCell, kCell, jc)) << "constituent " << jc;
    EXPECT_NEAR(m.C_NEW(kCell, kCell, jc), m.C_OLD(kCell, kCell, jc) + m.DLT * kept(kCell, kCell, jc),
                1e-13 * (1.0 + std::abs(m.C_OLD(kCell, kCell, jc))))
        << "constituent " << jc;
  }
}

}  // namespace
}  // namespace rv
