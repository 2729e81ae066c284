// Source and sink terms of phosphate, ammonium, nitrate, dissolved and
// biogenic silica and iron.
#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

namespace {

// Settling of a quantity c with velocity w from aerobic cells only: the
// surface cell loses through the water surface, every other cell gains
// from the cell above.
template <class C, class Term>
void AerobicSettlingColumn(Model& m, const Branch& b, Int i, Int kb, Real w, const C& c,
                           Term& term) {
  // The factor weights each cell's own flux, so a cell gains what the cell above gives up even if
  // it is itself not aerobic. KineticRates must have set AEROBIC_FACTOR for this branch first.
  const auto& ae = m.AEROBIC_FACTOR;
  // Nothing enters the surface cell from above, so it gets a pure loss and the cell at k - 1 is
  // read only from the second layer down. Each cell is assigned, not added to, so callers need not
  // clear the term.
  term(b.kt, i) = -w * c(b.kt, i) * ae(b.kt, i) * SurfaceFactor(m, i);
  for (Int k = b.kt + 1; k <= kb; ++k) {
    // With w = 1, a concentration of 2 in both cells, a height of 2, and factors of 1 above and 0
    // here, the cell gains 1 * (2 - 0) / 2 = 1.
    term(k, i) = w * (c(k - 1, i) * ae(k - 1, i) - c(k, i) * ae(k, i)) / m.LAYER_HEIGHT(k, b.jw);
  }
}

}  // namespace

