#include "output/output_schedule.h"

namespace rv {

bool OutputDue(Real jday, Real& next_date, Int& position, Int count,
               const Indexed<Real, 1>& dates, const Indexed<Real, 1>& frequencies) {
  const bool next_reached = jday >= next_date;
  const bool listed_reached = position < count && jday >= dates(position + 1);
  if (!next_reached && !listed_reached) return false;
  if (listed_reached) {
    position = position + 1;
    next_date = dates(position);
  }
  if (position >= 1) next_date += frequencies(position);
  return true;
}

}  // namespace rv
