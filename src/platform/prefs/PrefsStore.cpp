/*
 * Keeps settings in memory and mirrors each change to an SQLite file. Opening checks the file's
 * integrity and schema before anything is written, loads its rows into values_, then prepares the
 * write statements; a damaged file is renamed and replaced, and one that cannot be written is
 * loaded read-only. Getters read only values_. Setters and deletes try the file first, then change
 * values_ and call the observer, so they work the same without a database. An open db_ means the
 * file accepted the setup, not that every later write succeeded.
 */
#include "platform/prefs/PrefsStore.h"

#include <sqlite3.h>

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <system_error>

namespace zirna {

namespace {

constexpr const char* kFileName = "prefs.sqlite3";

// Bumped whenever the table below changes shape (kCreateSchema sets it too);
// a file with any other version is not one this game knows how to read.
constexpr int kSchemaVersion = 1;

// One transaction, so the table and the version number appear together or not at all.
// checkSchema() compares the column names and their order with this text.
constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE prefs ("
    "  key   TEXT PRIMARY KEY NOT NULL,"
    "  type  TEXT NOT NULL,"  // 'int', 'float' or 'text'
    "  value"                 // no declared type: SQLite keeps what we bind
    ");"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// A second copy of the game writing at the same moment is the only thing that
// should ever hold the lock; don't stall a frame for long waiting on it.
constexpr int kBusyTimeoutMs = 200;

// These words go into the type column, and decodeRow() compares against the same ones; changing
// one makes rows already stored under it unreadable.
const char* typeName(PrefsValue::Type type) {
    switch (type) {
        case PrefsValue::Type::Int: return "int";
        case PrefsValue::Type::Float: return "float";
        case PrefsValue::Type::Text: return "text";
    }
    return "?";
}

// Log lines stay on one line whatever SQLite or the file hands us.
std::string oneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The cast matters where char is signed: UTF-8 bytes above 0x7f would otherwise be
        // negative, count as control characters and be lost.
        const bool control = static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        if (!control) {
            // A run of control characters becomes one space, and none at the start: a carriage
            // return and line feed between two words leave a single space.
            out += c;
        } else if (!out.empty() && out.back() != ' ') {
            out += ' ';
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A key as shown in a log line: quoted, control bytes escaped.
std::string shownKey(std::string_view key) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (char c : key) {
        const auto u = static_cast<unsigned char>(c);
        // Quotes and backslashes are escaped too, so the closing quote and each escape are
        // unambiguous. A line feed in a key shows as \x0a.
        if (u < 0x20 || u == 0x7f || c == '"' || c == '\\') {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
    return out;
}

// A file path spelled for an SQLite "file:" URI.
std::string uriPath(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        // Everything else is percent-encoded, a space as %20. A raw '?' or '#' in a folder name
        // would end the path part of the URI early.
        if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += c;
        } else {
            out += '%';
            out += kHex[u >> 4];
            out += kHex[u & 0xf];
        }
    }
    return out;
}

// Decides whether open() may move the file away, so only "not a database" and "corrupt" count; a
// locked or unreadable file stays where it is. The low byte is the primary code: the extended code
// 267 is 256 + 11, and 11 is SQLITE_CORRUPT.
bool isDamage(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Copies by length, so zero bytes inside a value survive. SQLite gives a null pointer for an empty
// value as well as for NULL, and both become an empty string. The copy must be made before the
// statement steps on or is finalized.
std::string columnBytes(sqlite3_stmt* stmt, int col) {
    const auto* p = static_cast<const char*>(sqlite3_column_blob(stmt, col));
    const int n = sqlite3_column_bytes(stmt, col);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

const char* storageName(int sqliteType) {
    switch (sqliteType) {
        case SQLITE_INTEGER: return "an integer";
        case SQLITE_FLOAT: return "a real";
        case SQLITE_TEXT: return "text";
        case SQLITE_BLOB: return "a blob";
        default: return "null";
    }
}

// Turns one stored row into a value, or explains why it cannot be one.
bool decodeRow(const std::string& type, sqlite3_stmt* stmt, int col, PrefsValue& out,
               std::string& why) {
    const int storage = sqlite3_column_type(stmt, col);
    if (type == "int") {
        if (storage != SQLITE_INTEGER) {
            why = std::string("an int setting holds ") + storageName(storage);
            return false;
        }
        const sqlite3_int64 v = sqlite3_column_int64(stmt, col);
        // SQLite integers have 64 bits: 3000000000 is valid in the file but does not fit an int,
        // and is refused rather than cut down.
        if (v < INT_MIN || v > INT_MAX) {
            why = "int value " + std::to_string(v) + " is out of range";
            return false;
        }
        out = PrefsValue::ofInt(static_cast<int>(v));
        return true;
    }
    if (type == "float") {
        // SQLite stores a NaN as NULL, so NULL in a float row is the NaN we saved.
        if (storage == SQLITE_NULL) {
            out = PrefsValue::ofFloat(NAN);
            return true;
        }
        // A whole number is accepted too, since the value column has no type that would turn it
        // into a real.
        if (storage != SQLITE_FLOAT && storage != SQLITE_INTEGER) {
            why = std::string("a float setting holds ") + storageName(storage);
            return false;
        }
        const double v = sqlite3_column_double(stmt, col);
        // A finite value such as 1e39 has no float counterpart, and converting it would be
        // undefined. An infinity skips this test and loads as an infinity.
        if (std::isfinite(v) && std::fabs(v) > FLT_MAX) {
            char text[32];
            std::snprintf(text, sizeof text, "%g", v);
            why = std::string("float value ") + text + " is out of range";
            return false;
        }
        out = PrefsValue::ofFloat(static_cast<float>(v));
        return true;
    }
    if (type == "text") {
        if (storage != SQLITE_TEXT) {
            why = std::string("a text setting holds ") + storageName(storage);
            return false;
        }
        out = PrefsValue::ofText(columnBytes(stmt, col));
        return true;
    }
    why = "unknown type " + shownKey(type);
    return false;
}

}  // namespace

// The log must be set before open(), which reports through it. Connections close with
// sqlite3_close_v2, which puts off the real close until the last statement is finalized, so the
// members may be destroyed in either order.
PrefsStore::PrefsStore(std::filesystem::path dataDir, PrefsLogFn log)
    : dir_(std::move(dataDir)),
      file_(dir_ / kFileName),
      log_(std::move(log)),
      db_(nullptr, &sqlite3_close_v2),
      putStmt_(nullptr, &sqlite3_finalize),
      deleteStmt_(nullptr, &sqlite3_finalize),
      deleteAllStmt_(nullptr, &sqlite3_finalize) {
    if (!log_) {
        log_ = [](const std::string& line) { std::cerr << line << '\n'; };
    }
    open();
}

PrefsStore::~PrefsStore() = default;
PrefsStore::PrefsStore(PrefsStore&&) noexcept = default;
PrefsStore& PrefsStore::operator=(PrefsStore&&) noexcept = default;

// Does not throw for a store that cannot be used: each path that gives up logs once and leaves db_
// null, and the setters then work in memory.
void PrefsStore::open() {
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    if (ec) {
        log_("prefs: cannot create the data folder " + dir_.string() + " (" + oneLine(ec.message()) +
             "); settings are kept in memory only this session");
        return;
    }

    std::string reason;
    OpenResult result = tryOpen(reason);
    // Only damage leads to the rename. tryOpen() has closed its connection by now, so the file is
    // no longer held open here while it is moved.
    if (result == OpenResult::Damaged) {
        std::filesystem::path aside;
        std::string moveError;
        if (!moveAside(aside, moveError)) {
            log_("prefs: " + file_.string() + " is damaged (" + reason +
                 ") and could not be moved aside (" + moveError +
                 "); settings are kept in memory only this session");
            return;
        }
        log_("prefs: " + file_.string() + " is damaged (" + reason + "); moved it to " +
             aside.string() + " and started a fresh store");
        // With the old file gone this creates a new one; `reason` now tells about this second
        // attempt.
        result = tryOpen(reason);
    }
    // Reading alone is tried only for a failure that is not damage, such as a missing write
    // permission, because then the stored values can still be good.
    if (result == OpenResult::Failed && loadReadOnly()) {
        log_("prefs: cannot write to " + file_.string() + " (" + reason + "); using its " +
             std::to_string(values_.size()) +
             " stored settings, changes are kept in memory only this session");
    } else if (result != OpenResult::Ok) {
        log_("prefs: cannot open " + file_.string() + " (" + reason +
             "); settings are kept in memory only this session");
    }
}

bool PrefsStore::loadReadOnly() {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file_, ec)) return false;

    // Read-only without locks and journals first; if even that needs files
    // we cannot create (a folder we may not write to), read the file as it
    // stands.
    for (const char* mode : {"mode=ro", "immutable=1"}) {
        const std::string uri = "file:" + uriPath(file_.string()) + "?" + mode;
        sqlite3* raw = nullptr;
        const int rc = sqlite3_open_v2(uri.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                                       nullptr);
        // Held in db_ only so that checkSchema() and loadValues() can use it. It is closed again
        // even on success, which leaves no write statements and makes onDisk() false.
        db_.reset(raw);
        bool fresh = false;
        std::string why;
        // An empty database counts as a failure here: it has no prefs table to read, and none can
        // be created.
        const bool loaded = rc == SQLITE_OK && checkSchema(fresh, why) == OpenResult::Ok &&
                            !fresh && loadValues(why) == OpenResult::Ok;
        closeDb();
        if (loaded) return true;
        // Loading may have stopped part way; the next mode must start from nothing.
        values_.clear();
    }
    return false;
}

// Leaves either a store ready for use, or no connection and no values, with `reason` set. The
// order is the point: the integrity and schema checks only read, and startWriting() is the first
// step that changes the file.
PrefsStore::OpenResult PrefsStore::tryOpen(std::string& reason) {
    closeDb();
    values_.clear();

    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(file_.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    db_.reset(raw);  // sqlite hands back a handle even on failure; it must be closed
    if (rc != SQLITE_OK) {
        reason = oneLine(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
        closeDb();
        return OpenResult::Failed;
    }
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
    // Until the file has proven to be a store of ours, nothing may write to
    // it, not even the checkpoint SQLite makes when a connection closes.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    auto fail = [&](int code) {
        // The message belongs to the connection, so it is copied before closeDb() frees it.
        reason = oneLine(sqlite3_errmsg(db_.get()));
        const OpenResult r = isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
        closeDb();
        return r;
    };

    // The first read checks the header too: a file that is not a database
    // fails here.
    sqlite3_stmt* check = nullptr;
    int code = sqlite3_prepare_v2(db_.get(), "PRAGMA integrity_check", -1, &check, nullptr);
    if (code != SQLITE_OK) return fail(code);
    code = sqlite3_step(check);
    // Taken before the finalize below, which frees the column's memory. Sound files give a single
    // row "ok"; otherwise the first row describes a problem.
    std::string verdict = code == SQLITE_ROW ? columnBytes(check, 0) : std::string();
    sqlite3_finalize(check);
    if (code != SQLITE_ROW) return fail(code);
    if (verdict != "ok") {
        reason = "integrity check failed: " + oneLine(verdict);
        closeDb();
        return OpenResult::Damaged;
    }

    bool fresh = false;
    OpenResult r = checkSchema(fresh, reason);
    if (r == OpenResult::Ok) r = startWriting(fresh, reason);
    if (r == OpenResult::Ok) r = loadValues(reason);
    if (r == OpenResult::Ok) r = prepareStatements(reason);
    if (r != OpenResult::Ok) {
        // Also drops statements that were prepared before a later one failed.
        closeDb();
        values_.clear();
    }
    return r;
}

// Sets `fresh` for a database with nothing in it, and otherwise accepts only the expected version
// and columns. A mismatch is reported as damage, so open() moves the file aside instead of writing
// into it; a query that fails for another reason, such as a lock, leaves it in place.
PrefsStore::OpenResult PrefsStore::checkSchema(bool& fresh, std::string& reason) {
    sqlite3* db = db_.get();
    auto fail = [&](int code) {
        reason = oneLine(sqlite3_errmsg(db));
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    };

    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
    if (code != SQLITE_OK) return fail(code);
    code = sqlite3_step(stmt);
    const int version = code == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (code != SQLITE_ROW) return fail(code);

    code = sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master", -1, &stmt, nullptr);
    if (code != SQLITE_OK) return fail(code);
    code = sqlite3_step(stmt);
    const int objects = code == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
    sqlite3_finalize(stmt);
    if (code != SQLITE_ROW) return fail(code);

    // A new file has version 0 and no objects. Version 0 with tables in it is someone else's
    // database and falls through to the version test.
    fresh = version == 0 && objects == 0;
    if (fresh) return OpenResult::Ok;
    if (version != kSchemaVersion) {
        reason = "not a settings store: schema version " + std::to_string(version) + ", expected " +
                 std::to_string(kSchemaVersion);
        return OpenResult::Damaged;
    }

    // A missing table gives no rows and no error, so an empty `columns` below means there is no
    // prefs table.
    code = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1,
                              &stmt, nullptr);
    if (code != SQLITE_OK) return fail(code);
    std::string columns;
    while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
        if (!columns.empty()) columns += ',';
        columns += columnBytes(stmt, 0);
    }
    sqlite3_finalize(stmt);
    // The loop ends on errors as well as at the end of the rows; only SQLITE_DONE means that the
    // whole list was read.
    if (code != SQLITE_DONE) return fail(code);
    if (columns != "key,type,value") {
        reason = columns.empty() ? std::string("bad schema: no prefs table")
                                 : "bad schema: prefs table has columns (" + oneLine(columns) +
                                       "), expected (key,type,value)";
        return OpenResult::Damaged;
    }
    return OpenResult::Ok;
}

// Switches to a write-ahead log with full syncing, so a finished write is meant to survive a power
// cut, and creates the table in a fresh file.
PrefsStore::OpenResult PrefsStore::startWriting(bool fresh, std::string& reason) {
    sqlite3* db = db_.get();
    int code = sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) code = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK && fresh) {
        code = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
        if (code != SQLITE_OK) {
            // Copied before the ROLLBACK, which would replace the connection's error message with
            // its own.
            reason = oneLine(sqlite3_errmsg(db));
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
        }
    }
    if (code != SQLITE_OK) {
        reason = oneLine(sqlite3_errmsg(db));
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    // Ours: fold the journal back into the file on a clean close again.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return OpenResult::Ok;
}

