// Pieces shared by the two halves of the grid adjustment (rising and falling
// water) and the balances.
//
// The grid of a waterbody follows its water level: when the lowest water
// surface rises far enough above the top of the surface layer KT a layer is
// added on top (KT - 1), when it falls far enough below it the surface layer
// is merged into the one below (KT + 1); segments at the upstream end of a
// branch join or leave it as they become deep or shallow enough.
//
// Balance bases.  The balances compare what a branch holds (its cells
// CUS .. downstream segment, KT .. K_BOTTOM, the surface cell with
// SURFACE_LAYER_AREA_NEW) with what should be there: BRANCH_INITIAL_HEAT plus
// the heat that crossed the boundaries, and CMBRT, into which the balances
// add the sources of the cells of the step.  Every change of the grid that
// moves water into or out of a branch's cells books the content change in
// those bases: a column joining or leaving the branch, a bottom cell raised
// out of or lowered into the grid, and the vanishing cell of a single-layer
// column.  Its water is booked too, in the spatial change VOLSBR (the grid
// holds it or no longer does) and in the temporal sum alike.  The merging and splitting of surface cells keep the content and
// are not booked, so the balances keep checking them.
#pragma once

#include <string>
#include <string_view>

#include "model/array.h"

namespace rv {

struct Model;

// Rising water of waterbody CURRENT_WATERBODY: the surface search, the
// decisions between adding and removing a layer (ADD_LAYER, SUBTRACT_LAYER),
// the low-water guard, and every layer addition with the raised bottoms and
// the segments that join.
void AddLayersAndSegments(Model& m);

// Falling water of waterbody CURRENT_WATERBODY while SUBTRACT_LAYER is set:
// merges of the surface cells, lowered bottoms, segments that leave; the
// fatal exit when a branch would keep fewer than two segments.
void SubtractLayersAndSegments(Model& m);

// The lowest water surface (largest Z) over the segments CUS .. downstream
// segment of the waterbody's branches into LOWEST_SURFACE_DEVIATION(jw);
// with `locate` also its segment and branch (the first one on ties).
void FindLowestSurface(Model& m, Int jw, bool locate);

// A notice of the grid adjustment in the waterbody's snapshot file, when its
// snapshot output is on: an empty line, then `line`.
void WriteGridNotice(Model& m, Int jw, const std::string& line);

// The warning that the bottom of segment i moved: `what`, the segment, the
// iteration and the Julian day.
void WarnBottomMoved(Model& m, std::string_view what, Int i);

// Adds `sign` times the content of column i below surface layer kt to the
// balance bases of branch jb: its heat to BRANCH_INITIAL_HEAT, for every
// active constituent its mass less the sources of the step (which the mass
// balance adds for the cells the branch holds at its end) to CMBRT, and (when
// the branch's waterbody keeps a volume balance) its water to both
// the spatial change VOLSBR and the temporal sum, through VOL_UPSTREAM_INFLOW.
void BookColumn(Model& m, Int jb, Int kt, Int i, Real sign);
// The same for the one whole cell (k, i).
void BookCell(Model& m, Int jb, Int k, Int i, Real sign);

// Source rate of constituent jc of column i below surface layer kt: the
// kinetic source times the cell volume plus the boundary source, summed over
// KT .. K_BOTTOM (g/s).
Real ColumnSourceRate(const Model& m, Int kt, Int i, Int jc);

// The derived quantities of cell (k, i) of branch jb, which the grid
// adjustment created or merged, from the cell's own values: the water-quality
// totals, chlorophyll, suspended solids, oxygen saturation and the carbonate
// species, as their switches ask (the net algal production is the caller's).
void RenewCellDerivedQuantities(Model& m, Int jw, Int jb, Int k, Int i);

// Bottom layer of the upstream boundary column of branch jb, whose first
// segment is now iu (external head: that of iu; internal head: by the rule of
// the geometry set-up).
void SetUpstreamBoundaryBottom(Model& m, Int jw, Int jb, Int iu);

// Horizontal dispersion coefficient of face i (between segments i and i + 1)
// in layer k: the waterbody's coefficient where the face is open (k within
// K_BOTTOM_INTERFACE(i), no barrier), else 0.
Real OpenFaceDiffusivity(const Model& m, Int jw, Int k, Int i);

}  // namespace rv
