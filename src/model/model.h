// The model: all storage of one simulation.
//
// One Model holds every array, view, scalar and open file of a run, and the
// private work storage of the computational units.  Several models can live
// in one process.  A model is never copied or moved, so views into its
// arrays stay valid for its whole life.
//
// The storage is declared in groups, one header each (see storage.h for the
// functions that create them); Model brings the groups together so that every
// phase addresses it as m.NAME.
#pragma once

#include "boundary/boundary_work.h"
#include "constituents/constituents_work.h"
#include "constituents/grid_work.h"
#include "hydro/hydro_work.h"
#include "hydro/surface_heat_work.h"
#include "input/input_work.h"
#include "kinetics/kinetics_work.h"
#include "model/array.h"
#include "model/branch_tables.h"
#include "model/dimensions.h"
#include "model/grid_arrays.h"
#include "model/scalars.h"
#include "model/state_arrays.h"
#include "model/structure_arrays.h"
#include "model/views.h"
#include "model/waterbody_tables.h"
#include "output/output_work.h"
#include "output/restart_work.h"
#include "platform/channels.h"
#include "step/step_work.h"
#include "structures/structures_work.h"
#include "transport/transport_work.h"

namespace rv {

struct Model : Dimensions,
               ModelScalars,
               StateArrays,
               ArrayViews,
               WaterbodyTables,
               BranchTables,
               GridArrays,
               StructureArrays {
  Model() = default;
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;
  Model(Model&&) = delete;
  Model& operator=(Model&&) = delete;

  // Title block: lines 1-10 from the control file, line 11 the run stamp.
  Array<Text<72>, 1> TITLE;

  // Open files by channel number, and the console.
  ChannelTable io;

  // Private work storage of the computational units.
  TransportWork transport;
  KineticsWork kinetics;
  SelectiveWithdrawalWork withdrawal;
  BranchConnectionWork connections;
  PipeWork pipes;
  CulvertWork culvert;
  BoundaryInputWork boundary;
  StepWork step;
  HydroWork hydro;
  SurfaceHeatWork surface_heat;
  ConstituentWork constituents;
  GridWork grid;
  OutputWork output;
  RestartWork restart;
  InputWork input;
};

}  // namespace rv
