// The records of a restart file, shared by the restart writer and the
// restart reader so that the two cannot drift apart: the twelve records of
// the saved state, then one record of the state that the run carries from
// step to step beyond them (the carried state).  The reader takes files with
// or without that last record.
//
// Each record is a sequence of items; an item is a scalar or a whole array in
// storage order (first index fastest), every allocated element.  The
// layer-by-segment slices U, W, AZ, T_CURRENT and VIOLATION_COUNT of the
// shared hydrodynamic field are items of their own.  A record starts on a
// new line and may take several lines; values are separated by blanks,
// integers and reals (17 significant digits, read back bit-identical) in
// decimal form and logicals as T or F.
#pragma once

#include <span>
#include <string_view>

#include "model/array.h"

namespace rv {

struct Model;
class FreeFormatReader;
class FreeFormatWriter;

inline constexpr int kRestartRecordCount = 12;
inline constexpr int kCarriedStateRecord = 13;

// What is done with each item of the records, in order.
class RestartItemVisitor {
 public:
  virtual ~RestartItemVisitor() = default;
  virtual void BeginRecord(int record, std::string_view title) = 0;
  virtual void Item(std::string_view name, std::span<Int> values) = 0;
  virtual void Item(std::string_view name, std::span<Real> values) = 0;
  virtual void Item(std::string_view name, std::span<Logical> values) = 0;
  virtual void EndRecord(int record, std::string_view title) = 0;
};

// Visits records 1 to 13 and their items in file order.
void VisitRestartRecords(Model& m, RestartItemVisitor& visitor);
// Visits the carried-state record (13) alone.
void VisitCarriedStateRecord(Model& m, RestartItemVisitor& visitor);

// Writes records 1 to 13 through `writer`.
void WriteRestartRecords(Model& m, FreeFormatWriter& writer);

// Reads records 1 to 12 through `reader` from the file open on `unit`, and
// record 13 when the file holds more values, checking that every record
// holds exactly the values this run's dimensions give it and that nothing
// follows the last record; a mismatch stops the run (status 2) naming the
// file, the line and the record.  Any other stop while reading (a short
// file, a value of the wrong kind) adds that a restart file can only be read
// by a run with the dimension cards of the run that wrote it.  The values of
// record 13 are kept in m.restart (the clearing and the set-up that follow
// the reading give those items their cold-start values).
void ReadRestartRecords(Model& m, FreeFormatReader& reader, int unit);

// Puts the kept values of record 13 back into their items (nothing when the
// file had no record 13).
void PutBackCarriedState(Model& m);

}  // namespace rv
