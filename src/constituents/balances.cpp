// Volume, energy and mass balances of every branch and waterbody: what the
// grid holds against what entered and left through the boundaries.
#include <cmath>

#include "constituents/constituents.h"
#include "constituents/grid_internal.h"
#include "model/model.h"
#include "output/warnings.h"
#include "platform/format.h"
#include "setup/geometry.h"
#include "setup/initial_conditions.h"

namespace rv {

namespace {

// The comparison is strict and takes the absolute difference, so exactly 1000 m3 in either
// direction writes nothing.
constexpr Real kVolumeWarningLimit = 1000.0;  // m3 of difference worth one warning

// Compares two running totals of volume change, not absolute volumes. VOLTBR is formed afresh from
// the accumulated boundary terms, while VOLSBR grows by one change per call, so a second call in
// the same step would count that change twice.
void VolumeBalance(Model& m, Int jw) {
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    m.CURRENT_BRANCH = jb;
    m.VOLSBR(jb) += m.BRANCH_VOLUME_CHANGE(jb);
    // Outflows are stored negative.
    m.VOLTBR(jb) = m.VOLEV(jb) + m.VOL_PRECIPITATION(jb) + m.VOL_TRIBUTARY(jb) +
                   m.VOL_DISTRIBUTED_TRIBUTARY(jb) + m.VOL_WITHDRAWAL(jb) +
                   m.VOL_UPSTREAM_HEAD(jb) + m.VOL_DOWNSTREAM_HEAD(jb) +
                   m.VOL_UPSTREAM_INFLOW(jb) + m.VOL_DOWNSTREAM_OUTFLOW(jb);
    // These sums rely on ComputeBalances having zeroed VOLSR and VOLTR beforehand.
    m.VOLSR(jw) += m.VOLSBR(jb);
    m.VOLTR(jw) += m.VOLTBR(jb);
    if (std::abs(m.VOLSBR(jb) - m.VOLTBR(jb)) > kVolumeWarningLimit && m.VOLUME_WARNING_ARMED) {
      WriteWarning(m, Record().Lit("Computational warning at Julian day = ").Real(m.JDAY, 3).Line());
      const auto line = [&](const char* what, Real v) {
        WriteWarning(m, Record().Lit(what).Exp(v, 15, 8).Lit(" m^3").Line());
      };
      line("spatial change  =", m.VOLSBR(jb));
      line("temporal change =", m.VOLTBR(jb));
      line("volume error    =", m.VOLSBR(jb) - m.VOLTBR(jb));
      // The flag is one for the whole model, so the first branch over the limit silences all later
      // branches and waterbodies until it is set again.
      m.VOLUME_WARNING_ARMED = false;
    }
    // Runs after each branch on the sums so far; the last branch leaves the waterbody's figure.
    // With VOLTR 1010 and VOLSR 1000 the error is 1.0 percent. A zero VOLSR skips the division and
    // keeps the earlier value.
    if (m.VOLSR(jw) != 0.0) {
      m.VOLUME_ERROR_PERCENT(jw) = (m.VOLTR(jw) - m.VOLSR(jw)) / m.VOLSR(jw) * 100.0;
    }
  }
}

// Unlike the volume balance, this compares absolute contents: ETBR starts from the branch's
// initial heat, and ESBR is summed anew from T2 over the active segments.
void EnergyBalance(Model& m, Int jw, Int kt) {
  m.ESR(jw) = 0.0;
  m.ETR(jw) = 0.0;
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    m.CURRENT_BRANCH = jb;
    m.ETBR(jb) = m.BRANCH_INITIAL_HEAT(jb) + m.HEAT_EVAPORATION(jb) + m.HEAT_PRECIPITATION(jb) +
                 m.HEAT_TRIBUTARY(jb) + m.HEAT_DISTRIBUTED_TRIBUTARY(jb) + m.HEAT_WITHDRAWAL(jb) +
                 m.HEAT_UPSTREAM_HEAD(jb) + m.HEAT_DOWNSTREAM_HEAD(jb) +
                 m.HEAT_UPSTREAM_INFLOW(jb) + m.HEAT_DOWNSTREAM_OUTFLOW(jb) +
                 m.HEAT_SURFACE_EXCHANGE(jb) + m.HEAT_SEDIMENT(jb) + m.HEAT_ICE(jb);
    // The column sums are added onto ESBR, so it must start from zero for each branch.
    m.ESBR(jb) = 0.0;
    for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
      m.CURRENT_SEGMENT = i;
      AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, m.ESBR(jb),
                       [&](Int k) { return m.T2(k, i); });
    }
    m.ETR(jw) += m.ETBR(jb);
    m.ESR(jw) += m.ESBR(jb);
  }
}

// CMBRS: the mass the branch holds; CMBRT: grows by the sources of the step
// in the cells the branch holds.
void MassBalance(Model& m, Int jw, Int kt) {
  for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
    m.CURRENT_BRANCH = jb;
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.CURRENT_CONSTITUENT = jc;
      m.CMBRS(jc, jb) = 0.0;
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        m.CURRENT_SEGMENT = i;
        AddColumnContent(m, kt, i, m.SURFACE_LAYER_AREA_NEW, m.CMBRS(jc, jb),
                         [&](Int k) { return m.C_NEW(k, i, jc); });
        // CMBRT is never reset here: a net source of 2 g/s over a DLT of 30 s adds 60 g to what
        // earlier steps left.
        m.CMBRT(jc, jb) += ColumnSourceRate(m, kt, i, jc) * m.DLT;
      }
    }
  }
}

}  // namespace

void ComputeBalances(Model& m) {
  CurrentDownstreamHeads(m);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // Cleared for every waterbody, so one with its volume balance off reports zero totals.
    m.VOLSR(jw) = 0.0;
    m.VOLTR(jw) = 0.0;
  }
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int kt = m.KT(jw);
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_SURFACE_LAYER = kt;
    if (m.VOLUME_BALANCE(jw)) VolumeBalance(m, jw);
    if (m.ENERGY_BALANCE(jw)) EnergyBalance(m, jw, kt);
    if (m.MASS_BALANCE(jw)) MassBalance(m, jw, kt);
  }
}

}  // namespace rv
