#include "platform/channels.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "platform/diagnostics.h"

namespace rv {

namespace {

// A name field without its trailing blanks.
std::string TrimName(std::string_view name) {
  const std::size_t end = name.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : name.substr(0, end + 1));
}

// The name is only ever a path handed to fopen; a name that is empty or that
// holds a NUL byte (which would open a different path) is refused.
// `source` is the place that gave the name ("file, line L, field F: "), or
// empty.
std::string CheckedName(std::string_view name, const std::string& source = {}) {
  std::string trimmed = TrimName(name);
  if (trimmed.empty()) {
    StopInputError(source.empty() ? std::string("A file name is blank")
                                  : source + "the file name is blank");
  }
  if (trimmed.find('\0') != std::string::npos) {
    StopInputError(source + (source.empty() ? "A" : "the") + " file name holds a NUL character");
  }
  return trimmed;
}

constexpr std::string_view kLineEnd = "\r\n";

void WriteWithLineEnd(std::FILE* stream, std::string_view line) {
  if (!line.empty()) std::fwrite(line.data(), 1, line.size(), stream);
  std::fwrite(kLineEnd.data(), 1, kLineEnd.size(), stream);
  std::fflush(stream);
}

}  // namespace

// One open file.  Positions are byte offsets from the start of the file.  The
// table keeps its own position so that reading and writing can alternate: a
// write at a position before the end first cuts the file there, so the write
// replaces everything after it (the sequential-file rule).
class ChannelFile {
 public:
  ChannelFile(std::string name, std::FILE* stream, bool writable)
      : name_(std::move(name)), stream_(stream), writable_(writable) {
    if (std::fseek(stream_, 0, SEEK_END) == 0) size_ = std::ftell(stream_);
    if (size_ < 0) size_ = 0;
    seek_pending_ = true;
  }
  ~ChannelFile() { Close(); }
  ChannelFile(const ChannelFile&) = delete;
  ChannelFile& operator=(const ChannelFile&) = delete;

  const std::string& Name() const { return name_; }
  long LineNumber() const { return line_number_; }

  void Close() {
    if (stream_ != nullptr) std::fclose(stream_);
    stream_ = nullptr;
  }

  void MoveToEnd() {
    pos_ = size_;
    seek_pending_ = true;
  }

  void Rewind() {
    pos_ = 0;
    line_number_ = 0;
    seek_pending_ = true;
  }

  bool ReadLine(std::string& line) {
    line.clear();
    Flush();  // a read may not follow a write on the stream without it
    Seek();
    last_was_read_ = true;
    int c = std::getc(stream_);
    if (c == EOF) {
      CheckReadError();
      return false;
    }
    while (c != EOF && c != '\n') {
      line.push_back(static_cast<char>(c));
      c = std::getc(stream_);
    }
    if (c == EOF) CheckReadError();
    pos_ += static_cast<long>(line.size()) + (c == '\n' ? 1 : 0);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ++line_number_;
    return true;
  }

  // Moves to the start of the record that ends just before the position: the
  // line before the last line end (or the unterminated last line).
  void Backspace() {
    if (pos_ == 0) return;
    long end = pos_;
    if (ByteAt(end - 1) == '\n') --end;
    pos_ = LineStartBefore(end);
    seek_pending_ = true;
    if (line_number_ > 0) --line_number_;
  }

  // Hands what was written since the last time to the operating system.
  void Flush() {
    if (!unflushed_) return;
    unflushed_ = false;
    if (std::fflush(stream_) != 0) StopInputError(name_ + ": the file cannot be written");
  }

