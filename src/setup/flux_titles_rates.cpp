#include "setup/flux_titles_rates.h"

#include <algorithm>
#include <initializer_list>

#include "kinetics/kinetics.h"
#include "model/model.h"

namespace rv {

namespace {

// Seconds per day as a factor: the double nearest to 1/86400.  The rates are
// multiplied by it, not divided by 86400, which can differ in the last bit.
constexpr Real kPerSecondPerDay = 1.0 / 86400.0;

template <class... Arrays>
void ConvertEach(Arrays&... arrays) {
  ((std::for_each(arrays.begin(), arrays.end(), [](Real& x) { x = x * kPerSecondPerDay; })), ...);
}

void ConvertScalars(std::initializer_list<Real*> scalars) {
  for (Real* x : scalars) *x = *x * kPerSecondPerDay;
}

}  // namespace

void SetUpFluxTitlesAndRates(Model& m) {
  for (Int term = 1; term <= Dimensions::KINETIC_FLUX_COUNT; ++term) {
    m.KINETIC_FLUX_TITLE(term) = kKineticFluxTitles[static_cast<std::size_t>(term - 1)];
  }
  if (!m.CONSTITUENTS_ACTIVE) return;

  // Per algal group, per epiphyton group, the zooplankton, per generic
  // constituent, per suspended-solids group, per waterbody, per CBOD group.
  ConvertEach(m.ALGAL_EXCRETION_MAX, m.ALGAL_MORTALITY_MAX, m.ALGAL_RESPIRATION_MAX,
              m.ALGAL_GROWTH_MAX, m.ALGAL_SETTLING_VELOCITY);
  ConvertEach(m.EPIPHYTON_EXCRETION_MAX, m.EPIPHYTON_MORTALITY_MAX, m.EPIPHYTON_RESPIRATION_MAX,
              m.EPIPHYTON_GROWTH_MAX, m.EPIPHYTON_DENSITY_LOSS_RATE);
  ConvertScalars({&m.ZOOPLANKTON_GRAZING_MAX, &m.ZOOPLANKTON_MORTALITY_MAX,
                  &m.ZOOPLANKTON_RESPIRATION_MAX, &m.ZOOPLANKTON_SETTLING_VELOCITY});
  ConvertEach(m.GENERIC_SETTLING_VELOCITY, m.GENERIC_ZERO_ORDER_RATE, m.GENERIC_FIRST_ORDER_RATE);
  ConvertEach(m.SS_SETTLING_VELOCITY);
  ConvertEach(m.FE_SETTLING_VELOCITY, m.PBSI_SETTLING_VELOCITY, m.POM_SETTLING_VELOCITY,
              m.SEDIMENT_DECAY_RATE, m.NITRIFICATION_RATE, m.DENITRIFICATION_RATE,
              m.NO3_SEDIMENT_UPTAKE_RATE, m.PBSI_DECAY_RATE, m.LDOM_TO_RDOM_RATE,
              m.LPOM_TO_RPOM_RATE, m.LDOM_DECAY_RATE, m.LPOM_DECAY_RATE, m.RDOM_DECAY_RATE,
              m.RPOM_DECAY_RATE);
  ConvertEach(m.CBOD_DECAY_COEFFICIENT);

  // Sediment oxygen demand, g/m2/day to g/m2/s, scaled by the waterbody's
  // factor, over each waterbody's columns including its two boundary columns.
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int first = m.BRANCH_UPSTREAM_SEGMENT(m.WATERBODY_FIRST_BRANCH(jw)) - 1;
    const Int last = m.BRANCH_DOWNSTREAM_SEGMENT(m.WATERBODY_LAST_BRANCH(jw)) + 1;
    for (Int i = first; i <= last; ++i) {
      m.SEDIMENT_OXYGEN_DEMAND(i) = m.SEDIMENT_OXYGEN_DEMAND(i) * m.SOD_FACTOR(jw) * kPerSecondPerDay;
    }
  }
}

}  // namespace rv
