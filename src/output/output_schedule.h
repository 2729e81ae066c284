// The due test of a next-output date, shared by every output kind.
#pragma once

#include "model/array.h"

namespace rv {

// One output schedule: the next date `next_date`, the list position
// `position` within the `count` listed dates `dates`(1..count) and their
// frequencies `frequencies`(1..count), days.  Both conditions are judged
// before anything moves: the next date reached, or the next listed date
// reached.  In the second case the position moves on and the next date
// becomes that listed date.  When either holds, the next date advances by
// the frequency of the (possibly new) position and the output is due.  The
// position never moves past the last listed date.
bool OutputDue(Real jday, Real& next_date, Int& position, Int count,
               const Indexed<Real, 1>& dates, const Indexed<Real, 1>& frequencies);

}  // namespace rv
