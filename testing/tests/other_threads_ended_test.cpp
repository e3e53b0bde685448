// The wait for other threads at the end of a GUI test binary: it outlasts a thread that is
// ending, and gives up on one that does not end.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "testing/other_threads_ended.h"

namespace {

using namespace std::chrono_literals;

TEST(OtherThreadsEnded, WaitsUntilADetachedThreadHasLeft) {
  ASSERT_EQ(test_support::ThreadCount(), 1);
  std::thread([] { std::this_thread::sleep_for(100ms); }).detach();
  EXPECT_EQ(test_support::ThreadCount(), 2);
  test_support::AwaitOtherThreadsEnded();
  EXPECT_EQ(test_support::ThreadCount(), 1);
}

TEST(OtherThreadsEnded, GivesUpOnAThreadThatStaysAtTheLimit) {
  ASSERT_EQ(test_support::ThreadCount(), 1);
  std::promise<void> release;
  std::thread staying([ended = release.get_future()] { ended.wait(); });
  const auto start = std::chrono::steady_clock::now();
  test_support::AwaitOtherThreadsEnded(50ms);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 50ms);
  EXPECT_LT(waited, 2s);
  EXPECT_EQ(test_support::ThreadCount(), 2);
  release.set_value();
  staying.join();
}

}  // namespace
