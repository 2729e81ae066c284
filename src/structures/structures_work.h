// Private work storage of the selective-withdrawal, blending, branch-connection,
// pipe and culvert units.
#pragma once

#include "model/array.h"

namespace rv {

struct SelectiveWithdrawalWork {
};

struct BranchConnectionWork {
};

struct PipeWork {
};

struct CulvertWork {
};

}  // namespace rv
