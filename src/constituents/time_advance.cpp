// The end of an accepted step: the new time level becomes the current one,
// and the model clock moves on.
#include <algorithm>
#include <cmath>

#include "constituents/constituents.h"
#include "constituents/day_rules.h"
#include "model/model.h"
#include "platform/format.h"
#include "report/calendar.h"

namespace rv {

bool IsWinterDay(Real day_of_year) {
  return std::trunc(day_of_year) > 300.0;
}

bool KineticsDueAfter(const Model& m) {
  return m.NIT % m.KINETICS_UPDATE_INTERVAL == 0;
}

namespace {

// The volumes, heat and constituent mass that passed the internal-head end
// of a branch in the step, from the fluxes of the step (m3/s, deg C m3/s,
// g/s), layers KT .. `bottom`.
void HeadVolumes(Model& m, Int jb, Int kt, Int bottom, const Array<Real, 2>& q,
                 const Array<Real, 2>& t_flux, const Array<Real, 3>& c_flux,
                 Array<Real, 2>& volume, Array<Real, 2>& t_volume, Array<Real, 3>& c_volume) {
  for (Int k = kt; k <= bottom; ++k) {
    volume(k, jb) = q(k, jb) * m.DLT;
    t_volume(k, jb) = t_flux(k, jb) * m.DLT;
  }
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    for (Int k = kt; k <= bottom; ++k) c_volume(k, jc, jb) = c_flux(k, jc, jb) * m.DLT;
  }
}

void UpdateBranch(Model& m, Int jw, Int jb) {
  const Int kt = m.KT(jw);
  const Int iu = m.CUS(jb);
  const Int id = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
  for (Int i = iu - 1; i <= id + 1; ++i) {
    m.ELWS(i) = m.EL_LAYER_TOP(kt, i) - m.Z(i) * m.COS_BRANCH_SLOPE(jb);
    m.SURFACE_LAYER_CENTRE_SPACING(i) =
        0.5 * (m.SURFACE_LAYER_THICKNESS(i) + m.LAYER_HEIGHT(kt + 1, jw));
    m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE(i) =
        i <= id ? 0.5 * (m.SURFACE_LAYER_THICKNESS_NEW(i) + m.SURFACE_LAYER_THICKNESS_NEW(i + 1))
                : m.SURFACE_LAYER_THICKNESS_NEW(i);
  }
  CopyWhole(m.SURFACE_LAYER_CENTRE_SPACING, m.SURFACE_LAYER_CENTRE_SPACING_SAVED);
  CopyWhole(m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE,
            m.SURFACE_LAYER_THICKNESS_DOWNSTREAM_FACE_SAVED);

  if (m.UPSTREAM_INTERNAL_HEAD(jb)) {
    HeadVolumes(m, jb, kt, m.K_BOTTOM(iu - 1), m.Q_UPSTREAM_HEAD, m.T_FLUX_UPSTREAM_HEAD,
                m.C_FLUX_UPSTREAM_HEAD, m.VOLUME_UPSTREAM_HEAD, m.T_VOLUME_UPSTREAM_HEAD,
                m.C_VOLUME_UPSTREAM_HEAD);
  }
  if (m.DOWNSTREAM_INTERNAL_HEAD(jb)) {
    HeadVolumes(m, jb, kt, m.K_BOTTOM(id + 1), m.Q_DOWNSTREAM_HEAD, m.T_FLUX_DOWNSTREAM_HEAD,
                m.C_FLUX_DOWNSTREAM_HEAD, m.VOLUME_DOWNSTREAM_HEAD, m.T_VOLUME_DOWNSTREAM_HEAD,
                m.C_VOLUME_DOWNSTREAM_HEAD);
  }

  // The transport input of the next step keeps negative values; the current
  // level that kinetics, density and outputs read is clipped at 0.  Each
  // constituent's cells are walked column by column, in storage order; the
  // zooplankton's current level is set after every constituent's, so that it
  // holds the floor at the oxygen limit whether zooplankton is active or not.
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    View<Real, 2> c_old = m.C_OLD.Slice(jc);
    View<Real, 2> c_current = m.C_CURRENT.Slice(jc);
    View<Real, 2> source = m.C_BOUNDARY_SOURCE_SINK.Slice(jc);
    const View<Real, 2> c_new = m.C_NEW.Slice(jc);
    for (Int i = iu - 1; i <= id + 1; ++i) {
      const Int kb = m.K_BOTTOM(i);
      for (Int k = kt; k <= kb; ++k) {
        const Real c = c_new(k, i);
        c_old(k, i) = c;
        c_current(k, i) = c < 0.0 ? 0.0 : c;
        source(k, i) = 0.0;
      }
    }
  }
  const Int zoo = m.ZOOPLANKTON_INDEX;
  for (Int i = iu - 1; i <= id + 1; ++i) {
    for (Int k = kt; k <= m.K_BOTTOM(i); ++k) {
      m.C_CURRENT(k, i, zoo) = std::max(m.C_NEW(k, i, zoo), m.ZOOPLANKTON_DO_LIMIT);
    }
  }
}

}  // namespace

