#pragma once
// The feedback package's durable outbox: <dataDir>/feedback.sqlite3
// (SQLite, WAL, synchronous=FULL, one transaction per change). An entry is
// written here before anything is sent and leaves only once the intake has
// taken it, so neither a dead network nor a killed game loses it. Each
// entry has an id the intake keeps it under, so a resend is not a second
// entry. Not locked: its owner keeps it to one thread at a time.
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zirna {

struct FeedbackEntry {
  std::string id;
  std::string title;
  std::optional<std::string> description;  // none: nothing was typed
  std::string list;
  int attempts = 0;
};

class FeedbackOutbox {
 public:
  using Log = std::function<void(const std::string&)>;

  FeedbackOutbox(std::filesystem::path dataDir, Log log);
  ~FeedbackOutbox();
  FeedbackOutbox(const FeedbackOutbox&) = delete;
  FeedbackOutbox& operator=(const FeedbackOutbox&) = delete;

  // false when the file could not be opened (the entries then live in memory this run).
  bool durable() const { return durable_; }
  bool add(const FeedbackEntry& e);
  // The oldest entries still to be sent, at most `max`.
  std::vector<FeedbackEntry> pending(size_t max);
  size_t count();
  void remove(const std::string& id);
  void noteAttempt(const std::string& id);

  static std::string newId();

 private:
  bool exec(const char* sql);
  std::filesystem::path file_;
  Log log_;
  sqlite3* db_ = nullptr;
  bool durable_ = false;
};

}  // namespace zirna
