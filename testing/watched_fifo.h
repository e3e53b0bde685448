// A FIFO standing where a file is expected (a settings file's name, a file from outside), for
// tests that the program never waits on one. If the code under test is still blocked opening it
// after the grace time, the watchdog opens the writing end, which releases the reader, so a faulty
// build fails its test instead of hanging.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

class WatchedFifo {
 public:
  explicit WatchedFifo(const std::filesystem::path& path,
                       std::chrono::milliseconds grace = std::chrono::seconds(5))
      : path_(path) {
    made_ = ::mkfifo(path.c_str(), 0600) == 0;
    watchdog_ = std::thread([this, grace] {
      std::unique_lock<std::mutex> lock(mutex_);
      if (done_.wait_for(lock, grace, [this] { return finished_; })) return;
      // Succeeds only when a reader is waiting in open().
      const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd >= 0) {
        blocked_ = true;
        ::close(fd);
      }
    });
  }
  ~WatchedFifo() { Finish(); }
  WatchedFifo(const WatchedFifo&) = delete;
  WatchedFifo& operator=(const WatchedFifo&) = delete;

  bool Made() const { return made_; }
  // Stops the watchdog; true when a reader had to be released.
  bool Finish() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    if (watchdog_.joinable()) watchdog_.join();
    return blocked_;
  }

 private:
  std::filesystem::path path_;
  bool made_ = false;
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::atomic<bool> blocked_{false};
  std::thread watchdog_;
};
