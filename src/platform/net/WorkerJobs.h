#pragma once
// Work done off the main thread whose result the main thread takes up: a
// job runs on its own worker and returns what the main thread then does
// with the result. poll() (once a frame) runs the finished ones in the
// order they were started; the destructor waits for the rest.
#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace zirna {

class WorkerJobs {
 public:
  // What the main thread runs once the work is done.
  using Then = std::function<void()>;
  using Work = std::function<Then()>;

  WorkerJobs() = default;
  ~WorkerJobs();
  WorkerJobs(const WorkerJobs&) = delete;
  WorkerJobs& operator=(const WorkerJobs&) = delete;

  void run(Work work);
  // Main thread: runs the continuations of finished jobs, or, awaiting,
  // waits for every job first (a headless run takes answers at a fixed
  // frame, so its trace repeats).
  void poll();
  void waitAll();
  void setAwait(bool on) { await_ = on; }
  size_t pending() const { return jobs_.size(); }

 private:
  struct Job {
    std::thread thread;
    std::atomic<bool> done{false};
    Then then;
  };
  std::vector<std::unique_ptr<Job>> jobs_;
  bool await_ = false;
};

}  // namespace zirna
