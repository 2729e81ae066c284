// Per-branch, per-segment, per-group and name tables.
#pragma once

#include "model/array.h"

namespace rv {

struct BranchTables {
};

}  // namespace rv