void UpdateOldLevel(Model& m) {
  m.Q_SOURCE_SINK.Fill(0.0);
  m.T_SOURCE_SINK.Fill(0.0);
  // The copies from which a rejected next step starts again.
  CopyWhole(m.Z, m.Z_SAVED);
  CopyWhole(m.U, m.U_SAVED);
  CopyWhole(m.W, m.W_SAVED);
  CopyWhole(m.T2, m.T_CURRENT);
  CopyWhole(m.AZ, m.AZ_SAVED);
  CopyWhole(m.K_TOP_SEGMENT, m.K_TOP_SEGMENT_SAVED);
  CopyWhole(m.SURFACE_LAYER_WIDTH, m.SURFACE_LAYER_WIDTH_SAVED);
  CopyWhole(m.SURFACE_LAYER_THICKNESS_NEW, m.SURFACE_LAYER_THICKNESS);
  CopyWhole(m.SURFACE_LAYER_AREA_NEW, m.SURFACE_LAYER_AREA);
  CopyWhole(m.BHRKT1, m.BHRKT1_PREVIOUS);

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      UpdateBranch(m, jw, jb);
    }
    const Int jb1 = m.WATERBODY_FIRST_BRANCH(jw);
    const Int id1 = m.BRANCH_DOWNSTREAM_SEGMENT(jb1);
    m.ELKT(jw) = m.EL_LAYER_TOP(m.KT(jw), id1) - m.Z(id1) * m.COS_BRANCH_SLOPE(jb1);
  }
}

void AdvanceTime(Model& m) {
  const Real taken = m.DLT;  // the step just taken, s
  m.NIT += 1;
  m.MODEL_TIME_SECONDS += taken;
  for (Real& seconds : m.FLUX_SUM_TIME) seconds += taken;

  m.JDAY = m.MODEL_TIME_SECONDS * 1.1574074074074073e-05;  // the real nearest to 1/86400
  m.ELTMJD = m.JDAY - m.RUN_START_DAY;
  m.END_OF_RUN = m.JDAY >= m.RUN_END_DAY;

  // The next step grows by at most a tenth over the last step the input cap
  // did not shorten, and never falls below the minimum step.
  const Real fraction = m.DLT_INTERVAL_FRACTION(m.DLT_LIST_INDEX);
  const Real candidate =
      std::min(1.1 * m.DLT_UNCAPPED, std::max(m.DLT_LOWER_LIMIT, m.DLT_STABLE * fraction));
  m.DLTAV = (m.MODEL_TIME_SECONDS - m.RUN_START_DAY * 86400.0) / m.NIT;
  // The smallest step of the run: it only ever shrinks.
  if (m.MINDLT > candidate) {
    m.MINDLT = candidate;
    m.JDMIN = m.JDAY;
  }

  // At most one interval further per step, and never past the last listed one.
  if (m.DLT_LIST_INDEX < m.DLT_LIST_COUNT &&
      m.JDAY >= m.DLT_INTERVAL_START(m.DLT_LIST_INDEX + 1)) {
    m.DLT_LIST_INDEX += 1;
  }
  const Real dmax = m.DLT_INTERVAL_MAX(m.DLT_LIST_INDEX);
  const Real next = candidate > dmax ? dmax : candidate;
  m.DLT_STABLE = dmax / m.DLT_INTERVAL_FRACTION(m.DLT_LIST_INDEX);

  // Every whole day the step reached counts, however long the step.  A day
  // beyond the range of whole days is left to the finite-state guard.
  const Real whole = std::trunc(m.JDAY);
  if (whole >= m.NEXT_WHOLE_DAY && whole < 2.0e9) {
    const Int passed = static_cast<Int>(whole) - m.NEXT_WHOLE_DAY + 1;
    m.JDAY_INTEGER += passed;
    m.NEXT_WHOLE_DAY += passed;
  }
  m.DLT = next;

  // The winter flag reads the day of the year, so it follows the calendar
  // date (which rolls the counter over into the next year).
  GregorianDate(m);
  m.DAY_TEXT = FormatInt(m.DAY_OF_MONTH, 3);
  m.WINTER_FLAG = IsWinterDay(m.JDAY_INTEGER);

  if (m.CONSTITUENTS_ACTIVE) m.KINETICS_DUE = KineticsDueAfter(m);
}

}  // namespace rv
