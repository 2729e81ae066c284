// Source and sink terms of the labile and refractory, dissolved and
// particulate organic matter.
#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

namespace {

// Net settling of particulate organic matter c with velocity w (always
// downwards): the surface cell loses through the water surface, each cell
// below gains what the cell above loses.
template <class C, class Term>
void PomSettlingColumn(Model& m, const Branch& b, Int i, Int kb, Real w, const C& c, Term& term) {
  // Unlike silica and iron, organic particles settle whatever the oxygen, so no aerobic factor
  // appears.
  term(b.kt, i) = -w * c(b.kt, i) * SurfaceFactor(m, i);
  // With 3 above, 1 here, w = 2 and a height of 4, the cell gains (3 - 1) * 2 / 4 = 1. What leaves
  // the deepest cell is lost to the water column.
  for (Int k = b.kt + 1; k <= kb; ++k)
    term(k, i) = (c(k - 1, i) - c(k, i)) * w / m.LAYER_HEIGHT(k, b.jw);
}

}  // namespace

// Uses the decay terms of KineticRates, which must be current for this branch.
void KineticsLabileDom(Model& m) {
  const Branch b(m);
  ClearSegments(m, b, m.KF_LDOM_ALGAL_MORTALITY, m.KF_LDOM_EPIPHYTON_MORTALITY);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    // All excretion and the dissolved share of the mortality.
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      // This is the complement of the share KineticsLabilePom takes, so dead algae are split
      // without loss: a particulate fraction of 0.8 leaves 0.2 here.
      const Real dissolved = 1.0 - m.ALGAL_MORTALITY_POM_FRACTION(j);
      for (Int k = b.kt; k <= kb; ++k) {
        // Only the mortality is scaled by the dissolved share; the excretion enters whole.
        m.KF_LDOM_ALGAL_MORTALITY(k, i) +=
            (dissolved * m.ALGAL_MORTALITY(k, i, j) + m.ALGAL_EXCRETION(k, i, j)) *
            m.ALGAE(k, i, j);
      }
    }
    // The particulate share of dead epiphyton is not passed on to LPOM by KineticsLabilePom, which
    // adds algae only.
    for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
      const Real dissolved = 1.0 - m.EPIPHYTON_MORTALITY_POM_FRACTION(j);
      for (Int k = b.kt; k <= kb; ++k) {
        m.KF_LDOM_EPIPHYTON_MORTALITY(k, i) +=
            (dissolved * m.EPIPHYTON_MORTALITY(k, i, j) + m.EPIPHYTON_EXCRETION(k, i, j)) *
            m.kinetics.EPIPHYTON_EXCHANGED(k, i, j);
      }
    }
    for (Int k = b.kt; k <= kb; ++k) {
      // Decay and conversion to refractory matter are separate losses of the same pool. Only the
      // conversion reappears, as the gain in KineticsRefractoryDom.
      m.LDOM_SOURCE_SINK(k, i) = m.KF_LDOM_ALGAL_MORTALITY(k, i) +
                                 m.KF_LDOM_EPIPHYTON_MORTALITY(k, i) - m.KF_LDOM_DECAY(k, i) -
                                 m.KF_LDOM_DECAY_TO_RDOM(k, i);
    }
  });
}

void KineticsRefractoryDom(Model& m) {
  const Branch b(m);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int k = b.kt; k <= kb; ++k) {
      m.RDOM_SOURCE_SINK(k, i) = m.KF_LDOM_DECAY_TO_RDOM(k, i) - m.KF_RDOM_DECAY(k, i);
    }
  });
}

// Needs the food, grazing and mortality that ZooplanktonRates computes.
void KineticsLabilePom(Model& m) {
  const Branch b(m);
  const KineticsWork& w = m.kinetics;
  ClearSegments(m, b, m.KF_LPOM_ALGAL_PRODUCTION);
  const Real a = m.ZOOPLANKTON_ASSIMILATION_EFFICIENCY;
  const Real p = m.ZOOPLANKTON_POM_PREFERENCE;
  const Real settling = m.POM_SETTLING_VELOCITY(b.jw);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
      // KineticsLabileDom uses one minus this fraction, so a change to the split has to be made in
      // both.
      const Real pom = m.ALGAL_MORTALITY_POM_FRACTION(j);
      for (Int k = b.kt; k <= kb; ++k) {
        m.KF_LPOM_ALGAL_PRODUCTION(k, i) += m.ALGAL_MORTALITY(k, i, j) * m.ALGAE(k, i, j) * pom;
      }
    }
    PomSettlingColumn(m, b, i, kb, settling, m.LPOM, m.KF_LPOM_NET_SETTLING);
    for (Int k = b.kt; k <= kb; ++k) {
      // Unassimilated food and dead zooplankton, less the particulate matter
      // eaten (p LPOM / F of the ingestion).
      const Real food = w.ZOOPLANKTON_FOOD(k, i);
      const Real g = m.ZOOPLANKTON_GRAZING(k, i);
      const Real mz = m.ZOOPLANKTON_MORTALITY(k, i);
      const Real z = m.ZOOPLANKTON(k, i);
      // Of the ingestion g z, the part 1 - a returns and the part p LPOM / F was taken from this
      // pool. With a = 0.5, p = 0.5, LPOM = 2 and food = 4, that leaves 1 - (0.25 + 0.5) = 0.25 of
      // g. The term turns negative where more is eaten than returned. The test on food prevents a
      // division by zero.
      m.KF_LPOM_ZOOP_GRAZING_MORTALITY(k, i) =
          food <= 0.0 ? ((1.0 - a) * g + mz) * z
                      : ((1.0 - (p * m.LPOM(k, i) / food + a)) * g + mz) * z;
      m.LPOM_SOURCE_SINK(k, i) = m.KF_LPOM_ALGAL_PRODUCTION(k, i) - m.KF_LPOM_DECAY(k, i) +
                                 m.KF_LPOM_NET_SETTLING(k, i) - m.KF_LPOM_DECAY_TO_RPOM(k, i) +
                                 m.KF_LPOM_ZOOP_GRAZING_MORTALITY(k, i);
    }
  });
}

// Gains what KineticsLabilePom loses by conversion, and settles at the same velocity as the labile
// particles.
void KineticsRefractoryPom(Model& m) {
  const Branch b(m);
  const Real settling = m.POM_SETTLING_VELOCITY(b.jw);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    PomSettlingColumn(m, b, i, kb, settling, m.RPOM, m.KF_RPOM_NET_SETTLING);
    for (Int k = b.kt; k <= kb; ++k) {
      m.RPOM_SOURCE_SINK(k, i) =
          m.KF_LPOM_DECAY_TO_RPOM(k, i) + m.KF_RPOM_NET_SETTLING(k, i) - m.KF_RPOM_DECAY(k, i);
    }
  });
}

}  // namespace rv