// Combines the decay, oxygen and settling fields that KineticRates leaves for the current branch,
// so it has to run after it. Nothing here changes the phosphate concentration; the result is the
// rate in PO4_SOURCE_SINK.
void KineticsPhosphate(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  // These terms are built up group by group, so what the last update left in them has to go first.
  // With no groups of a kind, the zero stays as the result.
  ClearSegments(m, b, m.KF_PO4_ALGAL_RESPIRATION, m.KF_PO4_ALGAL_GROWTH,
                m.KF_PO4_EPIPHYTON_RESPIRATION, m.KF_PO4_EPIPHYTON_GROWTH, w.CBOD_PO4_RELEASE);
  const Real kd = m.PO4_PARTITION_COEFFICIENT(b.jw);
  const Real fp = m.ORGANIC_P_FRACTION(b.jw);
  const Real release = m.PO4_SEDIMENT_RELEASE_FRACTION(b.jw);
  // Both fields are shared storage that ParticleSettling fills. Any other use of them between
  // KineticRates and this operation would corrupt the sorbed phosphate flux. They are already
  // divided by layer height or surface area, so no geometry is applied below.
  const auto& particles_out = m.KINETIC_RATE_FIELD_1;
  // Inflow is 0 in the surface cell, so the product with layer kt - 1 vanishes there, although
  // that layer is still read.
  const auto& particles_in = m.KINETIC_RATE_FIELD_2;
  const auto algal_p = [&](Int j) { return m.ALGAL_P_FRACTION(j); };
  const auto epiphyton_p = [&](Int j) { return m.EPIPHYTON_P_FRACTION(j); };

  ForEachColumn(m, b, [&](Int i, Int kb) {
    AddGroupTerm(w.CBOD_PO4_RELEASE, i, b.kt, kb, m.CBOD_GROUP_COUNT, m.CBOD_CELL_DECAY_RATE,
                 m.CBOD, [&](Int j) { return m.CBOD_P_RATIO(j); });
    AddGroupTerm(m.KF_PO4_ALGAL_GROWTH, i, b.kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_GROWTH, m.ALGAE,
                 algal_p);
    AddGroupTerm(m.KF_PO4_ALGAL_RESPIRATION, i, b.kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_RESPIRATION,
                 m.ALGAE, algal_p);
    AddGroupTerm(m.KF_PO4_EPIPHYTON_GROWTH, i, b.kt, kb, m.EPIPHYTON_GROUP_COUNT,
                 m.EPIPHYTON_GROWTH, m.kinetics.EPIPHYTON_EXCHANGED, epiphyton_p);
    AddGroupTerm(m.KF_PO4_EPIPHYTON_RESPIRATION, i, b.kt, kb, m.EPIPHYTON_GROUP_COUNT,
                 m.EPIPHYTON_RESPIRATION, m.kinetics.EPIPHYTON_EXCHANGED, epiphyton_p);
    for (Int k = b.kt; k <= kb; ++k) {
      // Net terms count a gain of the water as positive: a respiration of 0.2 and a growth of 0.5
      // give -0.3. That is why the balance below adds them.
      m.KF_PO4_EPIPHYTON_NET(k, i) =
          m.KF_PO4_EPIPHYTON_RESPIRATION(k, i) - m.KF_PO4_EPIPHYTON_GROWTH(k, i);
      m.KF_PO4_ALGAL_NET(k, i) = m.KF_PO4_ALGAL_RESPIRATION(k, i) - m.KF_PO4_ALGAL_GROWTH(k, i);
      m.KF_PO4_ZOOPLANKTON_RESPIRATION(k, i) =
          m.ZOOPLANKTON_P_FRACTION * m.ZOOPLANKTON_RESPIRATION(k, i) * m.ZOOPLANKTON(k, i);
      // The decay terms already hold the temperature multiplier and the oxygen factor, so only the
      // phosphorus share of the organic matter is applied.
      m.KF_PO4_POM_DECAY(k, i) = (m.KF_LPOM_DECAY(k, i) + m.KF_RPOM_DECAY(k, i)) * fp;
      m.KF_PO4_DOM_DECAY(k, i) = fp * (m.KF_LDOM_DECAY(k, i) + m.KF_RDOM_DECAY(k, i));
      m.KF_PO4_OM_DECAY(k, i) = m.KF_PO4_POM_DECAY(k, i) + m.KF_PO4_DOM_DECAY(k, i);
      m.KF_PO4_SEDIMENT_DECAY(k, i) = m.KF_SEDIMENT_DECAY(k, i) * fp;
      // KF_SOD_DECAY already reflects the bottom area and temperature of the cell. The anoxic
      // factor ties the release to low oxygen.
      m.KF_PO4_SOD_RELEASE(k, i) = release * m.KF_SOD_DECAY(k, i) * m.ANOXIC_FACTOR(k, i);
      // Phosphate sorbed to the settling particles: each carries kd times the
      // dissolved concentration.
      m.KF_PO4_NET_SETTLING(k, i) =
          kd * (particles_in(k, i) * DissolvedPhosphate(m, kd, k - 1, i) -
                particles_out(k, i) * DissolvedPhosphate(m, kd, k, i));
      // Every term carries its own sign, so all are added. The release of the oxygen-demand groups
      // enters by itself because KF_PO4_OM_DECAY covers only the four organic-matter pools.
      m.PO4_SOURCE_SINK(k, i) = m.KF_PO4_ALGAL_NET(k, i) + m.KF_PO4_EPIPHYTON_NET(k, i) +
                                m.KF_PO4_ZOOPLANKTON_RESPIRATION(k, i) + m.KF_PO4_OM_DECAY(k, i) +
                                m.KF_PO4_SEDIMENT_DECAY(k, i) + m.KF_PO4_SOD_RELEASE(k, i) +
                                m.KF_PO4_NET_SETTLING(k, i) + w.CBOD_PO4_RELEASE(k, i);
    }
  });
}

