// Lookups in the branch and waterbody tables of the grid.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// The first branch whose segments BRANCH_UPSTREAM_SEGMENT .. BRANCH_DOWNSTREAM_SEGMENT
// hold segment i; 0 when none does.
Int BranchOfSegment(const Model& m, Int i);

// The first waterbody whose branches WATERBODY_FIRST_BRANCH .. WATERBODY_LAST_BRANCH
// hold branch jb; 0 when none does.
Int WaterbodyOfBranch(const Model& m, Int jb);

}  // namespace rv