  // Writes `first` and then `second` and, with `through`, hands both to the
  // operating system; otherwise they wait in the stream's buffer for Flush,
  // a read, a repositioning or the close.
  void Write(bool through, std::string_view first, std::string_view second = {}) {
    if (!writable_) StopInputError(name_ + ": the file is open for reading only");
    if (pos_ < size_) {
      std::fflush(stream_);
      std::error_code ec;
      std::filesystem::resize_file(name_, static_cast<std::uintmax_t>(pos_), ec);
      if (ec) StopInputError(name_ + ": the file cannot be rewritten (" + ec.message() + ")");
      size_ = pos_;
    }
    // A write after a read needs a positioning call in between.
    if (last_was_read_) seek_pending_ = true;
    Seek();
    last_was_read_ = false;
    const auto put = [this](std::string_view s) {
      return s.empty() || std::fwrite(s.data(), 1, s.size(), stream_) == s.size();
    };
    if (!(put(first) && put(second))) StopInputError(name_ + ": the file cannot be written");
    unflushed_ = true;
    if (through) Flush();
    pos_ += static_cast<long>(first.size() + second.size());
    size_ = pos_;
  }

 private:
  void Seek() {
    if (!seek_pending_) return;
    std::fseek(stream_, pos_, SEEK_SET);
    seek_pending_ = false;
  }

  int ByteAt(long offset) {
    std::fseek(stream_, offset, SEEK_SET);
    seek_pending_ = true;
    return std::getc(stream_);
  }

  // Offset just after the last line end before `end` (0 when there is none),
  // searched backwards a block at a time.
  long LineStartBefore(long end) {
    constexpr long kBlock = 4096;
    char block[kBlock];
    while (end > 0) {
      const long first = end > kBlock ? end - kBlock : 0;
      std::fseek(stream_, first, SEEK_SET);
      const std::size_t got = std::fread(block, 1, static_cast<std::size_t>(end - first), stream_);
      for (long i = static_cast<long>(got); i > 0; --i) {
        if (block[i - 1] == '\n') return first + i;
      }
      end = first;
    }
    return 0;
  }

  void CheckReadError() {
    if (std::ferror(stream_)) StopInputError(name_ + ": the file cannot be read");
  }

  std::string name_;
  std::FILE* stream_;
  bool writable_;
  long size_ = 0;         // bytes in the file
  long pos_ = 0;          // where the next read or write starts
  long line_number_ = 0;  // lines read since the start (less those stepped back)
  bool seek_pending_ = false;   // the stream is not at pos_
  bool last_was_read_ = false;  // the last use of the stream was a read
  bool unflushed_ = false;      // written bytes may still be in the stream's buffer
};

ChannelTable::ChannelTable() = default;
ChannelTable::~ChannelTable() = default;

namespace {

enum class OpenMode { kRead, kCreate, kUpdate };

std::unique_ptr<ChannelFile> OpenFile(std::string_view name_field, OpenMode mode,
                                      const std::string& source) {
  std::string name = CheckedName(name_field, source);
  std::FILE* stream = nullptr;
  switch (mode) {
    case OpenMode::kRead:
      stream = std::fopen(name.c_str(), "rb");
      if (stream == nullptr) {
        std::error_code ec;
        if (!std::filesystem::exists(name, ec)) {
          StopInputError(source + name + ": the file does not exist");
        }
        StopInputError(source + name + ": the file cannot be opened for reading");
      }
      break;
    case OpenMode::kCreate:
      stream = std::fopen(name.c_str(), "w+b");
      break;
    case OpenMode::kUpdate:
      errno = 0;
      stream = std::fopen(name.c_str(), "r+b");
      if (stream == nullptr && errno == ENOENT) stream = std::fopen(name.c_str(), "w+b");
      break;
  }
  if (stream == nullptr) StopInputError(source + name + ": the file cannot be opened for writing");
  return std::make_unique<ChannelFile>(std::move(name), stream, mode != OpenMode::kRead);
}

}  // namespace

void ChannelTable::OpenExisting(int unit, std::string_view name) {
  Close(unit);
  files_[unit] = OpenFile(name, OpenMode::kRead, SourceOf(name));
}

