// The heat and constituent step of an accepted time step: the heat pass with
// the boundary heat terms, the temperature transport, and (constituents on)
// the kinetics with the constituent boundary terms, the kinetic flux
// accumulation, the constituent transport and the derived quantities.
//
// The drivers own no numerical scheme: they set the shared current indices,
// aim the four transport operands and call the transport and kinetics
// entries in a fixed order.
#include "constituents/constituent_step.h"

#include "constituents/constituents.h"
#include "hydro/hydro.h"
#include "kinetics/kinetics.h"
#include "model/model.h"
#include "transport/transport.h"

namespace rv {

namespace {

// Current indices of branch jb of waterbody jw, surface layer KT(jw).
void SelectBranch(Model& m, Int jw, Int jb) {
  m.CURRENT_WATERBODY = jw;
  m.CURRENT_SURFACE_LAYER = m.KT(jw);
  m.CURRENT_BRANCH = jb;
  m.CURRENT_UPSTREAM_SEGMENT = m.CUS(jb);
  m.CURRENT_DOWNSTREAM_SEGMENT = m.BRANCH_DOWNSTREAM_SEGMENT(jb);
}

// Calls branch(jw, jb) for every branch of every waterbody with the current
// indices of that branch set.
template <class F>
void ForEachBranch(Model& m, F&& branch) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      SelectBranch(m, jw, jb);
      branch(jw, jb);
    }
  }
}

// One transport pass of the current branch: face terms from `old_field`,
// then the explicit update into `new_field` with the two sources, and the
// implicit vertical solve, all with the branch's step work.
void TransportPass(Model& m, Indexed<Real, 2>& old_field, Indexed<Real, 2>& new_field,
                   Indexed<Real, 2>& boundary_source, Indexed<Real, 2>& kinetic_source) {
  TransportWork& t = m.transport;
  t.TRANSPORT_FIELD_OLD.Aim(old_field);
  TransportHorizontalTerms(m);
  TransportVerticalTerms(m);
  t.TRANSPORT_FIELD_NEW.Aim(new_field);
  t.TRANSPORT_BOUNDARY_SOURCE.Aim(boundary_source);
  t.TRANSPORT_KINETIC_SOURCE.Aim(kinetic_source);
  TransportExplicitUpdate(m);
  TransportTridiagonalSolve(m);
}

// Kinetics of the current branch.  Epiphyton and sediment run every step;
// the other groups only on kinetics-update steps, after the pressure-altitude
// factor of the branch (which the oxygen saturation needs) has been set.
void BranchKinetics(Model& m, Int jw, Int jb) {
  for (Int je = 1; je <= m.EPIPHYTON_GROUP_COUNT; ++je) {
    if (m.EPIPHYTON_CALCULATION(jw, je)) KineticsEpiphyton(m, je);
  }
  if (m.SEDIMENT_CALCULATION(jw)) KineticsSediment(m);
  if (!m.KINETICS_DUE) return;

  m.PRESSURE_ALTITUDE_FACTOR =
      BranchPressureAltitudeFactor(m, m.KT(jw), jb, m.CUS(jb), m.BRANCH_DOWNSTREAM_SEGMENT(jb));
  if (m.KINETIC_RATES_ACTIVE) {
    TemperatureRateMultipliers(m);
    KineticRates(m);
  }
  for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
    const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
    m.CURRENT_CONSTITUENT = jc;
    if (jc == m.PO4_INDEX) KineticsPhosphate(m);
    if (jc == m.NH4_INDEX) KineticsAmmonium(m);
    if (jc == m.NO3_INDEX) KineticsNitrate(m);
    if (jc == m.DSI_INDEX) KineticsDissolvedSilica(m);
    if (jc == m.PBSI_INDEX) KineticsBiogenicSilica(m);
    if (jc == m.FE_INDEX) KineticsIron(m);
    if (jc == m.LDOM_INDEX) KineticsLabileDom(m);
    if (jc == m.RDOM_INDEX) KineticsRefractoryDom(m);
    if (jc == m.LPOM_INDEX) KineticsLabilePom(m);
    if (jc == m.RPOM_INDEX) KineticsRefractoryPom(m);
    if (jc == m.DO_INDEX) KineticsDissolvedOxygen(m);
    if (jc >= 2 && jc <= m.GENERIC_LAST_INDEX) {
      const Int jg = jc - 1;
      KineticsGenericConstituent(m, jg);
    }
    if (jc >= m.SS_FIRST_INDEX && jc <= m.SS_LAST_INDEX) {
      const Int js = jc - m.SS_FIRST_INDEX + 1;
      KineticsSuspendedSolids(m, js);
    }
    if (jc >= m.ALGAE_FIRST_INDEX && jc <= m.ALGAE_LAST_INDEX) {
      const Int ja = jc - m.ALGAE_FIRST_INDEX + 1;
      KineticsAlgae(m, ja);
    }
    if (jc >= m.CBOD_FIRST_INDEX && jc <= m.CBOD_LAST_INDEX) {
      const Int jd = jc - m.CBOD_FIRST_INDEX + 1;
      KineticsCbod(m, jd);
    }
    if (jc == m.ZOOPLANKTON_INDEX) KineticsZooplankton(m);
  }
  if (m.CARBONATE_CHEMISTRY(jw)) KineticsInorganicCarbon(m);
  if (m.CARBONATE_CHEMISTRY(jw)) PhCarbonateEquilibrium(m);
}

}  // namespace

