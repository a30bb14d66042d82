#pragma once
// The server's durable records (SQLite): feedback entries, once each by
// their id, and the reward reports of the house ad network. Safe to use
// from the server's worker threads.
#include <sqlite3.h>

#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace zirna::services {

struct FeedbackEntry {
  std::string id;  // the sender's id: a resent entry is stored once
  std::string title;
  std::string description;
  bool hasDescription = false;
  std::string list;
};

class ServicesStore {
 public:
  ServicesStore() = default;
  ~ServicesStore();
  ServicesStore(const ServicesStore&) = delete;
  ServicesStore& operator=(const ServicesStore&) = delete;

  // false with `err` ("FILE: ...") when the file cannot be opened or is not ours.
  bool open(const std::string& path, std::string& err);
  // true when stored now, false when an entry with that id was there already.
  bool addFeedback(const FeedbackEntry& e, std::string& err);
  nlohmann::ordered_json listFeedback();
  void addReward(const std::string& zone, const std::string& ad, bool success, int amount);
  nlohmann::ordered_json listRewards();

 private:
  bool exec(const char* sql, std::string& err);
  sqlite3* db_ = nullptr;
  std::string path_;
  std::mutex mu_;
};

}  // namespace zirna::services
