// Kinetic flux titles, the accumulation of the kinetic fluxes and the
// derived water-quality quantities.
#include <algorithm>

#include "kinetics/kinetics.h"
#include "kinetics/kinetics_internal.h"

namespace rv {

using namespace kinetics_detail;

// Turns the results of the kinetics update into output quantities: mass totals of the selected
// flux terms, and per-cell sums such as total nitrogen or oxygen saturation.
// AccumulateKineticFluxes works on the waterbody and surface layer the caller has made current,
// and adds to sums that persist between calls. DerivedConstituents instead sets the current
// indices itself, walks every waterbody, and hands each cell to CellNetAlgalProduction and
// CellDerivedQuantities, which look at no other cell. Flux terms are numbered from 1 but this
// table is indexed from 0, so the title of term 16 is element 15; its order must match the flux
// numbering.
const std::array<std::string_view, 79> kKineticFluxTitles = {
    "TISS settling in - source, kg/day",              // 1
    "TISS settling out - sink, kg/day",               // 2
    "PO4 algal respiration - source, kg/day",         // 3
    "PO4 algal growth - sink, kg/day",                // 4
    "PO4 algal net- source/sink, kg/day",             // 5
    "PO4 epiphyton respiration - source, kg/day",     // 6
    "PO4 epiphyton growth - sink, kg/day",            // 7
    "PO4 epiphyton net- source/sink, kg/day",         // 8
    "PO4 POM decay - source, kg/day",                 // 9
    "PO4 DOM decay - source, kg/day",                 // 10
    "PO4 OM decay - source, kg/day",                  // 11
    "PO4 sediment decay - source, kg/day",            // 12
    "PO4 SOD release - source, kg/day",               // 13
    "PO4 net settling  - source/sink, kg/day",        // 14
    "PO4 zooplankton respiration - source, kg/day",   // 15
    "NH4 nitrification - sink, kg/day",               // 16
    "NH4 algal respiration - source, kg/day",         // 17
    "NH4 algal growth - sink, kg/day",                // 18
    "NH4 algal net - source/sink, kg/day",            // 19
    "NH4 epiphyton respiration - source, kg/day",     // 20
    "NH4 epiphyton growth - sink, kg/day",            // 21
    "NH4 epiphyton net - source/sink, kg/day",        // 22
    "NH4 POM decay - source, kg/day",                 // 23
    "NH4 DOM decay  - source, kg/day",                // 24
    "NH4 OM decay - source, kg/day",                  // 25
    "NH4 sediment decay - source, kg/day",            // 26
    "NH4 SOD release - source, kg/day",               // 27
    "NH4 zooplankton respiration - source, kg/day",   // 28
    "NO3 denitrification - sink, kg/day",             // 29
    "NO3 algal growth - sink, kg/day",                // 30
    "NO3 epiphyton growth - sink, kg/day",            // 31
    "NO3 sediment uptake - sink, kg/day",             // 32
    "DSi algal growth - sink, kg/day",                // 33
    "DSi epiphyton growth - sink, kg/day",            // 34
    "DSi PBSi decay - source, kg/day",                // 35
    "DSi sediment decay - source, kg/day",            // 36
    "DSi SOD release  - source, kg/day",              // 37
    "DSi net settling - source/sink, kg/day",         // 38
    "PBSi algal mortality  - source, kg/day",         // 39
    "PBSi net settling - source/sink, kg/day",        // 40
    "PBSi decay - sink, kg/day",                      // 41
    "Fe net settling - source/sink, kg/day",          // 42
    "Fe sediment release - source, kg/day",           // 43
    "LDOM decay - sink, kg/day",                      // 44
    "LDOM decay to RDOM - sink, kg/day",              // 45
    "RDOM decay - sink, kg/day",                      // 46
    "LDOM algal mortality - source, kg/day",          // 47
    "LDOM epiphyton mortality - source, kg/day",      // 48
    "LPOM decay - sink, kg/day",                      // 49
    "LPOM decay to RPOM - sink, kg/day",              // 50
    "RPOM decay - sink, kg/day",                      // 51
    "LPOM algal production - source, kg/day",         // 52
    "LPOM epiphyton production - source, kg/day",     // 53
    "LPOM net settling - source/sink, kg/day",        // 54
    "RPOM net settling - source/sink, kg/day",        // 55
    "LPOM zoop grazing/mortality - src/snk, kg/day",  // 56
    "CBOD decay - sink, kg/day",                      // 57
    "DO algal production  - source, kg/day",          // 58
    "DO epiphyton production  - source, kg/day",      // 59
    "DO algal respiration - sink, kg/day",            // 60
    "DO epiphyton respiration - sink, kg/day",        // 61
    "DO zooplankton respiration - sink, kg/day",      // 62
    "DO POM decay - sink, kg/day",                    // 63
    "DO DOM decay - sink, kg/day",                    // 64
    "DO OM decay - sink, kg/day",                     // 65
    "DO nitrification - sink, kg/day",                // 66
    "DO CBOD uptake - sink, kg/day",                  // 67
    "DO rearation - source, kg/day",                  // 68
    "DO sediment uptake - sink, kg/day",              // 69
    "DO SOD uptake - sink, kg/day",                   // 70
    "TIC algal uptake - sink, kg/day",                // 71
    "TIC epiphyton uptake - sink, kg/day",            // 72
    "TIC zooplankton respiration - source, kg/day",   // 73
    "Sediment decay - sink, kg/day",                  // 74
    "Sediment algal settling - source, kg/day",       // 75
    "Sediment LPOM settling - source,kg/day",         // 76
    "Sediment net settling - source/sink, kg/day",    // 77
    "SOD decay - sink, kg/day",                       // 78
    "Sediment zoop settling - source, kg/day",        // 79
};

// Each addition is rate times volume times time step, g/m3/s x m3 x s, so the sums hold grams
// rather than the kg/day of the titles. A flux of 0.001 in a 5000 m3 cell over a 60 s step adds
// 300 g.
void AccumulateKineticFluxes(Model& m) {
  const Int jw = m.CURRENT_WATERBODY;
  const Int kt = m.CURRENT_SURFACE_LAYER;
  const Int count = m.FLUX_OUTPUT_COUNT(jw);
  // With no fluxes selected, CURRENT_SEGMENT keeps the value it had on entry.
  if (count < 1) return;
  // The active segments of each branch: the boundary columns between
  // branches and the segments upstream of a branch's current upstream
  // segment hold no water of the waterbody (and the output resets only the
  // active segments).
  const Real dlt = m.DLT;
  for (Int n = 1; n <= count; ++n) {
    // The list maps an output position n to a flux term number f. A term listed twice would be
    // added twice in a step, so the entries must be distinct.
    const Int f = m.KINETIC_FLUX_LIST(n, jw);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        m.CURRENT_SEGMENT = i;
        // The surface cell is kept out of the layer loop because its volume is held per segment,
        // apart from CELL_VOLUME.
        m.KINETIC_FLUX_SUM(kt, i, f) += m.KINETIC_FLUX(kt, i, f) * m.SURFACE_LAYER_VOLUME(i) * dlt;
        const Int kb = m.K_BOTTOM(i);
        for (Int k = kt + 1; k <= kb; ++k) {
          m.KINETIC_FLUX_SUM(k, i, f) += m.KINETIC_FLUX(k, i, f) * m.CELL_VOLUME(k, i) * dlt;
        }
      }
    }
  }
  const Int last = m.WATERBODY_LAST_BRANCH(jw);
  // Same end value as Branch::SegmentAfter, here for the last branch: segments 2 to 10 leave 11,
  // while an empty branch with upstream segment 12 and downstream segment 10 leaves 12.
  m.CURRENT_SEGMENT = std::max(m.CUS(last), m.BRANCH_DOWNSTREAM_SEGMENT(last) + 1);
}

