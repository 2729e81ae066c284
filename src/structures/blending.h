// Blending of the withdrawal groups under avoidance rules.
//
// The withdrawals of the control file are gathered in groups, each with one
// total flow and, where it holds a sliding outlet, a target temperature.  At
// the blending times the blending decides for every group which withdrawals
// carry the group flow and in which shares, and where floating and sliding
// outlets stand, so that the blended outflow comes close to the target while
// the avoidance rules keep outlets away from water whose constituent values
// break a limit.  Each evaluation appends a record to "blend_ratios.opt"
// and its actions to "avoidance_log.opt" when those files are on.
#pragma once

#include "model/array.h"

namespace rv {

struct Model;

// Re-evaluates the blending of every group at JDAY: sets EWD,
// WITHDRAWAL_BLEND_RATIO and QWD of withdrawals 1 .. WITHDRAWAL_COUNT,
// writes the records, and replaces `next_blend_day` (its value on entry is
// not used) by the next blending time.  Leaves CURRENT_SEGMENT,
// CURRENT_BRANCH, CURRENT_WATERBODY and CURRENT_SURFACE_LAYER changed.
void BlendWithdrawals(Model& m, Real& next_blend_day);

// Day of the week, 0 = Sunday .. 6 = Saturday, of day `day` (1-31) of month
// `month` (1-12) of the four-digit `year`; the calendar weekday for the
// years 1901 to 2099.
Int DayOfWeek(Int day, Int month, Int year);

// Input check of the withdrawal and blending cards of rv_con.npt: every
// withdrawal kind must be "   FIXED", "   FLOAT" or "   SLIDE", and with
// withdrawals the list of blending times must not be empty (the next
// blending time is taken from its first entry).  Stops the run (status 2)
// with a message naming the field.  Called by the control input right after
// the blending-time list (card 57).
void CheckBlendingInput(Model& m);

}  // namespace rv
