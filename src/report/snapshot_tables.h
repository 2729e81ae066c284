// The layer-by-segment tables of a waterbody's snapshot.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Appends the tables of waterbody CURRENT_WATERBODY (JW) to its snapshot file
// SNAPSHOT_UNIT(JW): the one-line tables of water surface, surface deviation,
// ice thickness and sediment oxygen demand, then one paged table per selected
// hydrodynamic field, constituent, derived quantity, sediment, epiphyton group
// and algal or epiphyton limiting factor, rows from KT(JW) down to
// `deepest_layer`.
//
// The columns are the positions of `segments`(:, JW), 1 .. `count`.  Listed
// segments upstream of their branch's current upstream segment CUS are
// inactive: their positions are stored in `inactive_positions`(1 ..
// `inactive_count`); the leading ones on the branch the list starts on are
// left out (`first_position` is the first position printed) and the others
// print as blank columns, except in the limiting-factor tables.  The last
// position is never counted inactive.
//
// Reads KT(JW), and CURRENT_SURFACE_LAYER (set to KT(JW) by the caller) for
// the limiting-factor cells; MONTH_NAME, DAY_OF_MONTH and CALENDAR_YEAR must
// be current for `jday`.  A page header (TITLE) opens the first paged table
// and every table that would take SNAPSHOT_PAGE_LINES past 72 lines.
//
// The list is expected to run downstream through the waterbody's branches
// (see CheckSnapshotSegmentList); the walk that finds the inactive positions
// never moves past the waterbody's last branch.  A hydrodynamic field label
// that is not a print layout stops the run (status 2).
void PrintSnapshotTables(Model& m, const Real& jday, Int& first_position, const Int& count,
                         const Int& deepest_layer, const Array<Int, 2>& segments,
                         View<Int, 1> inactive_positions, Int& inactive_count);

// Rejects (status 2, naming the control file, the line and field of the
// offending entry and the waterbody) a snapshot segment list of waterbody jw
// that the tables cannot walk: a count outside 0 .. SEGMENT_COUNT, an entry
// that is not a segment of one of the waterbody's branches, or an entry that
// does not lie downstream of the one before it (a larger segment number, on
// the same branch or a later one).  A list may start on a later branch than
// the waterbody's first and may leave out whole branches: the walk of
// PrintSnapshotTables follows it.  `first_line` is the control-file line
// holding the list's first entry (0 when not known); nine entries stand on
// each line.
// Needs the waterbody's branch range and the branches' upstream and downstream
// segments, already checked against BRANCH_COUNT and SEGMENT_COUNT.
void CheckSnapshotSegmentList(Model& m, Int jw, long first_line);

}  // namespace rv
