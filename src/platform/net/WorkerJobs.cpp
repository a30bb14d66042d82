#include "platform/net/WorkerJobs.h"

namespace zirna {

WorkerJobs::~WorkerJobs() {
  for (auto& j : jobs_)
    if (j->thread.joinable()) j->thread.join();
}

void WorkerJobs::run(Work work) {
  auto job = std::make_unique<Job>();
  Job* j = job.get();
  j->thread = std::thread([j, w = std::move(work)]() mutable {
    Then t;
    try {
      t = w();
    } catch (...) {
      t = nullptr;
    }
    j->then = std::move(t);
    j->done.store(true, std::memory_order_release);
  });
  jobs_.push_back(std::move(job));
}

void WorkerJobs::poll() {
  if (await_) {
    waitAll();
    return;
  }
  // Continuations may start new jobs; take the finished ones out first.
  std::vector<std::unique_ptr<Job>> finished;
  for (size_t i = 0; i < jobs_.size();) {
    if (jobs_[i]->done.load(std::memory_order_acquire)) {
      finished.push_back(std::move(jobs_[i]));
      jobs_.erase(jobs_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  for (auto& j : finished) {
    j->thread.join();
    if (j->then) j->then();
  }
}

void WorkerJobs::waitAll() {
  // Continuations may start jobs of their own: those are left for the next call.
  std::vector<std::unique_ptr<Job>> all;
  all.swap(jobs_);
  for (auto& j : all) j->thread.join();
  for (auto& j : all)
    if (j->then) j->then();
}

}  // namespace zirna
