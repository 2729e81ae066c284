// Boundary sources and sinks of heat and constituents: each flow adds its
// product of flow and carried value to the cells it enters or leaves, and
// the heat terms book exactly what they add.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "constituent_fixture.h"
#include "constituents/constituent_step.h"

namespace rv {
namespace {

using test::MakeStepModel;

// The two constituents the tests carry: dissolved solids and oxygen.
struct Carried {
  Real scale;  // concentration = scale x temperature + offset
  Real offset;
};

// One cell's expected terms: heat (deg C m3/s) and the flow that carries it
// (m3/s); a constituent term is the flow times its own carried value.
struct Term {
  Int k, i;
  Int from;  // column whose concentration the water carries (when it carries a cell's)
  Real heat;
  Real concentration_flow;  // flow whose carried value is the cell's concentration
  Real fixed_flow;          // flow whose carried value is the boundary's fixed value
};

struct Case {
  std::string name;
  // Sets the flows on a fresh model and returns the expected terms and the
  // net volume (m3/s) the accumulators must book.
  std::function<std::vector<Term>(Model&, Real& volume)> setup;
  bool carries_mass = true;  // evaporation takes heat but no mass
};

Real Temperature(Int k, Int i) { return 8.0 + 1.5 * k + 0.7 * i; }

Real Accumulated(const Model& m, bool heat) {
  Real sum = 0.0;
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    if (heat) {
      for (const auto* a : {&m.HEAT_EVAPORATION, &m.HEAT_PRECIPITATION, &m.HEAT_TRIBUTARY,
                            &m.HEAT_DISTRIBUTED_TRIBUTARY, &m.HEAT_WITHDRAWAL, &m.HEAT_UPSTREAM_INFLOW,
                            &m.HEAT_DOWNSTREAM_OUTFLOW, &m.HEAT_UPSTREAM_HEAD, &m.HEAT_DOWNSTREAM_HEAD})
        sum += (*a)(jb);
    } else {
      for (const auto* a : {&m.VOLEV, &m.VOL_PRECIPITATION, &m.VOL_TRIBUTARY, &m.VOL_DISTRIBUTED_TRIBUTARY,
                            &m.VOL_WITHDRAWAL, &m.VOL_UPSTREAM_INFLOW, &m.VOL_DOWNSTREAM_OUTFLOW,
                            &m.VOL_UPSTREAM_HEAD, &m.VOL_DOWNSTREAM_HEAD})
        sum += (*a)(jb);
    }
  }
  return sum;
}

TEST(BoundaryTerms, EachFlowAddsAndBooksExactlyItsProduct) {
  // Branch 1: segments 2 .. 5 (IU = 2, ID = 5), layers 2 .. 4 (KT = 2).
  const Int iu = 2, id = 5, kt = 2;
  const Real fixed_t = 23.0;                   // temperature of every entering boundary water
  const Real fixed_c[] = {0.0, 310.0, 6.25};  // its concentrations, by carried constituent
  const std::vector<Case> cases = {
      {"inflow", [&](Model& m, Real& v) {
         m.UPSTREAM_FLOW_BOUNDARY(1) = true;
         m.QIN(1) = 3.0;
         m.TIN(1) = fixed_t;
         for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.CIN(jc, 1) = jc == 1 ? fixed_c[1] : fixed_c[2];
         const Real f[] = {0.5, 0.3, 0.2};
         for (Int k = 2; k <= 4; ++k) m.INFLOW_LAYER_FRACTION(k, 1) = f[k - 2];
         v = 3.0;
         std::vector<Term> t;
         for (Int k = 2; k <= 4; ++k) t.push_back({k, iu, iu, f[k - 2] * 3.0 * fixed_t, 0.0, f[k - 2] * 3.0});
         return t;
       }},
      {"continuing branch, one layer reversed", [&](Model& m, Real& v) {
         m.UPSTREAM_FLOW_BOUNDARY(1) = true;
         m.UPSTREAM_CONTINUES_BRANCH(1) = true;
         m.QIN(1) = 1.7;
         const Real u[] = {0.02, -0.01, 0.03};
         std::vector<Term> t;
         for (Int k = 2; k <= 4; ++k) {
           m.U(k, iu - 1) = u[k - 2];
           const Real a = k == kt ? m.BHRKT1(iu - 1) : m.BHR(k, iu - 1);
           const Int from = u[k - 2] >= 0.0 ? iu - 1 : iu;
           // The carried values of a continuing branch come from both columns.
           t.push_back({k, iu, from, u[k - 2] * a * Temperature(k, from), u[k - 2] * a, 0.0});
         }
         v = 1.7;
         return t;
       }},
      {"water drawn by the reversible outlet", [&](Model& m, Real& v) {
         m.UPSTREAM_FLOW_BOUNDARY(1) = true;
         m.PUMPBACK_DRAWING(1) = true;
         m.QIN(1) = -2.0;
         m.TIN(1) = 99.0;  // not the water that leaves
         for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.CIN(jc, 1) = 999.0;
         m.INFLOW_LAYER_FRACTION(3, 1) = 0.25;
         m.INFLOW_LAYER_FRACTION(4, 1) = 0.75;
         v = -2.0;
         return std::vector<Term>{{3, iu, iu, -0.5 * Temperature(3, iu), -0.5, 0.0},
                                  {4, iu, iu, -1.5 * Temperature(4, iu), -1.5, 0.0}};
       }},
      {"tributary upstream of CUS, and a draining one", [&](Model& m, Real& v) {
         m.TRIBUTARIES_ON = true;
         m.STEP_TRIBUTARY_COUNT = 2;
         m.CUS(1) = 3;  // the first tributary's segment 2 lies upstream: it enters segment 3
         for (Int jt = 1; jt <= 2; ++jt) {
           m.TRIBUTARY_BRANCH(jt) = 1;
           m.TTR(jt) = fixed_t;
           for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.CTR(jc, jt) = jc == 1 ? fixed_c[1] : fixed_c[2];
         }
         m.ITR(1) = 2;
         m.QTR(1) = 1.5;
         m.K_TRIBUTARY_TOP(1) = 2;
         m.K_TRIBUTARY_BOTTOM(1) = 3;
         m.TRIBUTARY_LAYER_FRACTION(2, 1) = 0.6;
         m.TRIBUTARY_LAYER_FRACTION(3, 1) = 0.4;
         m.ITR(2) = 4;
         m.QTR(2) = -0.8;
         m.K_TRIBUTARY_TOP(2) = 4;
         m.K_TRIBUTARY_BOTTOM(2) = 4;
         m.TRIBUTARY_LAYER_FRACTION(4, 2) = 1.0;
         v = 1.5 - 0.8;
         return std::vector<Term>{{2, 3, 3, 0.9 * fixed_t, 0.0, 0.9},
                                  {3, 3, 3, 0.6 * fixed_t, 0.0, 0.6},
                                  {4, 4, 4, -0.8 * Temperature(4, 4), -0.8, 0.0}};
       }},
      {"distributed tributary of both signs and zero", [&](Model& m, Real& v) {
         m.DISTRIBUTED_TRIBUTARY_ON(1) = true;
         m.TDTR(1) = fixed_t;
         for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.CDT(jc, 1) = jc == 1 ? fixed_c[1] : fixed_c[2];
         const Real q[] = {0.4, -0.3, 0.0, 0.2};
         std::vector<Term> t;
         for (Int i = iu; i <= id; ++i) {
           m.Q_DISTRIBUTED_TRIBUTARY(i) = q[i - iu];
           if (q[i - iu] < 0.0) {
             t.push_back({kt, i, i, q[i - iu] * Temperature(kt, i), q[i - iu], 0.0});
           } else if (q[i - iu] > 0.0) {
             t.push_back({kt, i, i, q[i - iu] * fixed_t, 0.0, q[i - iu]});
           }
         }
         v = 0.3;
         return t;
       }},
      {"withdrawal, and one of zero flow", [&](Model& m, Real& v) {
         m.WITHDRAWALS_ON = true;
         m.STEP_WITHDRAWAL_COUNT = 2;
         m.WITHDRAWAL_BRANCH(1) = 1;
         m.IWD(1) = 4;
         m.QWD(1) = 2.0;
         m.KTW(1) = 3;
         m.KBW(1) = 4;
         m.QSW(3, 1) = 0.5;
         m.QSW(4, 1) = 1.5;
         m.WITHDRAWAL_BRANCH(2) = 1;
         m.IWD(2) = 3;
         m.QWD(2) = 0.0;
         m.KTW(2) = 2;
         m.KBW(2) = 2;
         m.QSW(2, 2) = 7.0;  // ignored with the zero total
         v = -2.0;
         return std::vector<Term>{{3, 4, 4, -0.5 * Temperature(3, 4), -0.5, 0.0},
                                  {4, 4, 4, -1.5 * Temperature(4, 4), -1.5, 0.0}};
       }},
      {"outlet, with water pumped back into the branch", [&](Model& m, Real& v) {
         m.DOWNSTREAM_FLOW_BOUNDARY(1) = true;
         m.QOUT(2, 1) = 1.25;  // an ordinary outlet at the surface
         // The reversible outlet returns 3 m3/s into layers 3 .. 4 at the
         // pumped-back temperature and concentrations.
         m.PUMPBACK_RETURNING(1) = true;
         for (Int k = 3; k <= 4; ++k) m.QOUT(k, 1) = m.step.PUMPBACK_RELEASE(k, 1) = -1.5;
         m.T_PUMPBACK(1) = fixed_t;
         for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc) m.C_PUMPBACK(jc, 1) = jc == 1 ? fixed_c[1] : fixed_c[2];
         v = -1.25 + 3.0;
         return std::vector<Term>{{2, id, id, -1.25 * Temperature(2, id), -1.25, 0.0},
                                  {3, id, id, 1.5 * fixed_t, 0.0, 1.5},
                                  {4, id, id, 1.5 * fixed_t, 0.0, 1.5}};
       }},
      {"precipitation", [&](Model& m, Real& v) {
         m.PRECIPITATION(1) = true;
         m.T_PRECIPITATION(1) = fixed_t;
         for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc)
           m.C_PRECIPITATION(jc, 1) = jc == 1 ? fixed_c[1] : fixed_c[2];
         std::vector<Term> t;
         v = 0.0;
         for (Int i = iu; i <= id; ++i) {
           m.PR(i) = 0.01 * i;
           v += m.PR(i);
           t.push_back({kt, i, i, m.PR(i) * fixed_t, 0.0, m.PR(i)});
         }
         return t;
       }},
      {"evaporation", [&](Model& m, Real& v) {
         m.EVAPORATION(1) = true;
         std::vector<Term> t;
         v = 0.0;
         for (Int i = iu; i <= id; ++i) {
           m.EV(i) = 0.002 * i;
           v -= m.EV(i);
           t.push_back({kt, i, i, -m.EV(i) * Temperature(kt, i), 0.0, 0.0});
         }
         return t;
       }, false},
      {"upstream head: the rows of the boundary face only", [&](Model& m, Real& v) {
         m.UPSTREAM_HEAD_BOUNDARY(1) = true;
         m.K_BOTTOM(iu - 1) = 3;       // the boundary column is a layer shallower
         m.Q_UPSTREAM_HEAD(2, 1) = 0.9;
         m.Q_UPSTREAM_HEAD(3, 1) = -0.4;
         m.Q_UPSTREAM_HEAD(4, 1) = 5.0;  // a stale row below the boundary face
         v = 0.5;
         return std::vector<Term>{{2, iu, iu - 1, 0.9 * Temperature(2, iu - 1), 0.9, 0.0},
                                  {3, iu, iu, -0.4 * Temperature(3, iu), -0.4, 0.0}};
       }},
      {"downstream head, one layer entering", [&](Model& m, Real& v) {
         m.DOWNSTREAM_HEAD_BOUNDARY(1) = true;
         m.Q_DOWNSTREAM_HEAD(2, 1) = 0.6;
         m.Q_DOWNSTREAM_HEAD(3, 1) = 0.2;
         m.Q_DOWNSTREAM_HEAD(4, 1) = -0.3;
         v = -0.5;
         return std::vector<Term>{{2, id, id, -0.6 * Temperature(2, id), -0.6, 0.0},
                                  {3, id, id, -0.2 * Temperature(3, id), -0.2, 0.0},
                                  {4, id, id + 1, 0.3 * Temperature(4, id + 1), 0.3, 0.0}};
       }},
      {"internal upstream head in the same waterbody", [&](Model& m, Real& v) {
         // The head of branch 1 is tied to its own segment 5 (a loop), which
         // gives back what entered through the head in the last step.
         m.UPSTREAM_HEAD_BOUNDARY(1) = true;
         m.UPSTREAM_INTERNAL_HEAD(1) = true;
         m.BRANCH_UPSTREAM_HEAD_BRANCH(1) = 1;
         m.BRANCH_UPSTREAM_HEAD_SEGMENT(1) = id;
         const Real vol[] = {30.0, 12.0, 6.0};
         std::vector<Term> t;
         for (Int k = 2; k <= 4; ++k) {
           m.VOLUME_UPSTREAM_HEAD(k, 1) = vol[k - 2];
           m.T_VOLUME_UPSTREAM_HEAD(k, 1) = vol[k - 2] * Temperature(k, id);
           for (Int jc = 1; jc <= m.CONSTITUENT_COUNT; ++jc)
             m.C_VOLUME_UPSTREAM_HEAD(k, jc, 1) = vol[k - 2] * m.C_OLD(k, id, jc);
           t.push_back({k, id, id, -vol[k - 2] * Temperature(k, id) / m.DLT, -vol[k - 2] / m.DLT, 0.0});
         }
         v = -48.0 / m.DLT;
         return t;
       }},
  };

  const Carried carried[] = {{4.0, 50.0}, {0.1, 7.0}};
  for (const Case& c : cases) {
    auto model = MakeStepModel({.tributaries = 2, .withdrawals = 2});
    Model& m = *model;
    const Int jcs[] = {1, m.DO_INDEX};
    m.ACTIVE_CONSTITUENT_COUNT = 2;
    m.ACTIVE_CONSTITUENT_INDEX(1) = jcs[0];
    m.ACTIVE_CONSTITUENT_INDEX(2) = jcs[1];
    auto concentration = [&](int n, Int k, Int i) {
      return carried[n].scale * Temperature(k, i) + carried[n].offset;
    };
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        m.T_CURRENT(k, i) = m.T2(k, i) = Temperature(k, i);
        for (int n = 0; n < 2; ++n) {
          m.C_OLD(k, i, jcs[n]) = m.C_NEW(k, i, jcs[n]) = m.C_CURRENT(k, i, jcs[n]) = concentration(n, k, i);
        }
      }
    }
    Real volume = 0.0;
    const std::vector<Term> terms = c.setup(m, volume);
    m.CURRENT_WATERBODY = 1;
    m.CURRENT_BRANCH = 1;
    m.CURRENT_SURFACE_LAYER = m.KT(1);
    m.CURRENT_UPSTREAM_SEGMENT = m.CUS(1);
    m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(1);
    HeatBoundaryTerms(m);
    ConstituentBoundaryTerms(m);

    // Expected fields: the listed cells, nothing anywhere else.
    Array<Real, 2> heat;
    Array<Real, 3> mass;
    heat.Create(m.LAYER_COUNT, m.SEGMENT_COUNT);
    mass.Create(m.LAYER_COUNT, m.SEGMENT_COUNT, 2);
    Real added = 0.0;
    for (const Term& t : terms) {
      const Int i = t.i;
      const Int from = t.from;
      heat(t.k, i) += t.heat;
      added += t.heat;
      for (int n = 0; n < 2; ++n) {
        const Real fixed = fixed_c[n + 1];
        mass(t.k, i, n + 1) += t.concentration_flow * concentration(n, t.k, from) + t.fixed_flow * fixed;
      }
    }
    for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
      for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
        EXPECT_NEAR(m.T_SOURCE_SINK(k, i), heat(k, i), 1e-12 * (1.0 + std::abs(heat(k, i))))
            << c.name << ", heat of cell " << k << ", " << i;
        for (int n = 0; n < 2; ++n) {
          const Real expected = c.carries_mass ? mass(k, i, n + 1) : 0.0;
          EXPECT_NEAR(m.C_BOUNDARY_SOURCE_SINK(k, i, jcs[n]), expected, 1e-12 * (1.0 + std::abs(expected)))
              << c.name << ", constituent " << jcs[n] << " of cell " << k << ", " << i;
        }
      }
    }
    // The accumulators book the step's volume and exactly the heat added.
    EXPECT_NEAR(Accumulated(m, false), m.DLT * volume, 1e-12 * m.DLT * (1.0 + std::abs(volume))) << c.name;
    EXPECT_NEAR(Accumulated(m, true), m.DLT * added, 1e-12 * m.DLT * (1.0 + std::abs(added))) << c.name;
  }
}

}  // namespace
}  // namespace rv

