// Helpers of the platform tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/diagnostics.h"

namespace rv::testing {

// A fresh directory under the system's temporary directory, removed with its
// contents at the end of the test, so that tests can run in parallel.
class TempDir {
 public:
  TempDir() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::random_device random;
    const std::string leaf = std::string("rv_") + (info ? info->name() : "test") + "_" +
                             std::to_string(random()) + std::to_string(random());
    path_ = std::filesystem::temp_directory_path() / leaf;
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // Path of a file in the directory.
  std::string File(const std::string& name) const { return (path_ / name).string(); }

  static void Write(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  std::filesystem::path path_;
};

// Makes `dir` the working directory for the life of the object (a run reads
// and writes its files there).
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const std::filesystem::path& dir)
      : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(dir);
  }
  ~WorkingDirectory() { std::filesystem::current_path(saved_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  std::filesystem::path saved_;
};

// The working directory of a test whose code writes files under fixed
// names: a fresh temporary directory, left again and removed at the end, so
// that nothing stays in the build tree and parallel tests never meet.
class ScratchDirectory {
 public:
  ScratchDirectory() = default;
  std::string File(const std::string& name) const { return dir_.File(name); }

 private:
  TempDir dir_;  // declared first: removed after the directory has been left
  WorkingDirectory here_{dir_.File("")};
};

// Runs `act` and returns the message of the input-error stop it ends with;
// anything else is marked in the returned text.
template <class F>
std::string InputStopMessage(F&& act) {
  try {
    act();
  } catch (const RunStop& stop) {
    if (stop.Status() != kInputError) return "status " + std::to_string(stop.Status());
    return stop.what();
  }
  return "(no stop)";
}

}  // namespace rv::testing
