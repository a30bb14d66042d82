#pragma once
// The feedback package: one shared instance that files a form (title,
// description, list name) with the feedback intake. sendForm stores the
// entry in the durable outbox first and returns at once; a worker thread
// posts each waiting entry with the intake's token (from the environment,
// never written to a log or trace), and removes it once taken. A failed
// post is tried again later (the wait doubling up to 5 minutes) and at the
// next start. Limits on the sizes and on the number of waiting entries
// are kept with a log line when something is over them.
#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/System.h"
#include "platform/services/FeedbackOutbox.h"

namespace zirna {

struct FeedbackSettings {
  std::string url;            // the intake ("http://127.0.0.1:8790/feedback"); empty: entries wait
  std::string token;          // sent as a bearer token; empty: entries wait
  double timeoutSeconds = 10.0;
  double retrySeconds = 5.0;  // the first wait after a failed post
  size_t maxTitle = 200;
  size_t maxDescription = 4000;  // bytes; a longer text is cut at a character boundary
  size_t maxList = 100;
  size_t maxWaiting = 100;       // entries in the outbox; more are refused
};

class FeedbackPackage : public System {
 public:
  // `log` gets every line on the thread that calls frameStart().
  FeedbackPackage(std::filesystem::path dataDir, FeedbackSettings settings, FeedbackOutbox::Log log);
  ~FeedbackPackage() override;

  // false (with a log line) when the entry is refused by the limits or cannot be stored.
  bool sendForm(const std::string& title, const std::optional<std::string>& description, const std::string& list);
  size_t waiting();
  long delivered() const { return delivered_.load(); }

  // Passes on the worker's log lines.
  void frameStart() override { flushLog(); }
  void flushLog();

 private:
  void work();
  void note(std::string line);

  FeedbackSettings s_;
  FeedbackOutbox::Log log_;
  std::mutex mu_;  // the outbox and the queues below
  std::vector<std::string> lines_;
  FeedbackOutbox outbox_;
  std::condition_variable wake_;
  std::atomic<long> delivered_{0};
  bool stop_ = false;
  bool kick_ = true;
  std::thread worker_;
};

}  // namespace zirna
