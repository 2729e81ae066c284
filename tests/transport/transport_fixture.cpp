/*
 * Builds a one-branch model in memory and runs single transport passes on it. Construction sizes
 * and creates the arrays, fills the raw grid, then derives areas, spacings and interpolation
 * weights from it. A pass first selects the branch, because the transport routines take their
 * indices and operands from the model itself. Content sums taken before and after a pass let a
 * test check conservation.
 */
#include "transport_fixture.h"

#include "model/storage.h"
#include "transport/transport.h"

namespace rv::testing {

std::unique_ptr<Model> MakeBranchModel(const BranchSpec& spec) {
  auto mp = std::make_unique<Model>();
  Model& m = *mp;
  m.WATERBODY_COUNT = spec.waterbodies;
  m.BRANCH_COUNT = 1;
  m.SEGMENT_COUNT = spec.segments + 2;
  m.LAYER_COUNT = spec.layers + 2;
  DeriveCounts(m);
  CreateStateArrays(m);
  SetArrayViews(m);
  CreateWaterbodyTables(m);
  CreateBranchTables(m);
  CreateGridArrays(m);
  CreateStructureArrays(m);
  AllocateTransportArrays(m);

  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    // A later waterbody gets the range 2 to 1, so a loop over its branches runs zero times.
    m.WATERBODY_FIRST_BRANCH(jw) = jw == 1 ? 1 : 2;
    m.WATERBODY_LAST_BRANCH(jw) = 1;
    for (Int k = 1; k <= m.LAYER_COUNT; ++k) m.LAYER_HEIGHT(k, jw) = spec.height;
  }
  m.BRANCH_UPSTREAM_SEGMENT(1) = 2;
  m.BRANCH_DOWNSTREAM_SEGMENT(1) = spec.segments + 1;
  m.CUS(1) = 2;
  m.KT(1) = 2;
  m.DLT = 1.0;
  m.VERTICAL_TRANSPORT_WEIGHT(1) = 0.5;
  m.VOLUMETRIC_HEAT_CAPACITY = 4186000.0;
  for (Int i = 1; i <= m.SEGMENT_COUNT; ++i) {
    m.SEGMENT_LENGTH(i) = spec.length;
    m.K_BOTTOM(i) = spec.layers + 1;
    for (Int k = 2; k <= spec.layers + 1; ++k) m.WIDTH(k, i) = spec.width;
  }
  RefreshGeometry(m);
  return mp;
}

void RefreshGeometry(Model& m) {
  const Int imx = m.SEGMENT_COUNT;
  const Int kmx = m.LAYER_COUNT;
  const Int kt = m.KT(1);
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int k = 1; k <= kmx; ++k) {
      // The last layer has nothing below it and gets half its own height; heights of 0.8 and 1.5 m
      // give 1.15 m.
      m.LAYER_CENTRE_SPACING(k, jw) =
          0.5 * (m.LAYER_HEIGHT(k, jw) + (k < kmx ? m.LAYER_HEIGHT(k + 1, jw) : 0.0));
    }
  }
  for (Int i = 1; i <= imx; ++i) {
    m.SEGMENT_CENTRE_SPACING(i) = 0.5 * (m.SEGMENT_LENGTH(i) + m.SEGMENT_LENGTH(i < imx ? i + 1 : i));
    Real el = 100.0;  // elevation of the top of layer 1, m
    for (Int k = 1; k <= kmx; ++k) {
      m.EL_LAYER_TOP(k, i) = el;
      el -= m.LAYER_HEIGHT(k, 1);
      m.CELL_AREA(k, i) = m.WIDTH(k, i) * m.LAYER_HEIGHT(k, 1);
      m.WIDTH_LAYER_BOTTOM(k, i) = 0.5 * (m.WIDTH(k, i) + (k < kmx ? m.WIDTH(k + 1, i) : 0.0));
    }
    m.SINGLE_LAYER_SEGMENT(i) = m.K_BOTTOM(i) == kt;
    m.K_TOP_SEGMENT(i) = kt;
    m.Z(i) = 0.0;
    // The surface layer is reset to its full nominal height, so a test that wants a thinner one
    // must set it after this call.
    m.SURFACE_LAYER_THICKNESS_NEW(i) = m.LAYER_HEIGHT(kt, 1);
    m.SURFACE_LAYER_AREA(i) = m.CELL_AREA(kt, i);
    m.SURFACE_LAYER_AREA_NEW(i) = m.CELL_AREA(kt, i);
    m.SURFACE_LAYER_CENTRE_SPACING(i) = 0.5 * (m.LAYER_HEIGHT(kt, 1) + m.LAYER_HEIGHT(kt + 1, 1));
  }
  // This needs a second loop because each face averages segment i with i + 1, whose areas the loop
  // above fills one turn later. The last segment is paired with itself.
  for (Int i = 1; i <= imx; ++i) {
    const Int next = i < imx ? i + 1 : i;
    for (Int k = 1; k <= kmx; ++k) m.BHR(k, i) = 0.5 * (m.CELL_AREA(k, i) + m.CELL_AREA(k, next));
    m.BHRKT1(i) = 0.5 * (m.SURFACE_LAYER_AREA(i) + m.SURFACE_LAYER_AREA(next));
  }
  InterpolationMultipliers(m);
}

