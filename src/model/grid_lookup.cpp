/*
 * Linear scans climb from segment to branch and from branch to waterbody, with both range ends
 * included.
 */
#include "model/grid_lookup.h"

#include "model/model.h"

namespace rv {

Int BranchOfSegment(const Model& m, Int i) {
  for (Int jb = 1; jb <= m.BRANCH_COUNT; ++jb) {
    if (m.BRANCH_UPSTREAM_SEGMENT(jb) <= i && i <= m.BRANCH_DOWNSTREAM_SEGMENT(jb)) return jb;
  }
  return 0;
}

Int WaterbodyOfBranch(const Model& m, Int jb) {
  for (Int jw = 1; jw <= m.WATERBODY_COUNT; ++jw) {
    if (m.WATERBODY_FIRST_BRANCH(jw) <= jb && jb <= m.WATERBODY_LAST_BRANCH(jw)) return jw;
  }
  // Numbering starts at 1, so 0 cannot be a match.
  return 0;
}

}  // namespace rv