// Follows the same pattern as KineticsPhosphate, without a settling term and with nitrification as
// a loss. Nitrogen uptake is split between ammonium here and nitrate in KineticsNitrate, so the
// two group loops must stay alike.
void KineticsAmmonium(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  // The uptake loops below add to these arrays with +=, so leftovers would be counted again at
  // each update.
  ClearSegments(m, b, m.KF_NH4_ALGAL_GROWTH, m.KF_NH4_ALGAL_RESPIRATION,
                m.KF_NH4_EPIPHYTON_RESPIRATION, m.KF_NH4_EPIPHYTON_GROWTH, w.CBOD_NH4_RELEASE);
  const Real fn = m.ORGANIC_N_FRACTION(b.jw);
  const Real release = m.NH4_SEDIMENT_RELEASE_FRACTION(b.jw);

  ForEachColumn(m, b, [&](Int i, Int kb) {
    AddGroupTerm(w.CBOD_NH4_RELEASE, i, b.kt, kb, m.CBOD_GROUP_COUNT, m.CBOD_CELL_DECAY_RATE,
                 m.CBOD, [&](Int j) { return m.CBOD_N_RATIO(j); });
    AddGroupTerm(m.KF_NH4_ALGAL_RESPIRATION, i, b.kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_RESPIRATION,
                 m.ALGAE, [&](Int j) { return m.ALGAL_N_FRACTION(j); });
    AddGroupTerm(m.KF_NH4_EPIPHYTON_RESPIRATION, i, b.kt, kb, m.EPIPHYTON_GROUP_COUNT,
                 m.EPIPHYTON_RESPIRATION, m.kinetics.EPIPHYTON_EXCHANGED,
                 [&](Int j) { return m.EPIPHYTON_N_FRACTION(j); });
    for (Int k = b.kt; k <= kb; ++k) {
      // Uptake from the ammonium pool at each group's ammonium preference;
      // a group without a defined preference option takes the value computed
      // last.  Algae without a nitrogen half-saturation take up no nitrogen.
      const Real nh4 = m.NH4(k, i);
      // Both concentrations are read once per cell, as the preference of every group depends on
      // the pair.
      const Real no3 = m.NO3(k, i);
      for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
        // The skip comes before the preference is evaluated, so such a group also leaves the
        // carried preference untouched.
        if (!(m.ALGAL_N_HALF_SATURATION(j) > 0.0)) continue;
        const Int option = m.ALGAL_NH4_PREFERENCE_OPTION(j);
        // The carried value can stem from an earlier group, cell, segment or call, and it starts
        // at 0. Where a group has no defined option, the order of the cell and group loops
        // therefore affects the result; swapping them would change it.
        if (PreferenceDefined(option)) {
          w.LAST_AMMONIUM_PREFERENCE =
              AmmoniumPreference(option, m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(j), nh4, no3);
        }
        // With growth 0.001, algae 5, nitrogen fraction 0.08 and preference 0.7, ammonium loses
        // 0.00028. The other 0.00012 of the demand falls to nitrate.
        m.KF_NH4_ALGAL_GROWTH(k, i) += m.ALGAL_GROWTH(k, i, j) * m.ALGAE(k, i, j) *
                                       m.ALGAL_N_FRACTION(j) * w.LAST_AMMONIUM_PREFERENCE;
      }
      for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
        // Epiphyton have no half-saturation test here, and a group without a defined option can
        // inherit the preference of the last algal group.
        const Int option = m.EPIPHYTON_NH4_PREFERENCE_OPTION(j);
        if (PreferenceDefined(option)) {
          w.LAST_AMMONIUM_PREFERENCE =
              AmmoniumPreference(option, m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(j), nh4, no3);
        }
        m.KF_NH4_EPIPHYTON_GROWTH(k, i) += m.EPIPHYTON_GROWTH(k, i, j) *
                                           m.kinetics.EPIPHYTON_EXCHANGED(k, i, j) *
                                           m.EPIPHYTON_N_FRACTION(j) * w.LAST_AMMONIUM_PREFERENCE;
      }
      m.KF_NH4_EPIPHYTON_NET(k, i) =
          m.KF_NH4_EPIPHYTON_RESPIRATION(k, i) - m.KF_NH4_EPIPHYTON_GROWTH(k, i);
      m.KF_NH4_ALGAL_NET(k, i) = m.KF_NH4_ALGAL_RESPIRATION(k, i) - m.KF_NH4_ALGAL_GROWTH(k, i);
      m.KF_NH4_ZOOPLANKTON_RESPIRATION(k, i) =
          m.ZOOPLANKTON_N_FRACTION * m.ZOOPLANKTON_RESPIRATION(k, i) * m.ZOOPLANKTON(k, i);
      m.KF_NH4_DOM_DECAY(k, i) = (m.KF_LDOM_DECAY(k, i) + m.KF_RDOM_DECAY(k, i)) * fn;
      m.KF_NH4_POM_DECAY(k, i) = (m.KF_LPOM_DECAY(k, i) + m.KF_RPOM_DECAY(k, i)) * fn;
      m.KF_NH4_OM_DECAY(k, i) = m.KF_NH4_DOM_DECAY(k, i) + m.KF_NH4_POM_DECAY(k, i);
      m.KF_NH4_SEDIMENT_DECAY(k, i) = m.KF_SEDIMENT_DECAY(k, i) * fn;
      m.KF_NH4_SOD_RELEASE(k, i) = release * m.KF_SOD_DECAY(k, i) * m.ANOXIC_FACTOR(k, i);
      // Nitrification is subtracted here and the same field is added in KineticsNitrate, so the
      // nitrogen passes from one pool to the other without loss.
      m.NH4_SOURCE_SINK(k, i) = m.KF_NH4_ALGAL_NET(k, i) + m.KF_NH4_EPIPHYTON_NET(k, i) +
                                m.KF_NH4_ZOOPLANKTON_RESPIRATION(k, i) + m.KF_NH4_OM_DECAY(k, i) +
                                m.KF_NH4_SEDIMENT_DECAY(k, i) + m.KF_NH4_SOD_RELEASE(k, i) +
                                w.CBOD_NH4_RELEASE(k, i) - m.KF_NH4_NITRIFICATION(k, i);
    }
  });
}

