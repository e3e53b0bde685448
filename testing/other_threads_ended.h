// Waiting, at the end of a test binary, until the threads that Qt started have left the process.
//
// Qt paints large fills on its global thread pool. The pool's threads are detached: the
// application object's destructor wakes them and waits until each has finished its work, but the
// thread itself still exits after that, releasing its thread data as it goes. The leak check runs
// at process exit; when it overtakes a thread in its last steps it reports that thread's data as
// leaked. Waiting here, after the application object is gone, lets every such thread finish.
#pragma once

#include <chrono>
#include <filesystem>
#include <system_error>
#include <thread>

namespace test_support {

// The number of threads of this process, the calling one included; 0 when it cannot be read.
inline int ThreadCount() {
  std::error_code error;
  int count = 0;
  for (std::filesystem::directory_iterator it("/proc/self/task", error), end; !error && it != end;
       it.increment(error))
    ++count;
  return error ? 0 : count;
}

// Returns once the calling thread is the only one left, or after `limit` at the latest, so a
// thread that never ends delays the exit but cannot hang it.
inline void AwaitOtherThreadsEnded(std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  constexpr std::chrono::milliseconds kPollInterval(1);
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (ThreadCount() > 1 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(kPollInterval);
}

}  // namespace test_support