void AllocateConstituentStepArrays(Model& m) {
  m.constituents.ZERO_KINETIC_SOURCE.Create(m.LAYER_COUNT, m.SEGMENT_COUNT);
}

void HeatStep(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_SURFACE_LAYER = m.KT(jw);
    SurfaceRadiation(m);
    for (Int jb = m.WATERBODY_FIRST_BRANCH(jw); jb <= m.WATERBODY_LAST_BRANCH(jw); ++jb) {
      SelectBranch(m, jw, jb);
      SurfaceHeatStep(m);
      // The surface terms may have moved the indices the boundary terms read.
      SelectBranch(m, jw, jb);
      HeatBoundaryTerms(m);
    }
  }
}

void TemperatureTransport(Model& m) {
  ForEachBranch(m, [&](Int, Int) {
    // The branch's transport work of this step, from the velocities,
    // diffusivities and surface layer the hydrodynamics of the step left,
    // the step length DLT and the geometry; none of these changes again
    // before the constituent passes of the step, which read the same work.
    FormTransportStepWork(m);
    TransportPass(m, m.T_CURRENT, m.T2, m.T_SOURCE_SINK, m.constituents.ZERO_KINETIC_SOURCE);
  });
}

void KineticsDispatch(Model& m) {
  ForEachBranch(m, [&](Int jw, Int jb) {
    BranchKinetics(m, jw, jb);
    SelectBranch(m, jw, jb);
    ConstituentBoundaryTerms(m);
  });
}

void ConstituentTransport(Model& m) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (!m.FLUX_ACCUMULATION(jw)) continue;
    m.CURRENT_WATERBODY = jw;
    m.CURRENT_SURFACE_LAYER = m.KT(jw);
    AccumulateKineticFluxes(m);
  }

  ForEachBranch(m, [&](Int, Int) {
    for (Int j = 1; j <= m.ACTIVE_CONSTITUENT_COUNT; ++j) {
      const Int jc = m.ACTIVE_CONSTITUENT_INDEX(j);
      m.CURRENT_CONSTITUENT = jc;
      View<Real, 2> old_field = m.C_OLD.Slice(jc);
      View<Real, 2> new_field = m.C_NEW.Slice(jc);
      View<Real, 2> boundary_source = m.C_BOUNDARY_SOURCE_SINK.Slice(jc);
      View<Real, 2> kinetic_source = m.C_KINETIC_SOURCE_SINK.Slice(jc);
      TransportPass(m, old_field, new_field, boundary_source, kinetic_source);
    }
  });

  if (m.DERIVED_CONSTITUENTS_ON) DerivedConstituents(m);
}

void ConstituentStep(Model& m) {
  if (!m.CONSTITUENTS_ACTIVE) return;
  KineticsDispatch(m);
  ConstituentTransport(m);
}

}  // namespace rv