// Needs the nitrification and denitrification terms of KineticRates and the denitrification
// multiplier of TemperatureRateMultipliers for the same branch.
void KineticsNitrate(Model& m) {
  const Branch b(m);
  KineticsWork& w = m.kinetics;
  ClearSegments(m, b, m.KF_NO3_ALGAL_GROWTH, m.KF_NO3_EPIPHYTON_GROWTH);
  const Real r = m.NO3_SEDIMENT_UPTAKE_RATE(b.jw);
  auto& uptake = m.KF_NO3_SEDIMENT_UPTAKE;

  ForEachColumn(m, b, [&](Int i, Int kb) {
    const Int kt = b.kt;
    // Uptake by the sediment on the bottom area each layer exposes.
    const auto& q = w.DENITRIFICATION_MULTIPLIER;
    const Real top_width = m.WIDTH(m.K_TOP_SEGMENT(i), i);
    // A single layer has no layer below to subtract, so its whole surface width counts as bottom.
    if (m.SINGLE_LAYER_SEGMENT(i)) {
      uptake(kt, i) = m.NO3(kt, i) * r * q(kt, i) * top_width / m.SURFACE_LAYER_AREA(i);
    } else {
      // A layer touches the bed only where it is wider than the layer below: widths of 100 and 80
      // expose 20.
      uptake(kt, i) =
          m.NO3(kt, i) * r * q(kt, i) * (top_width - m.WIDTH(kt + 1, i)) / m.SURFACE_LAYER_AREA(i);
      // With only two layers this loop does not run, and the surface and bottom formulas cover the
      // column.
      for (Int k = kt + 1; k <= kb - 1; ++k) {
        uptake(k, i) =
            m.NO3(k, i) * r * q(k, i) * (m.WIDTH(k, i) - m.WIDTH(k + 1, i)) / m.CELL_AREA(k, i);
      }
      // The deepest cell rests on the bed over its full width, so no width difference appears and
      // the rate is divided by the layer height alone.
      uptake(kb, i) = m.NO3(kb, i) * r * q(kb, i) / m.LAYER_HEIGHT(kb, b.jw);
    }

    for (Int k = kt; k <= kb; ++k) {
      const Real nh4 = m.NH4(k, i);
      const Real no3 = m.NO3(k, i);
      for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
        // The same groups must be skipped as in KineticsAmmonium, or a group would draw nitrogen
        // from one pool only.
        if (!(m.ALGAL_N_HALF_SATURATION(j) > 0.0)) continue;
        const Int option = m.ALGAL_NH4_PREFERENCE_OPTION(j);
        if (PreferenceDefined(option)) {
          // The share is carried separately from the ammonium preference. For a defined option and
          // the same concentrations the two add up to 1, so the split neither creates nor loses
          // demand.
          w.LAST_NITRATE_SHARE =
              1.0 - AmmoniumPreference(option, m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(j), nh4, no3);
        }
        m.KF_NO3_ALGAL_GROWTH(k, i) += m.ALGAL_GROWTH(k, i, j) * m.ALGAE(k, i, j) *
                                       w.LAST_NITRATE_SHARE * m.ALGAL_N_FRACTION(j);
      }
      for (Int j = 1; j <= m.EPIPHYTON_GROUP_COUNT; ++j) {
        const Int option = m.EPIPHYTON_NH4_PREFERENCE_OPTION(j);
        if (PreferenceDefined(option)) {
          w.LAST_NITRATE_SHARE =
              1.0 -
              AmmoniumPreference(option, m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(j), nh4, no3);
        }
        m.KF_NO3_EPIPHYTON_GROWTH(k, i) += m.EPIPHYTON_GROWTH(k, i, j) *
                                           m.kinetics.EPIPHYTON_EXCHANGED(k, i, j) * w.LAST_NITRATE_SHARE *
                                           m.EPIPHYTON_N_FRACTION(j);
      }
      // Uptake is kept as positive amounts without a net field, because respiration returns
      // nitrogen as ammonium and not as nitrate.
      m.NO3_SOURCE_SINK(k, i) = m.KF_NH4_NITRIFICATION(k, i) - m.KF_NO3_DENITRIFICATION(k, i) -
                                m.KF_NO3_ALGAL_GROWTH(k, i) - m.KF_NO3_EPIPHYTON_GROWTH(k, i) -
                                uptake(k, i);
    }
  });
}