namespace rv {
namespace {

// An internal downstream head tied to a branch of another waterbody: the
// heat pass hands the exchange the temperature and the heat sources, the
// constituent pass each constituent's own concentration and sources, so a
// constituent of 2.5 times the temperature receives 2.5 times the heat terms.
TEST(BoundaryTerms, HeadIntoAnotherWaterbodyExchangesEachQuantityItsOwnField) {
  auto model = MakeStepModel({.waterbodies = 2, .segments = 3, .layers = 3});
  Model& m = *model;
  const Int joined = 8;  // a segment of branch 2, waterbody 2 (surface layer 3)
  m.DOWNSTREAM_HEAD_BOUNDARY(1) = true;
  m.DOWNSTREAM_INTERNAL_HEAD(1) = true;
  m.BRANCH_DOWNSTREAM_HEAD_BRANCH(1) = 2;
  m.BRANCH_DOWNSTREAM_HEAD_SEGMENT(1) = joined;
  m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(1) = joined;
  const Real flow[] = {0.4, -0.2, 0.3};
  // The head flows of branch 1 into the layers of the joined segment.
  for (Int k = 3; k <= 5; ++k) m.connections.DOWNSTREAM_HEAD_LAYER_FLOW(k, 1) = flow[k - 3];
  const Real volume[] = {20.0, 9.0, 4.0};
  for (Int k = 2; k <= 4; ++k) {
    m.VOLUME_DOWNSTREAM_HEAD(k, 1) = volume[k - 2];
    m.T_VOLUME_DOWNSTREAM_HEAD(k, 1) = 11.0 * volume[k - 2];
  }
  const Int jc = m.DO_INDEX;
  m.ACTIVE_CONSTITUENT_COUNT = 1;
  m.ACTIVE_CONSTITUENT_INDEX(1) = jc;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
      m.T_CURRENT(k, i) = 6.0 + k + 0.3 * i;
      m.C_CURRENT(k, i, jc) = m.C_OLD(k, i, jc) = m.C_NEW(k, i, jc) = 2.5 * m.T_CURRENT(k, i);
    }
  }
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_BRANCH = 1;
  m.CURRENT_SURFACE_LAYER = m.KT(1);
  m.CURRENT_UPSTREAM_SEGMENT = m.CUS(1);
  m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(1);
  HeatBoundaryTerms(m);
  ConstituentBoundaryTerms(m);
  Real exchanged = 0.0;
  for (Int k = 1; k <= m.LAYER_COUNT; ++k) {
    EXPECT_NEAR(m.C_BOUNDARY_SOURCE_SINK(k, joined, jc), 2.5 * m.T_SOURCE_SINK(k, joined),
                1e-13 * std::abs(m.T_SOURCE_SINK(k, joined)))
        << "layer " << k;
    exchanged += std::abs(m.T_SOURCE_SINK(k, joined));
  }
  EXPECT_GT(exchanged, 0.0);
  // The joined branch books what the head passed to it in the last step.
  EXPECT_EQ(m.VOL_DOWNSTREAM_HEAD(2), 33.0);
  EXPECT_EQ(m.HEAT_DOWNSTREAM_HEAD(2), 11.0 * 33.0);
}

}  // namespace
}  // namespace rv
