/*
 * Builds a complete model in memory, without input files, and measures what its cells hold.
 * MakeStepModel turns the counts of the spec into array sizes, has the storage created, then fills
 * a grid at rest whose current and new surface levels agree. Tests set flows and fields on the
 * returned model, run a step and compare ModelContent before and after. ModelContent weights its
 * field with NewCellVolume, so both follow the model's present surface layer and upstream segment.
 */
#include "constituent_fixture.h"

#include "model/dimensions.h"
#include "model/run_model.h"
#include "transport/transport.h"

namespace rv::test {

std::unique_ptr<Model> MakeStepModel(const StepSpec& spec) {
  auto model = std::make_unique<Model>();
  Model& m = *model;
  const Int per = spec.segments + 2;
  // The counts must be set before DeriveCounts and CreateModelStorage.
  m.WATERBODY_COUNT = spec.waterbodies;
  m.BRANCH_COUNT = spec.waterbodies;
  m.SEGMENT_COUNT = per * spec.waterbodies;
  // One row stays free above the first surface layer and one below the deepest bed: two
  // waterbodies of 3 layers use rows 2 to 4 and 3 to 5 of 6.
  m.LAYER_COUNT = spec.layers + 1 + spec.waterbodies;
  m.TRIBUTARY_COUNT = spec.tributaries;
  m.WITHDRAWAL_COUNT = spec.withdrawals;
  m.GENERIC_CONSTITUENT_COUNT = spec.generic;
  m.SUSPENDED_SOLIDS_COUNT = spec.suspended_solids;
  m.ALGAL_GROUP_COUNT = spec.algae;
  m.EPIPHYTON_GROUP_COUNT = spec.epiphyton;
  m.CBOD_GROUP_COUNT = spec.cbod;
  m.DATE_LIST_CAPACITY = 1;
  DeriveCounts(m);
  CreateModelStorage(m);

  const Int nl = m.LAYER_COUNT;
  m.DLT = 60.0;
  m.VOLUMETRIC_HEAT_CAPACITY = 4186000.0;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    const Int jb = jw;
    const Int kt = jw + 1;
    m.KT(jw) = kt;
    m.WATERBODY_FIRST_BRANCH(jw) = jb;
    m.WATERBODY_LAST_BRANCH(jw) = jb;
    m.VERTICAL_TRANSPORT_WEIGHT(jw) = 0.55;
    for (Int k = 1; k <= nl; ++k) m.LAYER_HEIGHT(k, jw) = 1.0 + 0.1 * k;
    for (Int k = 1; k <= nl; ++k) {
      m.LAYER_CENTRE_SPACING(k, jw) =
          0.5 * (m.LAYER_HEIGHT(k, jw) + (k < nl ? m.LAYER_HEIGHT(k + 1, jw) : 0.0));
    }
    // With 3 active segments per branch, branch 1 gets segments 2 to 4 and branch 2 gets 7 to 9;
    // 1, 5, 6 and 10 are boundary columns.
    const Int first = (jw - 1) * per + 2;
    const Int last = first + spec.segments - 1;
    m.BRANCH_UPSTREAM_SEGMENT(jb) = first;
    m.BRANCH_DOWNSTREAM_SEGMENT(jb) = last;
    m.CUS(jb) = first;
    m.BRANCH_CURRENT_DOWNSTREAM_HEAD_SEGMENT(jb) = 0;
    m.COS_BRANCH_SLOPE(jb) = 1.0;
    for (Int i = first - 1; i <= last + 1; ++i) {
      const Int n = i - first;
      // The remainder scatters the lengths without a random generator: n = 0, 1, 2 gives 90, 116,
      // 142.
      m.SEGMENT_LENGTH(i) = 90.0 + 13.0 * ((n * 7) % 5);
      m.K_BOTTOM(i) = kt + spec.layers - 1;
      m.K_TOP_SEGMENT(i) = kt;
      Real el = 100.0;
      for (Int k = 1; k <= nl; ++k) {
        const bool active = k >= kt && k <= m.K_BOTTOM(i);
        m.WIDTH(k, i) = active ? 14.0 - 2.0 * (k - kt) + 0.5 * ((n * 3) % 4) : 0.0;
        m.EL_LAYER_TOP(k, i) = el;
        el -= m.LAYER_HEIGHT(k, jw);
        m.CELL_AREA(k, i) = m.WIDTH(k, i) * m.LAYER_HEIGHT(k, jw);
        m.CELL_VOLUME(k, i) = m.CELL_AREA(k, i) * m.SEGMENT_LENGTH(i);
      }
      // Needs the widths of the whole column, hence a second loop. Below the bed the width is 0,
      // so the bottom layer gets half its own.
      for (Int k = 1; k <= nl; ++k) {
        m.WIDTH_LAYER_BOTTOM(k, i) = 0.5 * (m.WIDTH(k, i) + (k < nl ? m.WIDTH(k + 1, i) : 0.0));
      }
      m.SINGLE_LAYER_SEGMENT(i) = m.K_BOTTOM(i) == kt;
      m.Z(i) = 0.0;
      m.SURFACE_LAYER_THICKNESS(i) = m.LAYER_HEIGHT(kt, jw);
      m.SURFACE_LAYER_THICKNESS_NEW(i) = m.LAYER_HEIGHT(kt, jw);
      m.SURFACE_LAYER_AREA(i) = m.CELL_AREA(kt, i);
      m.SURFACE_LAYER_AREA_NEW(i) = m.CELL_AREA(kt, i);
      m.SURFACE_LAYER_VOLUME(i) = m.CELL_VOLUME(kt, i);
      m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (m.LAYER_HEIGHT(kt, jw) + m.LAYER_HEIGHT(kt + 1, jw));
    }
    // Face values average a column with its right neighbour, so every column must be filled first;
    // the last one pairs with itself.
    for (Int i = first - 1; i <= last + 1; ++i) {
      m.SEGMENT_CENTRE_SPACING(i) = 0.5 * (m.SEGMENT_LENGTH(i) + m.SEGMENT_LENGTH(i < last + 1 ? i + 1 : i));
      const Int next = i < last + 1 ? i + 1 : i;
      for (Int k = 1; k <= nl; ++k) m.BHR(k, i) = 0.5 * (m.CELL_AREA(k, i) + m.CELL_AREA(k, next));
      m.BHRKT1(i) = 0.5 * (m.SURFACE_LAYER_AREA(i) + m.SURFACE_LAYER_AREA(next));
    }
  }
  InterpolationMultipliers(m);
  return model;
}

Int FirstSegment(const Model& m, Int jb) { return m.CUS(jb); }
Int LastSegment(const Model& m, Int jb) { return m.BRANCH_DOWNSTREAM_SEGMENT(jb); }

Real NewCellVolume(const Model& m, Int jw, Int k, Int i) {
  const Int kt = m.KT(jw);
  return k == kt ? m.SURFACE_LAYER_AREA_NEW(i) * m.SEGMENT_LENGTH(i) : m.CELL_VOLUME(k, i);
}

Real ModelContent(const Model& m, const Indexed<Real, 2>& field) {
  Real sum = 0.0;
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      for (Int i = m.CUS(jb); i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb); ++i) {
        // Boundary columns and segments upstream of CUS do not count.
        for (Int k = m.KT(jw); k <= m.K_BOTTOM(i); ++k) sum += field(k, i) * NewCellVolume(m, jw, k, i);
      }
    }
  }
  return sum;
}

}  // namespace rv::test