// Silica is gained from decaying biogenic silica, the sediment and settling solids, and lost to
// growth. Respiration returns none, so growth is subtracted directly.
void KineticsDissolvedSilica(Model& m) {
  const Branch b(m);
  ClearSegments(m, b, m.KF_DSI_ALGAL_GROWTH, m.KF_DSI_EPIPHYTON_GROWTH);
  // The coefficient scales the solids' fluxes of ParticleSettling, which leave out iron. Their
  // inflow is 0 in the surface cell, so the layer above it contributes nothing.
  const Real ks = m.DSI_PARTITION_COEFFICIENT(b.jw);
  const Real decay = m.PBSI_DECAY_RATE(b.jw);
  const Real si_fraction = m.ORGANIC_SI_FRACTION(b.jw);
  const Real release = m.DSI_SEDIMENT_RELEASE_FRACTION(b.jw);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    AddGroupTerm(m.KF_DSI_ALGAL_GROWTH, i, b.kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_GROWTH, m.ALGAE,
                 [&](Int j) { return m.ALGAL_SI_FRACTION(j); });
    AddGroupTerm(m.KF_DSI_EPIPHYTON_GROWTH, i, b.kt, kb, m.EPIPHYTON_GROUP_COUNT,
                 m.EPIPHYTON_GROWTH, m.kinetics.EPIPHYTON_EXCHANGED,
                 [&](Int j) { return m.EPIPHYTON_SI_FRACTION(j); });
    for (Int k = b.kt; k <= kb; ++k) {
      // KineticsBiogenicSilica subtracts the same product. PBSI must not change between the two
      // operations, or the gain here would no longer match the loss there.
      m.KF_DSI_PBSI_DECAY(k, i) = decay * m.PBSI(k, i);
      m.KF_DSI_SEDIMENT_DECAY(k, i) = m.KF_SEDIMENT_DECAY(k, i) * si_fraction;
      m.KF_DSI_SOD_RELEASE(k, i) = release * m.KF_SOD_DECAY(k, i) * m.ANOXIC_FACTOR(k, i);
      // Silica carried by the settling solids (the whole concentration times
      // the partition coefficient).
      m.KF_DSI_NET_SETTLING(k, i) = ks * (m.KF_TISS_SETTLING_IN(k, i) * m.DSI(k - 1, i) -
                                          m.KF_TISS_SETTLING_OUT(k, i) * m.DSI(k, i));
      m.DSI_SOURCE_SINK(k, i) = m.KF_DSI_PBSI_DECAY(k, i) + m.KF_DSI_SEDIMENT_DECAY(k, i) +
                                m.KF_DSI_SOD_RELEASE(k, i) + m.KF_DSI_NET_SETTLING(k, i) -
                                m.KF_DSI_ALGAL_GROWTH(k, i) - m.KF_DSI_EPIPHYTON_GROWTH(k, i);
    }
  });
}