// Growth and respiration are per second, so 86400 makes the result daily, and the height h turns
// g/m3 into g/m2. A net rate of 0.000015 on 2 g/m3 over 1.5 m gives 3.888. The result is negative
// where respiration exceeds growth, and 0 without algal groups.
Real CellNetAlgalProduction(const Model& m, Int k, Int i, Real h) {
  Real production = 0.0;
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
    production += (m.ALGAL_GROWTH(k, i, j) - m.ALGAL_RESPIRATION(k, i, j)) * m.ALGAE(k, i, j) * h *
                  86400.0;
  }
  return production;
}

void CellDerivedQuantities(Model& m, Int jw, Int k, Int i) {
  KineticsWork& w = m.kinetics;
  const Real ocf = m.ORGANIC_C_FRACTION(jw);
  const Real onf = m.ORGANIC_N_FRACTION(jw);
  const Real opf = m.ORGANIC_P_FRACTION(jw);
  // The totals are stored in the kinetics work arrays as well as used below.
  w.DOM_TOTAL(k, i) = m.LDOM(k, i) + m.RDOM(k, i);
  w.POM_TOTAL(k, i) = m.LPOM(k, i) + m.RPOM(k, i);
  const Real dom = w.DOM_TOTAL(k, i);
  const Real pom = w.POM_TOTAL(k, i);

  // Sums over the groups, each accumulated from 0.
  Real doc = 0.0, poc = 0.0, don = 0.0, pon = 0.0, dop = 0.0, pop = 0.0, demand = 0.0;
  // CBOD counts wholly towards the dissolved organic pools. Its plain sum goes into demand, since
  // it is already expressed as oxygen.
  for (Int j = 1; j <= m.CBOD_GROUP_COUNT; ++j) {
    const Real cbod = m.CBOD(k, i, j);
    doc += cbod * m.CBOD_C_RATIO(j);
    don += cbod * m.CBOD_N_RATIO(j);
    dop += cbod * m.CBOD_P_RATIO(j);
    demand += cbod;
  }
  Real algae = 0.0, chlorophyll = 0.0;
  // Algae count wholly towards the particulate pools, each group with its own fractions.
  for (Int j = 1; j <= m.ALGAL_GROUP_COUNT; ++j) {
    const Real a = m.ALGAE(k, i, j);
    poc += a * m.ALGAL_C_FRACTION(j);
    pon += a * m.ALGAL_N_FRACTION(j);
    pop += a * m.ALGAL_P_FRACTION(j);
    algae += a;
    // The ratio is biomass per chlorophyll, hence the division; it must not be 0. Biomass 2 at
    // ratio 0.1 adds 20.
    chlorophyll += a / m.ALGAL_CHLA_RATIO(j);
  }
  m.DERIVED_QUANTITY_15(k, i) = algae;  // total algae
  m.CHLOROPHYLL_A(k, i) = chlorophyll;

  const Real z = m.ZOOPLANKTON(k, i);
  m.DISSOLVED_ORGANIC_CARBON(k, i) = dom * ocf + doc;
  m.PARTICULATE_ORGANIC_CARBON(k, i) = pom * ocf + m.ZOOPLANKTON_C_FRACTION * z + poc;
  m.TOTAL_ORGANIC_CARBON(k, i) =
      m.DISSOLVED_ORGANIC_CARBON(k, i) + m.PARTICULATE_ORGANIC_CARBON(k, i);
  m.DISSOLVED_ORGANIC_NITROGEN(k, i) = dom * onf + don;
  m.PARTICULATE_ORGANIC_NITROGEN(k, i) = pom * onf + pon + m.ZOOPLANKTON_N_FRACTION * z;
  m.TOTAL_ORGANIC_NITROGEN(k, i) =
      m.DISSOLVED_ORGANIC_NITROGEN(k, i) + m.PARTICULATE_ORGANIC_NITROGEN(k, i);
  // Organic nitrogen 0.5, NH4 0.1 and NO3 0.3 give a Kjeldahl value of 0.6 and a total of 0.9.
  m.TOTAL_KJELDAHL_NITROGEN(k, i) = m.TOTAL_ORGANIC_NITROGEN(k, i) + m.NH4(k, i);
  m.TOTAL_NITROGEN(k, i) = m.TOTAL_ORGANIC_NITROGEN(k, i) + m.NH4(k, i) + m.NO3(k, i);
  m.DISSOLVED_ORGANIC_PHOSPHORUS(k, i) = dom * opf + dop;
  m.PARTICULATE_ORGANIC_PHOSPHORUS(k, i) = pom * opf + pop + m.ZOOPLANKTON_P_FRACTION * z;
  m.TOTAL_ORGANIC_PHOSPHORUS(k, i) =
      m.DISSOLVED_ORGANIC_PHOSPHORUS(k, i) + m.PARTICULATE_ORGANIC_PHOSPHORUS(k, i);
  // PO4 includes the part held on solids and iron, which DissolvedPhosphate separates out, so no
  // sorbed term is added here.
  m.TOTAL_PHOSPHORUS(k, i) = m.TOTAL_ORGANIC_PHOSPHORUS(k, i) + m.PO4(k, i);
  // Only organic matter is converted to oxygen. With 7.5 g/m3 of it, a ratio of 1.4 and a CBOD sum
  // of 0.5, the result is 7.5 x 1.4 + 0.5 = 11.
  m.DERIVED_QUANTITY_19(k, i) = (dom + pom + algae + z) * m.O2_PER_OM(jw) + demand;
  // Dissolved solids serve as the salinity, which matters only when the waterbody is salt water.
  const Real saturation = DissolvedOxygenSaturation(m.T2(k, i), m.DISSOLVED_SOLIDS(k, i),
                                                    m.PRESSURE_ALTITUDE_FACTOR, m.SALT_WATER(jw));
  // Values above 100 mean supersaturated water.
  m.DO_PERCENT_SATURATION(k, i) = m.DO(k, i) / saturation * 100.0;
  m.TOTAL_SUSPENDED_SOLIDS(k, i) = algae + m.INORGANIC_SUSPENDED_SOLIDS(k, i) + pom + z;
}