// One bad row is logged and skipped, but a failing query ends the load with an error. Rows read
// until then stay in values_, and the callers clear them.
PrefsStore::OpenResult PrefsStore::loadValues(std::string& reason) {
    sqlite3_stmt* stmt = nullptr;
    int code = sqlite3_prepare_v2(db_.get(), "SELECT key, type, value FROM prefs", -1, &stmt,
                                  nullptr);
    if (code == SQLITE_OK) {
        while ((code = sqlite3_step(stmt)) == SQLITE_ROW) {
            std::string key = columnBytes(stmt, 0);
            const std::string type = columnBytes(stmt, 1);
            PrefsValue value;
            std::string why;
            if (decodeRow(type, stmt, 2, value, why)) {
                values_.insert_or_assign(std::move(key), std::move(value));
            } else {
                // Left in the file untouched: the next write to this key
                // replaces it, and nothing else is lost.
                log_("prefs: ignoring the stored value of " + shownKey(key) + " in " + file_.string() +
                     " (" + why + ")");
            }
        }
    }
    if (code != SQLITE_DONE) {
        // Read before the finalize, while the message is still that of the failed call. If
        // preparing failed, stmt is null and finalizing it does nothing.
        reason = oneLine(sqlite3_errmsg(db_.get()));
        sqlite3_finalize(stmt);
        return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
    }
    sqlite3_finalize(stmt);
    return OpenResult::Ok;
}

