#include "output/output_schedule.h"

namespace rv {

bool OutputDue(Real jday, Real& next_date, Int& position, Int count, const Indexed<Real, 1>& dates,
               const Indexed<Real, 1>& frequencies) {
  const bool next_reached = jday >= next_date;
  const bool listed_reached = position < count && jday >= dates(position + 1);
  if (!next_reached && !listed_reached) return false;
  if (listed_reached) {
    position = position + 1;
    next_date = dates(position);
  }
  // A position outside the list (never one the set-up or a checked restart
  // file gives) adds nothing rather than reading past the frequencies.
  if (position >= 1 && position <= frequencies.Count(1)) next_date += frequencies(position);
  return true;
}

}  // namespace rv