// Dead algae supply the pool; decay and settling drain it. The decay depends on neither
// temperature nor oxygen.
void KineticsBiogenicSilica(Model& m) {
  const Branch b(m);
  ClearSegments(m, b, m.KF_PBSI_ALGAL_MORTALITY);
  const Real decay = m.PBSI_DECAY_RATE(b.jw);
  const Real w = m.PBSI_SETTLING_VELOCITY(b.jw);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    AddGroupTerm(m.KF_PBSI_ALGAL_MORTALITY, i, b.kt, kb, m.ALGAL_GROUP_COUNT, m.ALGAL_MORTALITY,
                 m.ALGAE, [&](Int j) { return m.ALGAL_SI_FRACTION(j); });
    // The settling term must be set before the loop below sums it. It needs no clearing, as the
    // helper assigns every cell from kt to kb.
    AerobicSettlingColumn(m, b, i, kb, w, m.PBSI, m.KF_PBSI_NET_SETTLING);
    for (Int k = b.kt; k <= kb; ++k) {
      m.KF_PBSI_DECAY(k, i) = decay * m.PBSI(k, i);
      m.PBSI_SOURCE_SINK(k, i) =
          m.KF_PBSI_ALGAL_MORTALITY(k, i) - m.KF_PBSI_DECAY(k, i) + m.KF_PBSI_NET_SETTLING(k, i);
    }
  });
}

// Iron has two terms, steered by opposite oxygen factors: it settles out of aerobic cells and is
// released from the bed in anoxic ones. Both are assigned outright, so nothing is cleared.
void KineticsIron(Model& m) {
  const Branch b(m);
  const Real w = m.FE_SETTLING_VELOCITY(b.jw);
  const Real release = m.FE_SEDIMENT_RELEASE_FRACTION(b.jw);
  ForEachColumn(m, b, [&](Int i, Int kb) {
    AerobicSettlingColumn(m, b, i, kb, w, m.FE, m.KF_FE_NET_SETTLING);
    for (Int k = b.kt; k <= kb; ++k) {
      // With a release fraction of 0.5, a demand of 0.2 and an anoxic factor of 1, the cell gains
      // 0.1.
      m.KF_FE_SEDIMENT_RELEASE(k, i) = release * m.KF_SOD_DECAY(k, i) * m.ANOXIC_FACTOR(k, i);
      m.FE_SOURCE_SINK(k, i) = m.KF_FE_SEDIMENT_RELEASE(k, i) + m.KF_FE_NET_SETTLING(k, i);
    }
  });
}

}  // namespace rv
