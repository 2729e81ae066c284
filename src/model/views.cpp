/*
 * Connects named views to slices of the larger state arrays, so that code can use one field by
 * name while the data stays in the parent array. Two kinds of constant table drive the work: in
 * the first an entry's position gives its slice number, in the second an entry names the index
 * variables that hold its slice or range. SetArrayViews walks both kinds and aims the views
 * through pointers to members, so it needs the parent arrays created and the constituent indices
 * set beforehand. No concentration or rate is computed or copied here.
 */
#include "model/views.h"

#include <cstddef>
#include <cstdint>

#include "model/model.h"
#include "model/storage.h"

namespace rv {

namespace {

using Grid = View<Real, 2> ArrayViews::*;
using Group = View<Real, 3> ArrayViews::*;
using Index = Int Dimensions::*;

// Views of one slice each, in the order of their parent's last index.
constexpr View<Int, 1> ArrayViews::* kChannelViews[] = {
    &ArrayViews::SNAPSHOT_UNIT,
    &ArrayViews::PROFILE_UNIT,
    &ArrayViews::VECTOR_UNIT,
    &ArrayViews::CONTOUR_UNIT,
    &ArrayViews::SPREADSHEET_UNIT,
    &ArrayViews::FLUX_UNIT};

// Position is meaning in this table: U stands second and so gets slice 2 of HYDRO_FIELD.
// Inserting, removing or swapping an entry silently moves the later names to other fields, because
// the view types are all alike and the compiler can't notice.
constexpr Grid kHydroViews[] = {
    &ArrayViews::VIOLATION_COUNT,
    &ArrayViews::U,
    &ArrayViews::W,
    &ArrayViews::T_CURRENT,
    &ArrayViews::RHO,
    &ArrayViews::AZ,
    &ArrayViews::VERTICAL_SHEAR_SQUARED,
    &ArrayViews::INTERFACE_SHEAR_STRESS,
    &ArrayViews::BOUNDARY_FRICTION,
    &ArrayViews::HORIZONTAL_MOMENTUM_ADVECTION,
    &ArrayViews::HORIZONTAL_MOMENTUM_DISPERSION,
    &ArrayViews::HORIZONTAL_PRESSURE_GRADIENT,
    &ArrayViews::VERTICAL_MOMENTUM_ADVECTION,
    &ArrayViews::HORIZONTAL_PRESSURE_GRADIENT_NEW,
    &ArrayViews::BOTTOM_SLOPE_GRAVITY};

// The order must match the flux numbers noted beside the members in views.h. KF_NH4_NITRIFICATION,
// for example, is the 16th entry and gets slice 16 of KINETIC_FLUX.
constexpr Grid kFluxViews[] = {
    &ArrayViews::KF_TISS_SETTLING_IN,
    &ArrayViews::KF_TISS_SETTLING_OUT,
    &ArrayViews::KF_PO4_ALGAL_RESPIRATION,
    &ArrayViews::KF_PO4_ALGAL_GROWTH,
    &ArrayViews::KF_PO4_ALGAL_NET,
    &ArrayViews::KF_PO4_EPIPHYTON_RESPIRATION,
    &ArrayViews::KF_PO4_EPIPHYTON_GROWTH,
    &ArrayViews::KF_PO4_EPIPHYTON_NET,
    &ArrayViews::KF_PO4_POM_DECAY,
    &ArrayViews::KF_PO4_DOM_DECAY,
    &ArrayViews::KF_PO4_OM_DECAY,
    &ArrayViews::KF_PO4_SEDIMENT_DECAY,
    &ArrayViews::KF_PO4_SOD_RELEASE,
    &ArrayViews::KF_PO4_NET_SETTLING,
    &ArrayViews::KF_PO4_ZOOPLANKTON_RESPIRATION,
    &ArrayViews::KF_NH4_NITRIFICATION,
    &ArrayViews::KF_NH4_ALGAL_RESPIRATION,
    &ArrayViews::KF_NH4_ALGAL_GROWTH,
    &ArrayViews::KF_NH4_ALGAL_NET,
    &ArrayViews::KF_NH4_EPIPHYTON_RESPIRATION,
    &ArrayViews::KF_NH4_EPIPHYTON_GROWTH,
    &ArrayViews::KF_NH4_EPIPHYTON_NET,
    &ArrayViews::KF_NH4_POM_DECAY,
    &ArrayViews::KF_NH4_DOM_DECAY,
    &ArrayViews::KF_NH4_OM_DECAY,
    &ArrayViews::KF_NH4_SEDIMENT_DECAY,
    &ArrayViews::KF_NH4_SOD_RELEASE,
    &ArrayViews::KF_NH4_ZOOPLANKTON_RESPIRATION,
    &ArrayViews::KF_NO3_DENITRIFICATION,
    &ArrayViews::KF_NO3_ALGAL_GROWTH,
    &ArrayViews::KF_NO3_EPIPHYTON_GROWTH,
    &ArrayViews::KF_NO3_SEDIMENT_UPTAKE,
    &ArrayViews::KF_DSI_ALGAL_GROWTH,
    &ArrayViews::KF_DSI_EPIPHYTON_GROWTH,
    &ArrayViews::KF_DSI_PBSI_DECAY,
    &ArrayViews::KF_DSI_SEDIMENT_DECAY,
    &ArrayViews::KF_DSI_SOD_RELEASE,
    &ArrayViews::KF_DSI_NET_SETTLING,
    &ArrayViews::KF_PBSI_ALGAL_MORTALITY,
    &ArrayViews::KF_PBSI_NET_SETTLING,
    &ArrayViews::KF_PBSI_DECAY,
    &ArrayViews::KF_FE_NET_SETTLING,
    &ArrayViews::KF_FE_SEDIMENT_RELEASE,
    &ArrayViews::KF_LDOM_DECAY,
    &ArrayViews::KF_LDOM_DECAY_TO_RDOM,
    &ArrayViews::KF_RDOM_DECAY,
    &ArrayViews::KF_LDOM_ALGAL_MORTALITY,
    &ArrayViews::KF_LDOM_EPIPHYTON_MORTALITY,
    &ArrayViews::KF_LPOM_DECAY,
    &ArrayViews::KF_LPOM_DECAY_TO_RPOM,
    &ArrayViews::KF_RPOM_DECAY,
    &ArrayViews::KF_LPOM_ALGAL_PRODUCTION,
    &ArrayViews::KF_LPOM_EPIPHYTON_PRODUCTION,
    &ArrayViews::KF_LPOM_NET_SETTLING,
    &ArrayViews::KF_RPOM_NET_SETTLING,
    &ArrayViews::KF_LPOM_ZOOP_GRAZING_MORTALITY,
    &ArrayViews::KF_CBOD_DECAY,
    &ArrayViews::KF_DO_ALGAL_PRODUCTION,
    &ArrayViews::KF_DO_EPIPHYTON_PRODUCTION,
    &ArrayViews::KF_DO_ALGAL_RESPIRATION,
    &ArrayViews::KF_DO_EPIPHYTON_RESPIRATION,
    &ArrayViews::KF_DO_ZOOPLANKTON_RESPIRATION,
    &ArrayViews::KF_DO_POM_DECAY,
    &ArrayViews::KF_DO_DOM_DECAY,
    &ArrayViews::KF_DO_OM_DECAY,
    &ArrayViews::KF_DO_NITRIFICATION,
    &ArrayViews::KF_DO_CBOD_UPTAKE,
    &ArrayViews::KF_DO_REAERATION,
    &ArrayViews::KF_DO_SEDIMENT_UPTAKE,
    &ArrayViews::KF_DO_SOD_UPTAKE,
    &ArrayViews::KF_TIC_ALGAL_UPTAKE,
    &ArrayViews::KF_TIC_EPIPHYTON_UPTAKE,
    &ArrayViews::KF_TIC_ZOOPLANKTON_RESPIRATION,
    &ArrayViews::KF_SEDIMENT_DECAY,
    &ArrayViews::KF_SEDIMENT_ALGAL_SETTLING,
    &ArrayViews::KF_SEDIMENT_LPOM_SETTLING,
    &ArrayViews::KF_SEDIMENT_NET_SETTLING,
    &ArrayViews::KF_SOD_DECAY,
    &ArrayViews::KF_SEDIMENT_ZOOP_SETTLING};

// The entries with only a number in their name hold their places in the sequence. Without
// DERIVED_QUANTITY_13, CHLOROPHYLL_A would move from slice 14 to slice 13, and the entries after
// it would shift too.
constexpr Grid kDerivedViews[] = {
    &ArrayViews::DISSOLVED_ORGANIC_CARBON,
    &ArrayViews::PARTICULATE_ORGANIC_CARBON,
    &ArrayViews::TOTAL_ORGANIC_CARBON,
    &ArrayViews::DISSOLVED_ORGANIC_NITROGEN,
    &ArrayViews::PARTICULATE_ORGANIC_NITROGEN,
    &ArrayViews::TOTAL_ORGANIC_NITROGEN,
    &ArrayViews::TOTAL_KJELDAHL_NITROGEN,
    &ArrayViews::TOTAL_NITROGEN,
    &ArrayViews::DISSOLVED_ORGANIC_PHOSPHORUS,
    &ArrayViews::PARTICULATE_ORGANIC_PHOSPHORUS,
    &ArrayViews::TOTAL_ORGANIC_PHOSPHORUS,
    &ArrayViews::TOTAL_PHOSPHORUS,
    &ArrayViews::DERIVED_QUANTITY_13,
    &ArrayViews::CHLOROPHYLL_A,
    &ArrayViews::DERIVED_QUANTITY_15,
    &ArrayViews::DO_PERCENT_SATURATION,
    &ArrayViews::TOTAL_SUSPENDED_SOLIDS,
    &ArrayViews::INORGANIC_SUSPENDED_SOLIDS,
    &ArrayViews::DERIVED_QUANTITY_19,
    &ArrayViews::PH,
    &ArrayViews::CO2,
    &ArrayViews::HCO3,
    &ArrayViews::CO3};

// These views keep three indices, the last being the algal group, so ALGAL_RATE has a fourth index
// that selects the kind of rate.
constexpr Group kAlgalRateViews[] = {
    &ArrayViews::ALGAL_GROWTH,
    &ArrayViews::ALGAL_RESPIRATION,
    &ArrayViews::ALGAL_EXCRETION,
    &ArrayViews::ALGAL_MORTALITY,
    &ArrayViews::ALGAL_SETTLING_IN,
    &ArrayViews::ALGAL_SETTLING_OUT};

// Five kinds against six for algae: position 5 is the density loss here but settling in for algae,
// so a kind number can't be carried from one table to the other.
constexpr Group kEpiphytonRateViews[] = {
    &ArrayViews::EPIPHYTON_GROWTH,
    &ArrayViews::EPIPHYTON_RESPIRATION,
    &ArrayViews::EPIPHYTON_EXCRETION,
    &ArrayViews::EPIPHYTON_MORTALITY,
    &ArrayViews::EPIPHYTON_DENSITY_LOSS};

// Zooplankton rates have no group index, hence the two-index view type.
constexpr Grid kZooplanktonRateViews[] = {
    &ArrayViews::ZOOPLANKTON_GRAZING,
    &ArrayViews::ZOOPLANKTON_RESPIRATION,
    &ArrayViews::ZOOPLANKTON_MORTALITY,
    &ArrayViews::ZOOPLANKTON_SETTLING};

// Single-constituent views of C_CURRENT and C_KINETIC_SOURCE_SINK with the
// index that selects their slice (dissolved solids is always index 1).
struct ConstituentView {
  Grid concentration;
  Grid source_sink;  // nullptr: no source/sink view
  // Points to the member of Dimensions that holds the index, not to a number, so the table can be
  // constexpr although the index value is read only when the views are set.
  Index index;
};
// Unlike the tables above, the order of entries is free, since each one carries its own index.
// What must agree is the three members within a row.
constexpr ConstituentView kConstituentViews[] = {
    {&ArrayViews::PO4, &ArrayViews::PO4_SOURCE_SINK, &Dimensions::PO4_INDEX},
    {&ArrayViews::NH4, &ArrayViews::NH4_SOURCE_SINK, &Dimensions::NH4_INDEX},
    {&ArrayViews::NO3, &ArrayViews::NO3_SOURCE_SINK, &Dimensions::NO3_INDEX},
    {&ArrayViews::DSI, &ArrayViews::DSI_SOURCE_SINK, &Dimensions::DSI_INDEX},
    {&ArrayViews::PBSI, &ArrayViews::PBSI_SOURCE_SINK, &Dimensions::PBSI_INDEX},
    {&ArrayViews::FE, &ArrayViews::FE_SOURCE_SINK, &Dimensions::FE_INDEX},
    {&ArrayViews::LDOM, &ArrayViews::LDOM_SOURCE_SINK, &Dimensions::LDOM_INDEX},
    {&ArrayViews::RDOM, &ArrayViews::RDOM_SOURCE_SINK, &Dimensions::RDOM_INDEX},
    {&ArrayViews::LPOM, &ArrayViews::LPOM_SOURCE_SINK, &Dimensions::LPOM_INDEX},
    {&ArrayViews::RPOM, &ArrayViews::RPOM_SOURCE_SINK, &Dimensions::RPOM_INDEX},
    {&ArrayViews::DO, &ArrayViews::DO_SOURCE_SINK, &Dimensions::DO_INDEX},
    {&ArrayViews::TIC, &ArrayViews::TIC_SOURCE_SINK, &Dimensions::TIC_INDEX},
    {&ArrayViews::ALKALINITY, nullptr, &Dimensions::ALKALINITY_INDEX},
    {&ArrayViews::ZOOPLANKTON, &ArrayViews::ZOOPLANKTON_SOURCE_SINK, &Dimensions::ZOOPLANKTON_INDEX}};

// Group views: the constituent index range of each group.
struct GroupView {
  Group concentration;
  Group source_sink;
  // Both ends belong to the group: first 5 and last 7 describe the three constituents 5, 6 and 7.
  Index first;
  Index last;
};
// One range serves both parents, so member n of a concentration view and member n of its
// source/sink view are the same constituent.
constexpr GroupView kGroupViews[] = {
    {&ArrayViews::SUSPENDED_SOLIDS, &ArrayViews::SUSPENDED_SOLIDS_SOURCE_SINK,
     &Dimensions::SS_FIRST_INDEX, &Dimensions::SS_LAST_INDEX},
    {&ArrayViews::CBOD, &ArrayViews::CBOD_SOURCE_SINK, &Dimensions::CBOD_FIRST_INDEX,
     &Dimensions::CBOD_LAST_INDEX},
    {&ArrayViews::ALGAE, &ArrayViews::ALGAE_SOURCE_SINK, &Dimensions::ALGAE_FIRST_INDEX,
     &Dimensions::ALGAE_LAST_INDEX}};

// Aims each view of the table at the slice of the parent's last index that
// matches its position (first entry: slice 1).
template <class T, int N, std::size_t K>
void AimSlices(Model& m, View<T, N> ArrayViews::* const (&views)[K], Indexed<T, N + 1>& parent) {
  // Table positions count from 0 and slices from 1, hence the added 1: k = 0 gives slice 1 and k =
  // 14, the end of the hydrodynamic table, gives slice 15. The loop length comes from the table
  // and not from the parent, so the parent's last index must reach at least K.
  for (std::size_t k = 0; k < K; ++k) {
    (m.*views[k]).Aim(parent.Slice(static_cast<std::int64_t>(k) + 1));
  }
}

}  // namespace

// Applies the member pointers of ArrayViews and Dimensions directly to the model, which works
// because Model inherits from both. The index values are read once here; changing one afterwards
// leaves its view on the old slice.
void SetArrayViews(Model& m) {
  AimSlices(m, kChannelViews, m.OUTPUT_UNIT_TABLE);
  AimSlices(m, kHydroViews, m.HYDRO_FIELD);
  AimSlices(m, kFluxViews, m.KINETIC_FLUX);
  AimSlices(m, kDerivedViews, m.DERIVED_QUANTITY);
  AimSlices(m, kAlgalRateViews, m.ALGAL_RATE);
  AimSlices(m, kEpiphytonRateViews, m.EPIPHYTON_RATE);
  AimSlices(m, kZooplanktonRateViews, m.ZOOPLANKTON_RATE);

  // Dissolved solids has a fixed index and no source/sink view, so it is set by hand and not
  // through the table.
  m.DISSOLVED_SOLIDS.Aim(m.C_CURRENT.Slice(1));
  for (const ConstituentView& v : kConstituentViews) {
    const Int jc = m.*v.index;
    (m.*v.concentration).Aim(m.C_CURRENT.Slice(jc));
    // Alkalinity has a null entry here. Applying a null member pointer is undefined behaviour, so
    // the test must come before the access.
    if (v.source_sink != nullptr) (m.*v.source_sink).Aim(m.C_KINETIC_SOURCE_SINK.Slice(jc));
  }
  // Generic constituents occupy indices 2 .. GENERIC_LAST_INDEX.
  const Int generic = m.GENERIC_LAST_INDEX - 1;
  // The second argument is a count, not an end index. With GENERIC_LAST_INDEX = 4 the count is 3
  // and the view covers constituents 2, 3 and 4; with 1 the count is 0 and the view is empty.
  m.GENERIC_CONSTITUENTS.Aim(m.C_CURRENT.Range(2, generic));
  m.GENERIC_SOURCE_SINK.Aim(m.C_KINETIC_SOURCE_SINK.Range(2, generic));
  for (const GroupView& v : kGroupViews) {
    const Int first = m.*v.first;
    // The added 1 counts both ends: 5 to 7 gives 7 - 5 + 1 = 3. A group whose last index is one
    // below its first gives 0, an empty view.
    const Int count = m.*v.last - first + 1;  // Range takes max(0, count)
    (m.*v.concentration).Aim(m.C_CURRENT.Range(first, count));
    (m.*v.source_sink).Aim(m.C_KINETIC_SOURCE_SINK.Range(first, count));
  }
}

}  // namespace rv