// Compiled once and reused by each write; the flag tells SQLite that they will be kept for long. A
// null statement later serves as the sign to skip the file.
PrefsStore::OpenResult PrefsStore::prepareStatements(std::string& reason) {
    const std::pair<decltype(putStmt_)*, const char*> statements[] = {
        {&putStmt_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)"},
        {&deleteStmt_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAllStmt_, "DELETE FROM prefs"},
    };
    for (const auto& [slot, sql] : statements) {
        sqlite3_stmt* stmt = nullptr;
        const int code = sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt,
                                            nullptr);
        if (code != SQLITE_OK) {
            reason = oneLine(sqlite3_errmsg(db_.get()));
            return isDamage(code) ? OpenResult::Damaged : OpenResult::Failed;
        }
        slot->reset(stmt);
    }
    return OpenResult::Ok;
}

// Finds the first free name, .corrupt-1, then .corrupt-2 and so on, so earlier damaged files are
// not overwritten.
bool PrefsStore::moveAside(std::filesystem::path& aside, std::string& reason) const {
    std::error_code ec;
    for (int n = 1;; ++n) {
        aside = file_;
        aside += ".corrupt-" + std::to_string(n);
        if (!std::filesystem::exists(aside, ec) && !ec) break;
        // An error leaves it unknown whether the name is taken; giving up here keeps the loop from
        // running without end.
        if (ec) {
            reason = oneLine(ec.message());
            return false;
        }
    }
    std::filesystem::rename(file_, aside, ec);
    if (ec) {
        reason = oneLine(ec.message());
        return false;
    }
    // The journals belong to the damaged file: keep them beside it, and never
    // let the fresh store pick them up. The shared-memory index holds no data.
    for (const char* suffix : {"-wal", "-journal"}) {
        std::filesystem::path from = file_;
        from += suffix;
        // The suffix goes after the new name, giving prefs.sqlite3.corrupt-1-wal, which is where
        // SQLite looks for the log of the moved database.
        std::filesystem::path to = aside;
        to += suffix;
        if (std::filesystem::exists(from, ec)) {
            std::filesystem::rename(from, to, ec);
            // If it cannot be moved it is deleted, since SQLite could replay a leftover journal
            // into the new database.
            if (ec) std::filesystem::remove(from, ec);
        }
    }
    std::filesystem::path shm = file_;
    shm += "-shm";
    std::filesystem::remove(shm, ec);
    // The main file has moved, so trouble with the index file does not count as a failure.
    return true;
}

