// Helpers of the control-input tests: a deck copied into a fresh directory,
// edited line by line, and the start-up run in it or the program run on it.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "model/model.h"
#include "model/run_model.h"
#include "../platform/test_support.h"

namespace rv::testing {

namespace fs = std::filesystem;

inline std::string SourcePath(const std::string& relative) {
  return std::string(RV_SOURCE_DIR) + "/" + relative;
}

inline std::vector<std::string> ReadLines(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

inline void WriteLines(const fs::path& file, const std::vector<std::string>& lines) {
  std::ofstream out(file, std::ios::binary);
  for (const std::string& line : lines) out << line << "\n";
}

// A copy of the files of a deck directory in a fresh temporary directory, removed at the
// end of the test.
class DeckCopy {
 public:
  explicit DeckCopy(const std::string& source_relative)
      : dir_(fs::path(temp_.File("")).parent_path()) {
    for (const auto& entry : fs::directory_iterator(SourcePath(source_relative))) {
      if (!entry.is_regular_file()) continue;  // a deck's tools/ folder is not part of its run
      fs::copy_file(entry.path(), dir_ / entry.path().filename());
    }
  }

  const fs::path& Dir() const { return dir_; }
  fs::path File(const std::string& name) const { return dir_ / name; }

  std::vector<std::string> Lines(const std::string& file = "rv_con.npt") const {
    return ReadLines(File(file));
  }
  void SetLines(const std::vector<std::string>& lines, const std::string& file = "rv_con.npt") {
    WriteLines(File(file), lines);
  }

 private:
  TempDir temp_;
  fs::path dir_;  // the directory of temp_
};

// Number (from 0) of the `occurrence`-th line that starts with `label`; the
// caption line of a card is occurrence 0, its first data line occurrence 1.
inline std::size_t FindLine(const std::vector<std::string>& lines, const std::string& label,
                            int occurrence) {
  int seen = -1;
  for (std::size_t n = 0; n < lines.size(); ++n) {
    if (lines[n].compare(0, label.size(), label) == 0 && ++seen == occurrence) return n;
  }
  ADD_FAILURE() << "no line " << occurrence << " starting with \"" << label << "\"";
  return 0;
}

// Puts `text`, right-justified, into field `field` (columns 8 field + 1 ..
// 8 field + 8) of a line.
inline void SetField(std::string& line, int field, const std::string& text) {
  const std::size_t first = static_cast<std::size_t>(8 * field);
  if (line.size() < first + 8) line.resize(first + 8, ' ');
  std::string padded = text.size() >= 8 ? text.substr(0, 8) : std::string(8 - text.size(), ' ') + text;
  line.replace(first, 8, padded);
}

// Sets field `field` of the `occurrence`-th line starting with `label` in a
// file of the deck.
inline void EditField(DeckCopy& deck, const std::string& label, int occurrence, int field,
                      const std::string& text, const std::string& file = "rv_con.npt") {
  auto lines = deck.Lines(file);
  SetField(lines[FindLine(lines, label, occurrence)], field, text);
  deck.SetLines(lines, file);
}

// One change of a deck file: the `occurrence`-th line starting with `label`
// gets `text` in field `field` (right-justified), or at column `column`, or
// is deleted.
struct Edit {
  const char* label;
  int occurrence;
  int field = 0;  // 1..10: an 8-column field
  const char* text = nullptr;  // null: delete the line
  int column = 0;  // instead of a field: text put at this column
  const char* file = "rv_con.npt";
};

// Applies the edits; returns the number (from 1) of the first edited line.
inline long ApplyEdits(DeckCopy& deck, const std::vector<Edit>& edits) {
  long first = 0;
  for (const Edit& e : edits) {
    auto lines = deck.Lines(e.file);
    const std::size_t n = FindLine(lines, e.label, e.occurrence);
    if (first == 0) first = static_cast<long>(n) + 1;
    if (e.text == nullptr) {
      lines.erase(lines.begin() + static_cast<long>(n));
    } else if (e.column > 0) {
      std::string& line = lines[n];
      const std::size_t at = static_cast<std::size_t>(e.column - 1);
      const std::string text(e.text);
      if (line.size() < at + text.size()) line.resize(at + text.size(), ' ');
      line.replace(at, text.size(), text);
    } else {
      SetField(lines[n], e.field, e.text);
    }
    deck.SetLines(lines, e.file);
  }
  return first;
}

// An expected message in which "@" stands for the number of a line.
inline std::string ExpectedMessage(const char* pattern, long line) {
  std::string s(pattern);
  const std::size_t at = s.find('@');
  if (at != std::string::npos) s.replace(at, 1, std::to_string(line));
  return s;
}

// The outcome of the program run as a process in a deck's directory.
struct ProgramRun {
  int status = -1;  // exit status; -1 when the process did not end by itself
  bool hung = false;  // killed at the time limit
  std::string console;  // standard output
  std::string errors;   // standard error
};

// Runs the program in `dir` with a time limit (a run that exceeds it is a
// hang and is killed).  Standard output and error are kept in the files
// "console.txt" and "errors.txt" of `dir` as well.
inline ProgramRun RunProgram(const fs::path& dir, int seconds = 60) {
  const std::string command = "cd '" + dir.string() + "' && timeout -k 5 " +
                              std::to_string(seconds) + " '" + RV_PROGRAM +
                              "' > console.txt 2> errors.txt";
  const int raw = std::system(command.c_str());
  ProgramRun run;
  if (WIFEXITED(raw)) {
    const int status = WEXITSTATUS(raw);
    // timeout: 124 after the limit, 128 + n when the program died of signal n.
    run.hung = status == 124 || status == 128 + 9;
    run.status = status >= 124 ? -1 : status;
  }
  run.console = TempDir::Read((dir / "console.txt").string());
  run.errors = TempDir::Read((dir / "errors.txt").string());
  return run;
}

// The outcome of the start-up run of a deck.
struct StartUpRun {
  int status = -1;
  std::string message;  // what the run printed on its error console
  std::unique_ptr<Model> model;
};

// Runs start-up steps 1 to 20 (the input) in `dir`, the working directory of the run, and keeps
// the model for inspection.
inline StartUpRun RunStartUp(const fs::path& dir) {
  StartUpRun run;
  run.model = std::make_unique<Model>();
  run.model->io.SetErrorSink([&run](std::string_view line) { run.message += std::string(line); });
  run.model->io.SetConsoleSink([](std::string_view) {});
  WorkingDirectory here(dir);
  run.status = RunGuarded(*run.model, ReadModelInput);
  return run;
}

}  // namespace rv::testing
