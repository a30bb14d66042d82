/*
 * Keeps feedback entries and ad reward reports in one SQLite file shared by several threads. open
 * has to succeed first: it makes the connection and creates both tables if absent. After that each
 * add or list call takes the one mutex, prepares a statement, uses it and finalizes it on return.
 * The lists come back as JSON arrays in insertion order, empty when there are no rows.
 */
#include "services-server/ServicesStore.h"

namespace zirna::services {

namespace {

// Owns one prepared statement for the length of a scope. Bound parameters count from 1, result
// columns from 0, as SQLite numbers them.
struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
  ~Stmt() { sqlite3_finalize(s); }
  // SQLITE_TRANSIENT makes SQLite take its own copy, so `v` may go away before the statement runs.
  void text(int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  std::string column(int i) {
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? reinterpret_cast<const char*>(t) : "";
  }
};

}  // namespace

ServicesStore::~ServicesStore() {
  // SQLite usually hands back a handle even when opening fails, and that one must be closed too.
  if (db_) sqlite3_close(db_);
}

bool ServicesStore::exec(const char* sql, std::string& err) {
  char* msg = nullptr;
  if (sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    err = path_ + ": " + (msg ? msg : "database error");
    sqlite3_free(msg);
    return false;
  }
  return true;
}

bool ServicesStore::open(const std::string& path, std::string& err) {
  path_ = path;
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX, nullptr) !=
      SQLITE_OK) {
    err = path + ": cannot open the database (" + (db_ ? sqlite3_errmsg(db_) : "out of memory") + ")";
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  // SQLite does not read the file while opening it, so a file that is no database is first noticed
  // here. IF NOT EXISTS lets a later start reuse the tables and their rows.
  return exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
              "CREATE TABLE IF NOT EXISTS feedback(id TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT,"
              " list TEXT NOT NULL, received INTEGER NOT NULL DEFAULT (strftime('%s','now')));"
              "CREATE TABLE IF NOT EXISTS rewards(n INTEGER PRIMARY KEY, zone TEXT NOT NULL, ad TEXT NOT NULL,"
              " success INTEGER NOT NULL, amount INTEGER NOT NULL,"
              " received INTEGER NOT NULL DEFAULT (strftime('%s','now')));",
              err);
}

bool ServicesStore::addFeedback(const FeedbackEntry& e, std::string& err) {
  std::lock_guard<std::mutex> lock(mu_);
  Stmt st(db_, "INSERT OR IGNORE INTO feedback(id, title, description, list) VALUES(?, ?, ?, ?)");
  st.text(1, e.id);
  st.text(2, e.title);
  if (e.hasDescription)
    st.text(3, e.description);
  else
    sqlite3_bind_null(st.s, 3);
  st.text(4, e.list);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    err = path_ + ": " + sqlite3_errmsg(db_);
    return false;
  }
  // An ignored duplicate also ends in SQLITE_DONE but changes 0 rows, so it gives false with `err`
  // untouched; a failure gives false with `err` filled. The lock keeps another insert from
  // altering the count in between.
  return sqlite3_changes(db_) == 1;
}

nlohmann::ordered_json ServicesStore::listFeedback() {
  std::lock_guard<std::mutex> lock(mu_);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  Stmt st(db_, "SELECT id, title, description, list, received FROM feedback ORDER BY rowid");
  while (sqlite3_step(st.s) == SQLITE_ROW) {
    nlohmann::ordered_json e;
    e["id"] = st.column(0);
    e["title"] = st.column(1);
    if (sqlite3_column_type(st.s, 2) == SQLITE_NULL)
      e["description"] = nullptr;
    else
      e["description"] = st.column(2);
    e["list"] = st.column(3);
    e["received"] = sqlite3_column_int64(st.s, 4);
    out.push_back(std::move(e));
  }
  return out;
}

void ServicesStore::addReward(const std::string& zone, const std::string& ad, bool success, int amount) {
  std::lock_guard<std::mutex> lock(mu_);
  Stmt st(db_, "INSERT INTO rewards(zone, ad, success, amount) VALUES(?, ?, ?, ?)");
  st.text(1, zone);
  st.text(2, ad);
  sqlite3_bind_int(st.s, 3, success ? 1 : 0);
  sqlite3_bind_int(st.s, 4, amount);
  sqlite3_step(st.s);
}

nlohmann::ordered_json ServicesStore::listRewards() {
  std::lock_guard<std::mutex> lock(mu_);
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  Stmt st(db_, "SELECT zone, ad, success, amount FROM rewards ORDER BY n");
  while (sqlite3_step(st.s) == SQLITE_ROW)
    out.push_back({{"zone", st.column(0)}, {"ad", st.column(1)}, {"success", sqlite3_column_int(st.s, 2) != 0},
                   {"amount", sqlite3_column_int(st.s, 3)}});
  return out;
}

}  // namespace zirna::services