// Statements are finalized before their connection. Calling this with nothing open does nothing.
void PrefsStore::closeDb() {
    putStmt_.reset();
    deleteStmt_.reset();
    deleteAllStmt_.reset();
    db_.reset();
}

bool PrefsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

// A key stored under another type counts as missing: after setFloat(), getInt() on the same key
// returns its default. The pointer leads into values_, so use it before the next change.
const PrefsValue* PrefsStore::find(std::string_view key, PrefsValue::Type type) const {
    const auto it = values_.find(key);
    return it != values_.end() && it->second.type == type ? &it->second : nullptr;
}

int PrefsStore::getInt(std::string_view key, int def) const {
    const PrefsValue* v = find(key, PrefsValue::Type::Int);
    return v ? v->i : def;
}

float PrefsStore::getFloat(std::string_view key, float def) const {
    const PrefsValue* v = find(key, PrefsValue::Type::Float);
    return v ? v->f : def;
}

std::string PrefsStore::getString(std::string_view key, std::string_view def) const {
    const PrefsValue* v = find(key, PrefsValue::Type::Text);
    return v ? v->s : std::string(def);
}

void PrefsStore::setInt(std::string_view key, int v) { put(key, PrefsValue::ofInt(v)); }

void PrefsStore::setFloat(std::string_view key, float v) { put(key, PrefsValue::ofFloat(v)); }

