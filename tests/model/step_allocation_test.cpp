// No time step allocates: every deck under examples/ runs its steps after
// the first with the global allocation functions counting.  The first step
// may still size what grows once (line buffers of the files it writes);
// every later step must reuse it.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "../input/input_test_support.h"
#include "model/model.h"
#include "model/run_model.h"
#include "step/time_loop.h"

namespace {

std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
std::atomic<std::size_t> first_size{0};  // size of the first counted allocation, bytes

void* Allocate(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) {
    if (allocations.fetch_add(1, std::memory_order_relaxed) == 0) first_size = size;
  }
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

void* AllocateNoThrow(std::size_t size) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

}  // namespace

// The replaced allocation functions of the test program: they count while
// `counting` is set and otherwise only allocate.
void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return AllocateNoThrow(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace rv {
namespace {

Int steps_done = 0;
// Steps after the first that are run counted; later steps of a long deck are
// not run, to keep the test short under the sanitizers.
constexpr Int kCountedSteps = 400;

void CountAfterFirstStep(Model& m) {
  kTimeLoopPhases.write_restart(m);
  ++steps_done;
  if (steps_done == 1) counting = true;
  if (steps_done > kCountedSteps) m.END_OF_RUN = true;
}
void StopCounting(Model& m) {
  counting = false;
  kTimeLoopPhases.end_run(m);
}
void StartAndRunCounted(Model& m) {
  ReadModelInput(m);
  SetUpModel(m);
  TimeLoopPhases phases = kTimeLoopPhases;
  phases.write_restart = CountAfterFirstStep;
  phases.end_run = StopCounting;
  RunTimeLoop(m, phases);
}

TEST(StepAllocation, NoStepAfterTheFirstAllocates) {
  std::vector<std::string> decks;
  for (const auto& entry : std::filesystem::directory_iterator(testing::SourcePath("examples"))) {
    if (std::filesystem::exists(entry.path() / "rv_con.npt")) decks.push_back(entry.path().filename());
  }
  ASSERT_FALSE(decks.empty());
  for (const std::string& deck : decks) {
    testing::DeckCopy copy("examples/" + deck);
    testing::WorkingDirectory here(copy.Dir());
    auto m = std::make_unique<Model>();
    // What the run prints is kept as long as it fits the room made for it
    // here, so that keeping it never allocates.
    std::string console;
    console.reserve(1 << 16);
    const auto keep = [&console](std::string_view line) {
      if (console.size() + line.size() + 1 <= console.capacity()) console.append(line).append("\n");
    };
    m->io.SetConsoleSink(keep);
    m->io.SetErrorSink(keep);
    steps_done = 0;
    allocations = 0;
    const int status = RunGuarded(*m, StartAndRunCounted);
    counting = false;
    EXPECT_EQ(status, 0) << deck << ": " << console;
    EXPECT_GT(steps_done, 1) << deck;
    EXPECT_EQ(allocations.load(), 0) << deck << ": the first allocation asked " << first_size.load()
                                     << " bytes";
  }
}

}  // namespace
}  // namespace rv