Real BranchContent(const Model& m, const Indexed<Real, 2>& field, bool old_surface) {
  const Int kt = m.KT(1);
  // A step may change the surface thickness, so the content before it needs the old area and the
  // content after it the new one.
  const Array<Real, 1>& surface = old_surface ? m.SURFACE_LAYER_AREA : m.SURFACE_LAYER_AREA_NEW;
  Real sum = 0.0;
  for (Int i = m.CUS(1); i <= m.BRANCH_DOWNSTREAM_SEGMENT(1); ++i) {
    sum += field(kt, i) * surface(i) * m.SEGMENT_LENGTH(i);
    for (Int k = kt + 1; k <= m.K_BOTTOM(i); ++k) sum += field(k, i) * m.CELL_AREA(k, i) * m.SEGMENT_LENGTH(i);
  }
  return sum;
}

void SelectBranch(Model& m, Int kt) {
  m.CURRENT_WATERBODY = 1;
  m.CURRENT_BRANCH = 1;
  m.CURRENT_SURFACE_LAYER = kt;
  m.CURRENT_UPSTREAM_SEGMENT = m.CUS(1);
  m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(1);
}

void TransportPass(Model& m, Indexed<Real, 2>& old_field, Indexed<Real, 2>& new_field,
                   Indexed<Real, 2>& source, Indexed<Real, 2>& kinetic, bool form_work) {
  SelectBranch(m, m.KT(1));
  TransportWork& t = m.transport;
  if (form_work) FormTransportStepWork(m);
  t.TRANSPORT_FIELD_OLD.Aim(old_field);
  TransportHorizontalTerms(m);
  TransportVerticalTerms(m);
  t.TRANSPORT_FIELD_NEW.Aim(new_field);
  t.TRANSPORT_BOUNDARY_SOURCE.Aim(source);
  t.TRANSPORT_KINETIC_SOURCE.Aim(kinetic);
  TransportExplicitUpdate(m);
  // The solve works in place: it takes the explicit result from the new field and overwrites it,
  // so it must come last.
  TransportTridiagonalSolve(m);
}

// QUICKEST has no flag of its own; it is selected by leaving both flags false.
void SetScheme(Model& m, Scheme s) {
  m.UPWIND(1) = s == Scheme::kUpwind;
  m.ULTIMATE(1) = s == Scheme::kUltimate;
  InterpolationMultipliers(m);
}

const char* SchemeName(Scheme s) {
  switch (s) {
    case Scheme::kUpwind: return "upwind";
    case Scheme::kQuickest: return "QUICKEST";
    case Scheme::kUltimate: return "ULTIMATE";
  }
  return "";
}

}  // namespace rv::testing