void PrefsStore::setString(std::string_view key, std::string_view v) {
    put(key, PrefsValue::ofText(std::string(v)));
}

// Writes to the file, then to memory, then tells the observer, which therefore already sees the
// new value. A failed write does not stop the other two steps.
void PrefsStore::put(std::string_view key, PrefsValue value) {
    if (putStmt_) {
        sqlite3_stmt* stmt = putStmt_.get();
        // SQLITE_STATIC makes no copy: key and value must stay alive until the step is done, and
        // the bindings are cleared straight after so that no pointer outlives this call.
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_text(stmt, 2, typeName(value.type), -1, SQLITE_STATIC);
        switch (value.type) {
            case PrefsValue::Type::Int: sqlite3_bind_int(stmt, 3, value.i); break;
            // Widening a float to a double is exact, so the cast in decodeRow() gives back the
            // same number.
            case PrefsValue::Type::Float: sqlite3_bind_double(stmt, 3, value.f); break;
            case PrefsValue::Type::Text:
                sqlite3_bind_text(stmt, 3, value.s.data(), static_cast<int>(value.s.size()),
                                  SQLITE_STATIC);
                break;
        }
        const int code = sqlite3_step(stmt);
        // Resetting ends the statement's hold on the database and readies it for the next call; it
        // is needed after a failure too.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (code != SQLITE_DONE)
            writeFailed(code, "could not save " + shownKey(key) + " to ", "the new value holds for this session only");
        else
            writeSucceeded();
    }

    const auto it = values_.find(key);
    if (it != values_.end()) {
        // Copied, not moved, because the event below still needs the value.
        it->second = value;
    } else {
        values_.emplace(std::string(key), value);
    }
    notify({PrefsEvent::Op::Set, std::string(key), std::move(value)});
}

