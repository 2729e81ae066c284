// Layer-top elevations of every segment column (EL_LAYER_TOP), laid out once
// at start-up by the geometry set-up.
//
// A waterbody whose branches are all level is laid out flat from its bottom
// elevation.  In a sloped waterbody the bottom row (row LAYER_COUNT, the
// bottom of each column) is carried from branch to branch: the start branch
// (BOTTOM_REFERENCE_BRANCH) has EL_BOTTOM at its downstream end; every other
// branch gets one known bottom elevation where it joins a branch already
// placed and is marched from there.  The rows above the bottom row follow by
// stacking the layer heights times the cosine of the branch slope.
//
// A positive sine makes the bottom fall in the direction of increasing
// segment number; a step between two segment centres is half the sum of their
// lengths times the sine.  Elevations and lengths are in metres.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Clears BRANCH_ELEVATION_DONE, then lays out every waterbody in increasing
// order: a ZERO_SLOPE_WATERBODY flat, every other one by
// PropagateLayerElevations.  Stops with an input error when a waterbody's
// start branch is not one of its branches or a branch can be reached from it
// through no chain of joins.
void SetLayerElevations(Model& m);

// Places the branches of sloped waterbody jw one after the other, starting
// from its BOTTOM_REFERENCE_BRANCH, and marches each.
void PropagateLayerElevations(Model& m, Int jw);

// Finds the lowest-numbered unplaced branch of waterbody jw that joins a
// placed one (the lowest-numbered placed branch it joins, the first join test
// that holds), marks and counts it, writes its starting bottom elevation, sets
// the flag of its march and returns it; CONNECTED_BRANCH keeps the placed
// branch.  Returns 0 when no unplaced branch joins a placed one.
Int JoinNextBranch(Model& m, Int jw);

// Fills segments DS down to US of branch jb from the bottom elevation of the
// anchor column DS+1.
void MarchBranchUpstream(Model& m, Int jb, Int jw);

// Fills segments US up to DS of branch jb from the bottom elevation of the
// anchor column US-1; clears ELEVATION_FROM_UPSTREAM_END.
void MarchBranchDownstream(Model& m, Int jb, Int jw);

// Fills segments US to DS of branch jb outward from the junction segment
// BRANCH_UPSTREAM_HEAD_SEGMENT(CONNECTED_BRANCH), whose bottom elevation is
// known; clears ELEVATION_FROM_JUNCTION.
void MarchBranchFromJunction(Model& m, Int jb, Int jw);

// Rows LAYER_COUNT-1 up to 1 of column i from its bottom row, with the layer
// heights of waterbody jw and the cosine of branch jb.
void StackLayerElevations(Model& m, Int i, Int jb, Int jw);

// Every row of the boundary columns US-1 and DS+1 of branch jb from the
// columns US and DS: a copy, or one end-segment length times the sine beyond
// it where the end is a head boundary.
void SetBranchBoundaryColumns(Model& m, Int jb);

}  // namespace rv
