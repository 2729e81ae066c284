// The size of the model storage, known from the dimension cards before any
// of it is created.
#pragma once

#include <cstdint>

#include "model/dimensions.h"

namespace rv {

// Most model storage that a run may create from its dimension cards, bytes.
// Above it a deck is stopped before anything is created: 16 GiB, a fixed
// cap far above what any real water body needs (a grid of 2000 segments by
// 200 layers with 40 constituents needs about 2 GiB) and within the memory of
// the machines the model runs on.
inline constexpr std::int64_t kStorageLimitBytes = std::int64_t{16} << 30;

// A lower bound of the bytes of model storage that the start-up creates from
// the counts (every array of the storage creation and of the units' set-up
// entries whose size grows with a count, each counted at its element size),
// formed in 64-bit arithmetic that saturates instead of overflowing.  The
// storage actually created lies between it and twice it.
std::int64_t ModelStorageBytes(const Dimensions& d);

// Stops the run (status 2) with a message that names the dimension cards
// when the storage of ModelStorageBytes exceeds kStorageLimitBytes; called
// before any model storage is created.
void CheckStorageCanBeHad(const Dimensions& d);

}  // namespace rv