// Lock failures are logged once per lock, other failures each time. The first blocked write may
// wait 200 ms; the ones after it wait 0 until writeSucceeded() runs.
void PrefsStore::writeFailed(int code, const std::string& what, const char* consequence) {
    // Compares primary codes: an extended busy code such as 261 is 256 + 5, and 5 is SQLITE_BUSY.
    const bool busy = (code & 0xff) == SQLITE_BUSY || (code & 0xff) == SQLITE_LOCKED;
    if (busy && locked_) return;  // said once while the lock lasts
    std::string line = "prefs: " + what + file_.string() + " (" + oneLine(sqlite3_errmsg(db_.get())) + "); " +
                       consequence;
    if (busy) {
        // Another program holds the store: later writes try once without
        // waiting, so a frame never stalls on it, until one gets through.
        locked_ = true;
        sqlite3_busy_timeout(db_.get(), 0);
        line += "; until it is free, writes do not wait for it and are not reported again";
    }
    log_(line);
}

// The first write to get through after a lock restores the wait, and a later lock is then reported
// again.
void PrefsStore::writeSucceeded() {
    if (!locked_) return;
    locked_ = false;
    sqlite3_busy_timeout(db_.get(), kBusyTimeoutMs);
}

void PrefsStore::deleteKey(std::string_view key) {
    // Run even for a key we don't hold: a stored value we could not read is
    // still removed from the file.
    if (deleteStmt_) {
        sqlite3_stmt* stmt = deleteStmt_.get();
        sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const int code = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        if (code != SQLITE_DONE)
            writeFailed(code, "could not delete " + shownKey(key) + " from ", "it stays deleted for this session only");
        else
            writeSucceeded();
    }

    const auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Sent even if the key was not held, since a row may still have gone from the file.
    notify({PrefsEvent::Op::Delete, std::string(key), {}});
}

// Empties the whole table, including rows that loadValues() skipped, and sends one event without a
// key instead of one per setting.
void PrefsStore::deleteAll() {
    if (deleteAllStmt_) {
        sqlite3_stmt* stmt = deleteAllStmt_.get();
        const int code = sqlite3_step(stmt);
        sqlite3_reset(stmt);
        if (code != SQLITE_DONE)
            writeFailed(code, "could not delete all settings from ", "they stay deleted for this session only");
        else
            writeSucceeded();
    }

    values_.clear();
    notify({PrefsEvent::Op::DeleteAll, {}, {}});
}

// A copy, so the caller may change settings while going through it.
std::vector<std::pair<std::string, PrefsValue>> PrefsStore::all() const {
    return {values_.begin(), values_.end()};
}

// Replaces the earlier observer; an empty function turns the events off. Values loaded from the
// file on opening send none.
void PrefsStore::setObserver(std::function<void(const PrefsEvent&)> fn) {
    observer_ = std::move(fn);
}

// Runs the observer directly, before the setter or delete that caused the event returns.
void PrefsStore::notify(const PrefsEvent& event) const {
    if (observer_) observer_(event);
}

const std::filesystem::path& PrefsStore::file() const { return file_; }

// False after a read-only load as well, since that closes its connection.
bool PrefsStore::onDisk() const { return db_ != nullptr; }

}  // namespace zirna
