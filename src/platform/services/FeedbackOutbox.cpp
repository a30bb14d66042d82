/*
 * Keeps unsent feedback as rows of one SQLite table, read in the order they were added and deleted
 * by id. The constructor tries the file in the data directory and falls back to a memory database
 * with the same table, so the other methods run the same SQL either way. Each of them prepares its
 * statement through Stmt, which finalizes it when the scope ends, and gives up quietly if that
 * fails.
 */
#include "platform/services/FeedbackOutbox.h"

#include <random>

namespace zirna {

namespace {

struct Stmt {
  sqlite3_stmt* s = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    // Without a database, or when preparing fails, s stays null; users test it before they bind or
    // step.
    if (db) sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
  }
  ~Stmt() { sqlite3_finalize(s); }
  // SQLITE_TRANSIENT makes SQLite take its own copy, so v need not outlive the call.
  void text(int i, const std::string& v) { sqlite3_bind_text(s, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT); }
  std::string column(int i) {
    // The text is fetched before its byte count because fetching may convert the value, and the
    // count must be that of the converted text.
    const unsigned char* t = sqlite3_column_text(s, i);
    return t ? std::string(reinterpret_cast<const char*>(t), static_cast<size_t>(sqlite3_column_bytes(s, i))) : "";
  }
};

}  // namespace

FeedbackOutbox::FeedbackOutbox(std::filesystem::path dataDir, Log log) : log_(std::move(log)) {
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);
  file_ = dataDir / "feedback.sqlite3";
  // If the directory could not be made, the open is skipped and db_ stays null, which is how the
  // log line below picks its error text.
  if (!ec && sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db_, 5000);
    durable_ = exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;"
                    "CREATE TABLE IF NOT EXISTS outbox(id TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT,"
                    " list TEXT NOT NULL, attempts INTEGER NOT NULL DEFAULT 0);");
  }
  if (!durable_) {
    log_("feedback: cannot open " + file_.string() + " (" + (db_ ? sqlite3_errmsg(db_) : ec.message()) +
         "); unsent feedback is kept in memory only this session");
    // SQLite usually hands out a handle even when opening fails, so it is closed before db_ is
    // used again.
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    if (sqlite3_open(":memory:", &db_) == SQLITE_OK)
      exec("CREATE TABLE outbox(id TEXT PRIMARY KEY, title TEXT NOT NULL, description TEXT, list TEXT NOT NULL,"
           " attempts INTEGER NOT NULL DEFAULT 0);");
  }
}

FeedbackOutbox::~FeedbackOutbox() {
  if (db_) sqlite3_close(db_);
}

bool FeedbackOutbox::exec(const char* sql) {
  char* msg = nullptr;
  if (!db_ || sqlite3_exec(db_, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
    sqlite3_free(msg);
    return false;
  }
  return true;
}

std::string FeedbackOutbox::newId() {
  std::random_device rd;
  std::uniform_int_distribution<int> hex(0, 15);
  std::string s;
  for (int i = 0; i < 32; ++i) {
    // Hyphens before digits 8, 12, 16 and 20 give the 8-4-4-4-12 grouping, 36 characters in all.
    if (i == 8 || i == 12 || i == 16 || i == 20) s += '-';
    s += "0123456789abcdef"[hex(rd)];
  }
  return s;
}

bool FeedbackOutbox::add(const FeedbackEntry& e) {
  // An id already in the table is ignored: the first row stays as it was and the call still
  // returns true.
  Stmt st(db_, "INSERT OR IGNORE INTO outbox(id, title, description, list) VALUES(?, ?, ?, ?)");
  if (!st.s) return false;
  st.text(1, e.id);
  st.text(2, e.title);
  if (e.description)
    st.text(3, *e.description);
  else
    sqlite3_bind_null(st.s, 3);
  st.text(4, e.list);
  if (sqlite3_step(st.s) != SQLITE_DONE) {
    log_("feedback: cannot store the entry in " + file_.string() + " (" + sqlite3_errmsg(db_) + ")");
    return false;
  }
  return true;
}

std::vector<FeedbackEntry> FeedbackOutbox::pending(size_t max) {
  std::vector<FeedbackEntry> out;
  Stmt st(db_, "SELECT id, title, description, list, attempts FROM outbox ORDER BY rowid LIMIT ?");
  if (!st.s) return out;
  sqlite3_bind_int64(st.s, 1, static_cast<sqlite3_int64>(max));
  while (sqlite3_step(st.s) == SQLITE_ROW) {
    FeedbackEntry e;
    e.id = st.column(0);
    e.title = st.column(1);
    // Keeps "nothing typed" (NULL) apart from an empty description.
    if (sqlite3_column_type(st.s, 2) != SQLITE_NULL) e.description = st.column(2);
    e.list = st.column(3);
    e.attempts = sqlite3_column_int(st.s, 4);
    out.push_back(std::move(e));
  }
  return out;
}

size_t FeedbackOutbox::count() {
  Stmt st(db_, "SELECT count(*) FROM outbox");
  if (!st.s || sqlite3_step(st.s) != SQLITE_ROW) return 0;
  return static_cast<size_t>(sqlite3_column_int64(st.s, 0));
}

void FeedbackOutbox::remove(const std::string& id) {
  Stmt st(db_, "DELETE FROM outbox WHERE id = ?");
  if (!st.s) return;
  st.text(1, id);
  sqlite3_step(st.s);
}

void FeedbackOutbox::noteAttempt(const std::string& id) {
  Stmt st(db_, "UPDATE outbox SET attempts = attempts + 1 WHERE id = ?");
  if (!st.s) return;
  st.text(1, id);
  sqlite3_step(st.s);
}

}  // namespace zirna
