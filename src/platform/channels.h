// The channel table: integer unit numbers mapped to open text files, and the
// console.
//
// Every line written ends with CR LF and is handed to the operating system as
// soon as it is complete, so every line written before a stop is on disk.
// Bytes are written as they are (byte 248, ESC and so on pass unchanged).
// Lines read have their CR LF (or LF) removed.  Files are sequential: a write
// at a position before the end of a file (after a rewind, a read or a step
// back) replaces everything from that position on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rv {

class ChannelFile;  // one open file; defined in channels.cpp

class ChannelTable {
 public:
  ChannelTable();
  ~ChannelTable();
  ChannelTable(const ChannelTable&) = delete;
  ChannelTable& operator=(const ChannelTable&) = delete;

  // Opens an existing file for reading; a missing file stops the run (status 2)
  // with a message naming it.  `name` may carry trailing blanks (a 72-character
  // name field), which are not part of the file name.
  void OpenExisting(int unit, std::string_view name);
  // Creates the file, replacing an existing one, for writing.
  void OpenNew(int unit, std::string_view name);
  // Opens the file for appending (creates it when missing).
  void OpenAppend(int unit, std::string_view name);
  // Opens an existing output file for reading back and rewriting: lines can be
  // read from the start, the position can step back one record, and the next
  // write replaces everything after the position.  Creates it when missing.
  void OpenReadBack(int unit, std::string_view name);
  // Opens a message file ("rv.err", "rv.wrn"): created empty, for writing.
  void OpenMessage(int unit, std::string_view name);

  // The place in the input that gave a file name held in `name`'s
  // characters (a name field of the model, which lives as long as the
  // table): an open of that name field that fails names the place first, as
  // in "rv_con.npt, line 960, field 1 (card 190, METEOROLOGY_FILE(1)): met.npt:
  // the file does not exist".
  void NoteNameSource(std::string_view name, std::string place);

  void Close(int unit);
  void CloseAndDelete(int unit);
  // Closes the file and gives it the name `new_name`, replacing a file of
  // that name in one step (a reader never sees a half-written file under the
  // new name).  A failing rename stops the run (status 2) naming both files.
  void CloseAndRename(int unit, std::string_view new_name);
  void CloseAll();  // keeps every file's contents
  // Every write reaches the operating system at once, except between
  // HoldWrites and FlushAll, where the writes wait in each file's buffer (the
  // outputs of a step reach their files together, a few calls per file).
  void HoldWrites();
  void FlushAll();
  bool IsOpen(int unit) const;
  const std::string& FileName(int unit) const;  // without trailing blanks
  // Number of the line last read (1 for the first line of the file).
  long LineNumber(int unit) const;

  void Rewind(int unit);
  // Reads the next line into `line`; false at the end of the file.
  bool ReadLine(int unit, std::string& line);
  // Steps back one record: the next read returns the line last read (or
  // written) again, and the next write replaces that line and everything after
  // it.  At the start of the file it does nothing.
  void Backspace(int unit);

  // Writes one text line (CR LF appended).
  void WriteLine(int unit, std::string_view line);
  // Writes raw bytes with no line end and no record framing (binary records:
  // the values as they stand in memory).
  void WriteBytes(int unit, const void* bytes, std::size_t count);

  // The console: one line to standard output, CR LF appended, flushed.
  // Tests may redirect it.
  void WriteConsole(std::string_view line);
  void SetConsoleSink(std::function<void(std::string_view)> sink);
  // Standard error, for the one-line message of a stopped run; redirectable too.
  void WriteErrorConsole(std::string_view line);
  void SetErrorSink(std::function<void(std::string_view)> sink);

 private:
  ChannelFile& Get(int unit) const;
  // "place: " of a noted name field, empty for any other name.
  std::string SourceOf(std::string_view name) const;
  std::map<int, std::unique_ptr<ChannelFile>> files_;
  std::unordered_map<const char*, std::string> name_sources_;
  bool holding_ = false;
  std::function<void(std::string_view)> console_sink_;
  std::function<void(std::string_view)> error_sink_;
};

}  // namespace rv
