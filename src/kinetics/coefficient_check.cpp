// Set-up check of the kinetic coefficients that would make a rate infinite
// or undefined during the run.
#include <string>
#include <string_view>

#include "kinetics/kinetics.h"
#include "model/model.h"
#include "platform/diagnostics.h"
#include "platform/number_text.h"

namespace rv {

namespace {

// One coefficient of the control file: its card, the line item (waterbody,
// group or none) and its field.
struct Coefficient {
  int card;
  std::string_view card_name;
  std::string_view item;  // "waterbody", "algal group", ...; empty for a single card
  // One-based number of the waterbody or group. It is ignored when item is empty: Reject then
  // looks the value up under index 0 and leaves the number out of the message.
  Int index;
  int field;
  // Besides being printed, the name is the key under which Reject searches the control-file
  // sources, so a spelling that differs from the stored one loses the line number. It is only a
  // view: a name built at run time must stay alive until Reject has finished with it, as the local
  // strings in CheckLimbs do.
  std::string_view name;
};

// Builds one message from file, line, card, item, field, value and problem, then stops the run.
// The checks rely on its not returning: none of them has a path for carrying on with a rejected
// value.
[[noreturn]] void Reject(const Model& m, const Coefficient& c, const std::string& value,
                         std::string_view problem) {
  // The line the value was read from, when it was read from the control file
  // (a model built in memory has none).
  const CardSource* where = m.input.control.Find({c.name, c.item.empty() ? 0 : c.index});
  std::string msg = "rv_con.npt, ";
  if (where != nullptr) msg += "line " + std::to_string(where->line) + ", ";
  msg += "card " + std::to_string(c.card) + " (" + std::string(c.card_name) + ")";
  if (!c.item.empty()) msg += ", " + std::string(c.item) + " " + std::to_string(c.index);
  msg += ", field " + std::to_string(c.field) + " (" + std::string(c.name) + "): " + value + " ";
  msg += problem;
  StopInputError(msg);
}

// A temperature rate multiplier needs its K values strictly between 0 and
// 1 and two different temperatures for each limb.
struct LimbCoefficients {
  int card;
  std::string_view card_name;
  std::string_view item;
  Int index;
  int first_field;          // field of T1; K1 follows the temperatures
  // Also the number of K values, and so the distance in fields from a temperature to its K. It
  // must be even, because the temperatures are compared in pairs.
  int temperatures;         // 2 (rising limb only) or 4 (both limbs)
  std::string_view prefix;  // name prefix, e.g. "ALGAL_"
};

// Both t and k must hold s.temperatures elements. All K values are tested before any temperature,
// so a card with both kinds of error is reported for its K value.
void CheckLimbs(const Model& m, const LimbCoefficients& s, const Real* t, const Real* k) {
  const int n = s.temperatures;
  for (int j = 0; j < n; ++j) {
    // Written as a negated range so that a NaN, which fails both comparisons, is rejected along
    // with 0, 1 and everything outside them.
    if (!(k[j] > 0.0 && k[j] < 1.0)) {
      const std::string name = std::string(s.prefix) + "K" + std::to_string(j + 1);
      // The K fields come after all the temperatures: with four temperatures starting at field 1,
      // K3 (j = 2) is field 1 + 4 + 2 = 7; with two, K2 (j = 1) is field 4.
      Reject(m, {s.card, s.card_name, s.item, s.index, s.first_field + n + j, name},
             NumberForMessage(k[j]),
             "must lie strictly between 0 and 1 for the temperature rate multiplier");
    }
  }
  // Steps by limb, comparing T1 with T2 and, when there are four, T3 with T4. T2 equal to T3 is
  // accepted, since these belong to different limbs.
  for (int j = 0; j < n; j += 2) {
    if (t[j] == t[j + 1]) {
      // The second temperature of the pair is the one reported: for j = 2 that is T4 in field 1 +
      // 2 + 1 = 4, with T3 named in the problem text.
      const std::string name = std::string(s.prefix) + "T" + std::to_string(j + 2);
      Reject(m, {s.card, s.card_name, s.item, s.index, s.first_field + j + 1, name},
             NumberForMessage(t[j + 1]),
             "equals " + std::string(s.prefix) + "T" + std::to_string(j + 1) +
                 "; the temperature rate multiplier needs two different temperatures");
    }
  }
}

}  // namespace

// Runs the checks in a fixed order and stops at the first failure, so a control file with several
// bad values reveals them one run at a time. Returning means that every check that applied has
// passed.
void CheckKineticCoefficients(Model& m) {
  if (!m.CONSTITUENTS_ACTIVE) return;

  if (m.KINETIC_RATES_ACTIVE) {
    for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
      // The coefficients live in separate model arrays, so each set is gathered into local arrays
      // that CheckLimbs can index by j.
      const Real om_t[] = {m.OM_DECAY_T1(jw), m.OM_DECAY_T2(jw)};
      const Real om_k[] = {m.OM_DECAY_K1(jw), m.OM_DECAY_K2(jw)};
      CheckLimbs(m, {164, "organic-matter temperature card", "waterbody", jw, 1, 2, "OM_DECAY_"}, om_t,
                 om_k);
      const Real n_t[] = {m.NITRIFICATION_T1(jw), m.NITRIFICATION_T2(jw)};
      const Real n_k[] = {m.NITRIFICATION_K1(jw), m.NITRIFICATION_K2(jw)};
      CheckLimbs(m, {169, "ammonium temperature card", "waterbody", jw, 1, 2, "NITRIFICATION_"}, n_t,
                 n_k);
      const Real d_t[] = {m.DENITRIFICATION_T1(jw), m.DENITRIFICATION_T2(jw)};
      const Real d_k[] = {m.DENITRIFICATION_K1(jw), m.DENITRIFICATION_K2(jw)};
      CheckLimbs(m, {171, "nitrate temperature card", "waterbody", jw, 1, 2, "DENITRIFICATION_"}, d_t,
                 d_k);
      const Real s_t[] = {m.SOD_T1(jw), m.SOD_T2(jw)};
      const Real s_k[] = {m.SOD_K1(jw), m.SOD_K2(jw)};
      CheckLimbs(m, {180, "sediment temperature card", "waterbody", jw, 1, 2, "SOD_"}, s_t, s_k);
    }
    for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) {
      const Real t[] = {m.ALGAL_T1(ja), m.ALGAL_T2(ja), m.ALGAL_T3(ja), m.ALGAL_T4(ja)};
      const Real k[] = {m.ALGAL_K1(ja), m.ALGAL_K2(ja), m.ALGAL_K3(ja), m.ALGAL_K4(ja)};
      CheckLimbs(m, {146, "algal temperature card", "algal group", ja, 1, 4, "ALGAL_"}, t, k);
      // AlgalLimitsAndRates divides the shaded surface light by this value. Zero would give an
      // infinite ratio by day and 0/0, a NaN, when there is no light.
      if (!(m.ALGAL_LIGHT_SATURATION(ja) > 0.0)) {
        Reject(m, {145, "algal rate card", "algal group", ja, 9, "ALGAL_LIGHT_SATURATION"},
               NumberForMessage(m.ALGAL_LIGHT_SATURATION(ja)),
               "divides the light at the surface in the algal light limit; it must be positive");
      }
    }
    for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
      const Real t[] = {m.EPIPHYTON_T1(je), m.EPIPHYTON_T2(je), m.EPIPHYTON_T3(je),
                        m.EPIPHYTON_T4(je)};
      const Real k[] = {m.EPIPHYTON_K1(je), m.EPIPHYTON_K2(je), m.EPIPHYTON_K3(je),
                        m.EPIPHYTON_K4(je)};
      CheckLimbs(m, {156, "epiphyton temperature card", "epiphyton group", je, 1, 4, "EPIPHYTON_"}, t,
                 k);
    }
    if (m.ZOOPLANKTON_ACTIVE) {
      const Real t[] = {m.ZOOPLANKTON_T1, m.ZOOPLANKTON_T2, m.ZOOPLANKTON_T3, m.ZOOPLANKTON_T4};
      const Real k[] = {m.ZOOPLANKTON_K1, m.ZOOPLANKTON_K2, m.ZOOPLANKTON_K3, m.ZOOPLANKTON_K4};
      // There is a single zooplankton set, so the item is empty and the index 0.
      CheckLimbs(m, {160, "zooplankton temperature card", {}, 0, 1, 4, "ZOOPLANKTON_"}, t, k);
    }
  }

  // Light reaches algae and epiphyton through the water; its extinction
  // divides the light limit of a layer.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // Algae count for every waterbody, but only with kinetic rates on; epiphyton counts only where
    // one of its groups is computed in this waterbody, whatever the rates switch says.
    bool light_used = m.KINETIC_RATES_ACTIVE && m.ALGAL_GROUP_COUNT > 0;
    for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je)
      light_used = light_used || m.EPIPHYTON_CALCULATION(jw, je);
    // AlgalLimitsAndRates adds the water's term to those of algae, solids, organic matter and
    // zooplankton. In a cell holding none of these it is the only term left to keep the extinction
    // above zero.
    if (light_used && !m.EXTINCTION_INPUT(jw) && !(m.WATER_LIGHT_EXTINCTION(jw) > 0.0)) {
      Reject(m, {141, "light-extinction card", "waterbody", jw, 1, "WATER_LIGHT_EXTINCTION"},
             NumberForMessage(m.WATER_LIGHT_EXTINCTION(jw)),
             "must be positive where algae or epiphyton grow");
    }
    if (m.SEDIMENT_CALCULATION(jw) && m.SEDIMENT_DECAY_RATE(jw) == 0.0) {
      Reject(m, {179, "sediment card", "waterbody", jw, 4, "SEDIMENT_DECAY_RATE"}, "0",
             "divides the sediment equivalent of the settling organic matter; it must not be 0");
    }
  }

  // Light and density coefficients belong to the group, not to a waterbody, so one waterbody
  // computing the group is enough to require them. A group computed nowhere may leave both at 0.
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
    bool computed = false;
    for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw)
      computed = computed || m.EPIPHYTON_CALCULATION(jw, je);
    if (computed && !(m.EPIPHYTON_LIGHT_SATURATION(je) > 0.0)) {
      Reject(m, {155, "epiphyton light card", "epiphyton group", je, 1, "EPIPHYTON_LIGHT_SATURATION"},
             NumberForMessage(m.EPIPHYTON_LIGHT_SATURATION(je)),
             "divides the light at the surface in the epiphyton light limit; it must be positive");
    }
    if (computed && m.EPIPHYTON_DENSITY_HALF_SATURATION(je) == 0.0) {
      Reject(m, {155, "epiphyton light card", "epiphyton group", je, 2,
              "EPIPHYTON_DENSITY_HALF_SATURATION"},
             "0", "makes the growth of a cell without epiphyton undefined; it must not be 0");
    }
  }

  // Ammonium preference of option 2 divides by its half-saturation constant
  // where a cell holds no nitrate.
  for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) {
    // A group with a zero nitrogen half-saturation is left out; AlgalLimitsAndRates keeps its
    // nitrogen limit at 1.
    if (m.ALGAL_N_HALF_SATURATION(ja) > 0.0 && m.ALGAL_NH4_PREFERENCE_OPTION(ja) == 2 &&
        m.ALGAL_NH4_PREFERENCE_HALF_SATURATION(ja) == 0.0) {
      Reject(m, {147, "algal stoichiometry card", "algal group", ja, 8,
              "ALGAL_NH4_PREFERENCE_HALF_SATURATION"},
             "0", "leaves the ammonium preference of option 2 undefined; it must not be 0");
    }
  }
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
    if (m.EPIPHYTON_NH4_PREFERENCE_OPTION(je) == 2 &&
        m.EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION(je) == 0.0) {
      Reject(m, {155, "epiphyton light card", "epiphyton group", je, 4,
              "EPIPHYTON_NH4_PREFERENCE_HALF_SATURATION"},
             "0", "leaves the ammonium preference of option 2 undefined; it must not be 0");
    }
  }

  // Coefficients whose formulas need them positive (or not negative).
  for (Int ja = 1; ja <= m.ALGAL_GROUP_COUNT; ++ja) {
    if (m.DERIVED_CONSTITUENTS_ON && !(m.ALGAL_CHLA_RATIO(ja) > 0.0)) {
      Reject(m, {147, "algal stoichiometry card", "algal group", ja, 5, "ALGAL_CHLA_RATIO"},
             NumberForMessage(m.ALGAL_CHLA_RATIO(ja)),
             "divides the algae in the chlorophyll a; it must be positive");
    }
  }
  for (Int jd = 1; jd <= m.CBOD_GROUP_COUNT; ++jd) {
    // A zero base with a negative exponent gives infinity, and a negative base with a fractional
    // exponent gives NaN.
    if (!(m.CBOD_THETA(jd) > 0.0)) {
      Reject(m, {165, "oxygen-demand card", "oxygen-demand group", jd, 2, "CBOD_THETA"},
             NumberForMessage(m.CBOD_THETA(jd)),
             "is raised to a power in the temperature correction of the decay; it must be positive");
    }
  }
  for (Int jg = 1; jg <= m.GENERIC_CONSTITUENT_COUNT; ++jg) {
    // Generic constituents occupy indices 2 .. GENERIC_LAST_INDEX.
    if (m.CONSTITUENT_ACTIVE_SWITCH(jg + 1) != "      ON") continue;
    // Unlike CBOD_THETA, 0 passes here because it selects no correction; a NaN still fails the
    // negated test.
    if (!(m.GENERIC_THETA(jg) >= 0.0)) {
      Reject(m, {143, "generic-constituent card", "generic constituent", jg, 1, "GENERIC_THETA"},
             NumberForMessage(m.GENERIC_THETA(jg)),
             "is raised to a power in the temperature correction of the decay; it must not be "
             "negative (0: no correction)");
    }
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // AlgalLimitsAndRates passes this coefficient to DissolvedPhosphate, whose result enters both
    // the phosphorus limit and the cap on growth. Zero is accepted.
    if (!(m.PO4_PARTITION_COEFFICIENT(jw) >= 0.0)) {
      Reject(m, {167, "phosphate card", "waterbody", jw, 2, "PO4_PARTITION_COEFFICIENT"},
             NumberForMessage(m.PO4_PARTITION_COEFFICIENT(jw)),
             "divides the phosphate between water and particles; it must not be negative");
    }
    if (!(m.DSI_PARTITION_COEFFICIENT(jw) >= 0.0)) {
      Reject(m, {172, "silica card", "waterbody", jw, 4, "DSI_PARTITION_COEFFICIENT"},
             NumberForMessage(m.DSI_PARTITION_COEFFICIENT(jw)),
             "divides the silica between water and particles; it must not be negative");
    }
  }

  // Reaeration family and formula of every waterbody whose surface exchanges
  // oxygen or carbon dioxide.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // Carbonate chemistry needs the formula even without oxygen: KineticsInorganicCarbon calls
    // ReaerationCoefficient itself for an ice-free segment whose rate is still 0.
    if (!m.DO_ACTIVE && !m.CARBONATE_CHEMISTRY(jw)) continue;
    const Text<8>& family = m.REAERATION_WATERBODY_TYPE(jw);
    const Int n = m.REAERATION_EQUATION(jw);
    Int first = 0;
    Int last = 0;
    if (family == "   RIVER") {
      last = 10;
    } else if (family == "    LAKE") {
      first = 1;
      last = 14;
    } else if (family == " ESTUARY") {
      last = 1;
    } else {
      // The family is compared with its leading blanks, so the message quotes it to make the
      // alignment visible. Stopping here also keeps an unknown family from reaching the range test
      // with the initial 0 to 0.
      Reject(m, {182, "reaeration card", "waterbody", jw, 1, "REAERATION_WATERBODY_TYPE"},
             "\"" + family.Str() + "\"", "is not \"   RIVER\", \"    LAKE\" or \" ESTUARY\"");
    }
    // Both ends are inclusive. Formula 0 is valid for a river or an estuary but not for a lake,
    // whose range is 1 to 14; an estuary with formula 2 is rejected as outside 0 to 1.
    if (n < first || n > last) {
      Reject(m, {182, "reaeration card", "waterbody", jw, 2, "REAERATION_EQUATION"}, std::to_string(n),
             "is no formula of the \"" + family.Str() + "\" family (" + std::to_string(first) +
                 " to " + std::to_string(last) + ")");
    }
  }
}

}  // namespace rv
