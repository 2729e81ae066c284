// The lookup tables that the time loop uses for the hydraulic devices, the
// outlet structures, the withdrawal groups, the constituent, derived and
// flux index lists and the avoidance rules.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Device tables, outlet tables and withdrawal groups (every start):
//   - the branch and waterbody of both ends of every spillway, pipe, gate
//     and pump; every device switches the withdrawals on, and the
//     tributaries unless it is a pump that delivers nowhere; a device that is not lateral
//     and takes its water at its branch's downstream segment adds an outlet
//     slot to MAX_BRANCH_STRUCTURES;
//   - the waterbody of the reversible outlet's lower branch;
//   - the outlet tables created with the enlarged slot count, filled from
//     the control-file tables, which are then released;
//   - BuildWithdrawalGroups.
// A device segment that lies in no branch, a branch in no waterbody, a
// withdrawal segment in no waterbody and a reversible outlet whose branches
// are not branches stop the run (status 2).
void SetUpStructureTables(Model& m);

// Counts the withdrawals into their groups in input order, gives every
// member of a group the same starting blend ratio, sets the slide and
// non-fixed switches and each group's interpolation switch, and checks that
// every group number from 1 to the highest in use has a withdrawal
// (WithdrawalGroupError otherwise).  A group number outside 1 ..
// WITHDRAWAL_COUNT is refused the same way before it is counted.
void BuildWithdrawalGroups(Model& m);

// Index lists (only when CONSTITUENTS_ACTIVE; nothing otherwise): the
// active constituents; per branch the constituents of its inflow,
// distributed-tributary and precipitation concentration files, each branch
// with a list of its own; per tributary those of its concentration file;
// per waterbody the derived quantities and kinetic flux terms put out.
void BuildConstituentLists(Model& m);

// Avoidance rules (only when AVOIDANCE_RULES_ON; nothing otherwise): keeps
// the rules whose name is an active constituent's label, or a derived
// quantity's label put out in the waterbody of every withdrawal the rule
// acts on, compacted in input order; the rule count becomes their number,
// and the rules stay on only when one is left, with the channel of the
// avoidance log taken from NEXT_FREE_UNIT.
void ResolveAvoidanceRules(Model& m);

// The first waterbody whose segment range, from the upstream segment of its
// first branch to the downstream segment of its last, holds segment i; 0
// when none does.
Int WaterbodyOfSegment(const Model& m, Int i);

// Stops the run (status 2), naming the item, its waterbody, branch and
// segment, when a placement between two elevations cannot be found in the
// grid.  For every tributary and every device end with the placement
// keyword " SPECIFY", at every column the placement can use (from its
// segment, or the branch's upstream segment when that lies further
// downstream, to the branch's downstream segment), the step's layer
// searches must find a layer top at or below the top elevation among rows
// 2 .. LAYER_COUNT and one at or above the bottom elevation among rows
// LAYER_COUNT - 1 .. 1; with this the searches always end inside the grid.
// Runs after the geometry (it reads EL_LAYER_TOP).
void CheckSpecifiedPlacements(Model& m);

}  // namespace rv
