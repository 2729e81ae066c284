// Private work storage of the selective-withdrawal, blending, branch-connection,
// pipe and culvert units.
#pragma once

#include "model/array.h"

namespace rv {

struct SelectiveWithdrawalWork {
};

// Branch and waterbody connections: the two column profiles of the overlap
// walk in progress, the per-constituent sums of one target layer, and the
// layer flows of internal heads, kept from the step flows for the transport
// exchange of the same step, by target layer and branch (several branches
// may be tied into one segment).
struct BranchConnectionWork {
  Array<Real, 1> SOURCE_INTERFACE_ELEVATION;  // LAYER_COUNT; m, top of each source layer
  Array<Real, 1> TARGET_INTERFACE_ELEVATION;  // LAYER_COUNT; m, top of each target layer
  Array<Real, 1> CONSTITUENT_REMAP_SUM;       // CONSTITUENT_COUNT
  Array<Real, 2> UPSTREAM_HEAD_LAYER_FLOW;    // LAYER_COUNT, BRANCH_COUNT; m3/s into layer k of the joined segment
  Array<Real, 2> DOWNSTREAM_HEAD_LAYER_FLOW;  // LAYER_COUNT, BRANCH_COUNT; m3/s
};

// Pipes: per-pipe values that live between steps beside the profile state of
// main storage, and the copies of them taken with the saved state so that a
// repeated step starts the pipes exactly as the rejected try did.
struct PipeWork {
  Array<Real, 1> PIPE_MAX_VELOCITY;          // PIPE_COUNT; m/s, of the latest sub-step
  Array<Logical, 1> PIPE_FIRST_SUBSTEP;      // PIPE_COUNT; the pipe has not run a sub-step yet
  Array<Logical, 1> PIPE_NO_FLOW;            // PIPE_COUNT; the latest step ended without flow
  Array<Logical, 1> PIPE_FIRST_SUBSTEP_SAVED;
  Array<Logical, 1> PIPE_NO_FLOW_SAVED;
  Array<Real, 1> PIPE_MAX_VELOCITY_SAVED;    // PIPE_COUNT; m/s
};

// Unsteady culvert solver: the pipe being computed and the work storage of
// one sub-step.  The point vectors hold grid point p (0 to 8; 0 and 8 are the
// outer depth points in the two pools) at index p + 1.
struct CulvertWork {
  // The pipe being computed, set by the pipe flows before each call.
  Real CULVERT_UPSTREAM_INVERT = 0.0;    // m
  Real CULVERT_DOWNSTREAM_INVERT = 0.0;  // m
  Real CULVERT_DIAMETER = 0.0;           // m
  Real CULVERT_LENGTH = 0.0;             // m
  Real CULVERT_MANNING_N = 0.0;
  Real CULVERT_LOSS_COEFFICIENT = 0.0;   // sum of the minor-loss coefficients

  Array<Real, 2> MATRIX;           // CULVERT_MATRIX_DIM squared; the 7 x 7 system in its leading block
  Array<Real, 1> RIGHT_HAND_SIDE;  // CULVERT_MATRIX_DIM; receives the solution
  Array<Int, 1> PIVOT_ORDER;       // CULVERT_MATRIX_DIM
  Array<Real, 1> ROW_SCALE;        // CULVERT_MATRIX_DIM; implicit pivoting scale of each row
  Array<Real, 1> POINT_DEPTH;                // m, depths at the start of the sub-step
  Array<Real, 1> POINT_VELOCITY;             // m/s, velocities at the start of the sub-step
  Array<Real, 1> POINT_VELOCITY_PREVIOUS;    // m/s, velocities at the start of the previous sub-step
  Array<Real, 1> POINT_VELOCITY_PREDICTED;   // m/s, extrapolated to the end of the sub-step
  Array<Real, 1> POINT_HYDRAULIC_RADIUS;     // m
  Array<Real, 1> POINT_AREA;                 // m2
  Array<Real, 1> POINT_TOP_WIDTH;            // m
};

}  // namespace rv
