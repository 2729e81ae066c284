#include "model/storage_size.h"

#include <cstdio>
#include <limits>
#include <string>

#include "platform/diagnostics.h"

namespace rv {

namespace {

// A byte count that saturates at the largest 64-bit value instead of
// overflowing: counts of up to 2^31 multiplied three or four at a time.
class Bytes {
 public:
  constexpr Bytes(std::int64_t n) : n_(n) {}  // NOLINT: implicit from counts is intended
  friend constexpr Bytes operator+(Bytes a, Bytes b) {
    return a.n_ > kMax - b.n_ ? Bytes(kMax) : Bytes(a.n_ + b.n_);
  }
  friend constexpr Bytes operator*(Bytes a, Bytes b) {
    if (a.n_ == 0 || b.n_ == 0) return Bytes(0);
    return a.n_ > kMax / b.n_ ? Bytes(kMax) : Bytes(a.n_ * b.n_);
  }
  constexpr std::int64_t Value() const { return n_; }

 private:
  static constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
  std::int64_t n_;  // 0 or more
};

}  // namespace

std::int64_t ModelStorageBytes(const Dimensions& d) {
  constexpr Bytes real = 8, integer = 4, name = 72;  // element sizes, bytes
  const Bytes nw = d.WATERBODY_COUNT, nb = d.BRANCH_COUNT, ns = d.SEGMENT_COUNT;
  const Bytes nl = d.LAYER_COUNT, nc = d.CONSTITUENT_COUNT, ne = d.EPIPHYTON_GROUP_DIM;
  const Bytes algae = d.ALGAL_GROUP_COUNT, epiphyton = d.EPIPHYTON_GROUP_COUNT;
  const Bytes cbod = d.CBOD_GROUP_COUNT, dates = d.DateListExtent();
  const Bytes tributaries = d.TRIBUTARY_COUNT, tributary_slots = d.TRIBUTARY_CAPACITY;
  const Bytes withdrawals = d.WITHDRAWAL_COUNT, withdrawal_slots = d.WITHDRAWAL_CAPACITY;
  const Bytes structures = Bytes(d.MAX_BRANCH_STRUCTURES) * nb;
  const Bytes devices = Bytes(d.GATE_COUNT) + d.SPILLWAY_COUNT + d.PIPE_COUNT + d.PUMP_COUNT;
  const Bytes cells = nl * ns;  // also the capacity of the output item lists

  // Layer-by-segment fields: the state and its constituent, group, flux and
  // derived companions, the grid and work fields, the units' work fields and
  // the output-item tables.
  const Bytes per_cell = real * (Bytes(286) + Bytes(6) * nc + cbod + Bytes(13) * algae +
                                 Bytes(12) * epiphyton + Bytes(2) * ne) +
                         Bytes(16);
  // Layer profiles per branch and per waterbody, and per withdrawal or
  // tributary slot.
  const Bytes per_layer = real * (nb * (Bytes(15) + Bytes(6) * nc) +
                                  nw * (Bytes(9) + nc + epiphyton) + withdrawal_slots +
                                  tributary_slots);
  // Date, frequency and time-step lists: the run's own and 14 per waterbody.
  const Bytes lists = real * dates * (Bytes(10) + Bytes(14) * nw);
  // Segment lists per waterbody and per branch, per-segment tables.
  const Bytes segments = ns * (integer * Bytes(4) * nw + real * (Bytes(2) * nb + Bytes(30)));
  // Constituent tables per branch, per tributary and per tributary slot.
  const Bytes constituents = real * nc * (Bytes(9) * nb + tributaries + tributary_slots);
  // Withdrawal groups (a member table per group), the gas-transfer flags of
  // the gates and spillways per withdrawal slot, per-item tables, file names
  // of the branches, waterbodies and tributaries, and the device tables.
  const Bytes items = integer * withdrawals * withdrawals +
                      withdrawal_slots * (Bytes(d.GATE_COUNT) + d.SPILLWAY_COUNT) + real * (Bytes(10) * withdrawal_slots +
                                                          Bytes(9) * tributary_slots +
                                                          Bytes(2) * structures +
                                                          Bytes(20) * devices) +
                      name * (Bytes(9) * nb + Bytes(5) * nw + Bytes(3) * tributaries);
  return (cells * per_cell + nl * per_layer + lists + segments + constituents + items).Value();
}

void CheckStorageCanBeHad(const Dimensions& d) {
  const std::int64_t bytes = ModelStorageBytes(d);
  if (bytes <= kStorageLimitBytes) return;
  constexpr double kGiB = 1024.0 * 1024.0 * 1024.0;
  char amount[64];
  std::snprintf(amount, sizeof amount, "%.1f GiB", static_cast<double>(bytes) / kGiB);
  StopInputError(std::string("rv_con.npt, lines 16 to 25 (the grid, inflow and outflow, "
                             "constituent group and list dimension cards): their counts need at "
                             "least ") +
                 (bytes == std::numeric_limits<std::int64_t>::max() ? std::string("2^63 bytes")
                                                                     : std::string(amount)) +
                 " of model storage, more than the " +
                 std::to_string(kStorageLimitBytes >> 30) + " GiB a run may have");
}

}  // namespace rv