void ChannelTable::OpenNew(int unit, std::string_view name) {
  Close(unit);
  files_[unit] = OpenFile(name, OpenMode::kCreate, SourceOf(name));
}

void ChannelTable::OpenAppend(int unit, std::string_view name) {
  Close(unit);
  auto file = OpenFile(name, OpenMode::kUpdate, SourceOf(name));
  file->MoveToEnd();
  files_[unit] = std::move(file);
}

void ChannelTable::OpenReadBack(int unit, std::string_view name) {
  Close(unit);
  files_[unit] = OpenFile(name, OpenMode::kUpdate, SourceOf(name));
}

// A message file is written anew by every run: whatever an earlier run left
// in it is discarded when it is opened.
void ChannelTable::OpenMessage(int unit, std::string_view name) { OpenNew(unit, name); }

void ChannelTable::NoteNameSource(std::string_view name, std::string place) {
  name_sources_[name.data()] = std::move(place);
}

std::string ChannelTable::SourceOf(std::string_view name) const {
  const auto found = name_sources_.find(name.data());
  return found == name_sources_.end() ? std::string() : found->second + ": ";
}

void ChannelTable::Close(int unit) { files_.erase(unit); }

void ChannelTable::CloseAndDelete(int unit) {
  auto it = files_.find(unit);
  if (it == files_.end()) return;
  const std::string name = it->second->Name();
  files_.erase(it);
  std::error_code ec;
  std::filesystem::remove(name, ec);
}

void ChannelTable::CloseAndRename(int unit, std::string_view new_name) {
  const std::string target = CheckedName(new_name);
  const std::string name = Get(unit).Name();
  files_.erase(unit);
  std::error_code ec;
  std::filesystem::rename(name, target, ec);
  if (ec) {
    StopInputError(name + ": the file cannot be renamed to " + target + " (" + ec.message() + ")");
  }
}

void ChannelTable::CloseAll() {
  files_.clear();
  holding_ = false;
}

void ChannelTable::HoldWrites() { holding_ = true; }

void ChannelTable::FlushAll() {
  holding_ = false;
  for (auto& [unit, file] : files_) file->Flush();
}

bool ChannelTable::IsOpen(int unit) const { return files_.count(unit) != 0; }

const std::string& ChannelTable::FileName(int unit) const { return Get(unit).Name(); }

long ChannelTable::LineNumber(int unit) const { return Get(unit).LineNumber(); }

void ChannelTable::Rewind(int unit) { Get(unit).Rewind(); }

bool ChannelTable::ReadLine(int unit, std::string& line) { return Get(unit).ReadLine(line); }

void ChannelTable::Backspace(int unit) { Get(unit).Backspace(); }

void ChannelTable::WriteLine(int unit, std::string_view line) { Get(unit).Write(!holding_, line, kLineEnd); }

void ChannelTable::WriteBytes(int unit, const void* bytes, std::size_t count) {
  Get(unit).Write(!holding_, std::string_view(static_cast<const char*>(bytes), count));
}

ChannelFile& ChannelTable::Get(int unit) const {
  auto it = files_.find(unit);
  if (it == files_.end()) StopInputError("File unit " + std::to_string(unit) + " is not open");
  return *it->second;
}

void ChannelTable::WriteConsole(std::string_view line) {
  if (console_sink_) {
    console_sink_(line);
    return;
  }
  WriteWithLineEnd(stdout, line);
}

void ChannelTable::WriteErrorConsole(std::string_view line) {
  if (error_sink_) {
    error_sink_(line);
    return;
  }
  WriteWithLineEnd(stderr, line);
}

void ChannelTable::SetConsoleSink(std::function<void(std::string_view)> sink) {
  console_sink_ = std::move(sink);
}
void ChannelTable::SetErrorSink(std::function<void(std::string_view)> sink) {
  error_sink_ = std::move(sink);
}

}  // namespace rv
