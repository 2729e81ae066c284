// Branch and waterbody connections: values carried between the layer grids
// of two waterbodies where a branch end is tied to a segment of a branch in
// another waterbody (an internal head) or joins its side (a junction).
//
// Every entry works on the shared current indices set by its caller
// (CURRENT_WATERBODY, CURRENT_BRANCH, CURRENT_SURFACE_LAYER,
// CURRENT_UPSTREAM_SEGMENT, CURRENT_DOWNSTREAM_SEGMENT; for the junctions
// also CURRENT_SEGMENT, CONNECTED_BRANCH and JUNCTION_ANGLE).  The head
// entries leave in CONNECTED_BRANCH the branch that holds the joined segment.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Creates the unit's work storage, zero-filled; called once at start-up.
void AllocateBranchConnectionArrays(Model& m);

// Internal upstream head: the velocities of the branch's upstream boundary
// face IU-1 from the layer flows of the joined segment.
void RemapUpstreamHeadVelocity(Model& m);
// Temperatures and active constituents of the boundary column IU-1 (upstream
// head) or ID+1 (downstream head) from the joined segment, weighted by
// overlap thickness times width.
void RemapUpstreamHeadColumn(Model& m);
void RemapDownstreamHeadColumn(Model& m);

// Junction of another waterbody's branch CONNECTED_BRANCH, whose upstream or
// downstream end joins segment CURRENT_SEGMENT: adds its lateral inflow and
// longitudinal momentum to LATERAL_INFLOW and LATERAL_MOMENTUM_SOURCE.
void RemapUpstreamJunctionFlows(Model& m);
void RemapDownstreamJunctionFlows(Model& m);

// Internal heads in the step flows: the layer flows through the branch's
// upstream or downstream end, spread over the layers of the joined segment,
// kept for the transport exchange and taken from (upstream) or given to
// (downstream) the segment's Q_SOURCE_SINK.
void RemapUpstreamHeadFlows(Model& m);
void RemapDownstreamHeadFlows(Model& m);

// Internal heads in the boundary sources: the upwind advective exchange of
// the transported `field` carried by the layer flows of the head-flow entries
// of the same step, added to `source_sink` at the joined segment (T_CURRENT
// and T_SOURCE_SINK for heat, a constituent's slices of C_CURRENT and
// C_BOUNDARY_SOURCE_SINK).  The exchange walks the same layer overlap as the
// head-flow entry, so heat and mass go where their water went.
void UpstreamHeadTransportFlux(Model& m, const Indexed<Real, 2>& field, Indexed<Real, 2>& source_sink);
void DownstreamHeadTransportFlux(Model& m, const Indexed<Real, 2>& field, Indexed<Real, 2>& source_sink);

}  // namespace rv
