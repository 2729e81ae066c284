// Selective withdrawal: the layers a flow leaving the model is drawn from.
//
// In stratified water an outlet does not draw evenly from the water column:
// it draws from a zone around its elevation whose half-height grows with
// the flow and shrinks with the density gradient (buoyancy frequency).  The
// zone is searched upwards and downwards from the outlet layer within the
// outlet's layer limits, and the flow is split over the zone's layers by
// weights that fall off with the density difference from the outlet layer
// and grow with the layer's flow area.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Adds the flow QSTR(js, CURRENT_BRANCH) of outlet structure `js`, taken at
// the branch's downstream segment CURRENT_DOWNSTREAM_SEGMENT, layer by layer
// into QOUT(:, CURRENT_BRANCH) and leaves the layer flows in
// LAYER_OUTFLOW_WORK.  Line or point sink by the structure's sink type.  In
// the last structure slot of the branch it also stops U in every layer
// without outflow.  Reads CURRENT_SURFACE_LAYER.
void SelectiveWithdrawalStructure(Model& m, Int js);

// Sets the layer profile QSW(:, jwd) of withdrawal `jwd`, a point sink at
// elevation EWD(jwd) in segment CURRENT_SEGMENT, with the zone limits
// KTW(jwd) .. KBW(jwd).  A zero flow gives the limits alone and a zero
// column.  Reads CURRENT_SURFACE_LAYER.
void SelectiveWithdrawalPointSink(Model& m, Int jwd);

// Input check of the withdrawal-zone layer limits of rv_con.npt: the outlet
// structures of every branch (the card tables, before the structure set-up
// releases them), the withdrawals and the intake and reverse-flow limits of
// pipes, spillways, gates and pumps.  A zone whose bottom limit lies above
// its top limit would take no water while its flow is still routed on, and
// a withdrawal top limit below the last layer that can be active would send
// the blending's layer search outside the grid; either stops the run
// (status 2) with a message naming the field.  Called by the control input
// right after the blending-time list (card 57), when every device and
// withdrawal card has been read.
void CheckWithdrawalLimits(Model& m);

}  // namespace rv