void DerivedConstituents(Model& m) {
  // Cells outside the active segments and layers are not visited below, so without this they would
  // keep values from an earlier call.
  m.CHLOROPHYLL_A.Fill(0.0);
  m.TOTAL_SUSPENDED_SOLIDS.Fill(0.0);
  m.DERIVED_QUANTITY_13.Fill(0.0);  // net algal production, g/m2/day
  m.DERIVED_QUANTITY_15.Fill(0.0);  // total algae

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.CURRENT_WATERBODY = jw;
    const Int kt = m.KT(jw);
    m.CURRENT_SURFACE_LAYER = kt;
    // Declared outside the loop because its final value is needed afterwards.
    Int jb = m.WATERBODY_FIRST_BRANCH(jw);
    for (; jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      m.CURRENT_BRANCH = jb;
      const Int iu = m.CUS(jb);
      const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
      m.CURRENT_UPSTREAM_SEGMENT = iu;
      m.CURRENT_DOWNSTREAM_SEGMENT = id;
      // Must be set before the columns are visited, as CellDerivedQuantities reads it for the
      // saturation.
      m.PRESSURE_ALTITUDE_FACTOR = BranchPressureAltitudeFactor(m, kt, jb, iu, id);
      // Branch(m) copies the current indices when constructed, so all the assignments above have
      // to come first. Columns whose bottom lies above the surface layer are skipped.
      ForEachColumn(m, Branch(m), [&](Int i, Int kb) {
        for (Int k = kt; k <= kb; ++k) {
          // The surface layer has a thickness per segment; deeper layers share one height across
          // the waterbody.
          const Real h = k == kt ? m.SURFACE_LAYER_THICKNESS(i) : m.LAYER_HEIGHT(k, jw);
          m.DERIVED_QUANTITY_13(k, i) = CellNetAlgalProduction(m, k, i, h);
          CellDerivedQuantities(m, jw, k, i);
        }
      });
    }
    // Leaves the index one past the last branch, for example 4 after branches 1 to 3.
    m.CURRENT_BRANCH = jb;
  }
}

}  // namespace rv
