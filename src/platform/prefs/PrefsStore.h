#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace zirna {

// Receives one complete line (no trailing newline) for each problem the store
// meets: a damaged file moved aside, a value it could not save, and so on.
using PrefsLogFn = std::function<void(const std::string& line)>;

// One stored setting. Only the member matching `type` is meaningful; the
// others keep their zero values so that two equal settings compare equal.
struct PrefsValue {
    enum class Type { Int, Float, Text };

    Type type = Type::Int;
    int i = 0;
    float f = 0.0f;
    std::string s;

    static PrefsValue ofInt(int v) { return {Type::Int, v, 0.0f, {}}; }
    static PrefsValue ofFloat(float v) { return {Type::Float, 0, v, {}}; }
    static PrefsValue ofText(std::string v) { return {Type::Text, 0, 0.0f, std::move(v)}; }

    bool operator==(const PrefsValue&) const = default;
};

// What the observer hears after each write, for the trace. `value` is only
// meaningful for Set; `key` is empty for DeleteAll.
struct PrefsEvent {
    enum class Op { Set, Delete, DeleteAll };

    Op op = Op::Set;
    std::string key;
    PrefsValue value;
};

// The player's settings (consent, coins, unlocks, look speed) kept between
// runs in <dataDir>/prefs.sqlite3.
//
// Every write is on disk when the call returns (WAL journal, synchronous=FULL,
// one transaction per write), so killing the game right after a set loses
// nothing. All values are loaded into memory at open and reads are served from
// there only. A damaged store file is moved aside and a fresh one started; if
// nothing can be stored on disk the store keeps working in memory for the
// session. None of this throws; each problem becomes one line on the log.
//
// Not thread-safe: the game owns one store and uses it from the main thread.
class PrefsStore {
public:
    // Opens or creates <dataDir>/prefs.sqlite3, creating dataDir if needed.
    // Without a log function, problems are written to standard error.
    explicit PrefsStore(std::filesystem::path dataDir, PrefsLogFn log = {});
    ~PrefsStore();

    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;
    PrefsStore(PrefsStore&&) noexcept;
    PrefsStore& operator=(PrefsStore&&) noexcept;

    // True when the key holds a value of any type.
    bool hasKey(std::string_view key) const;

    // A key that is absent or holds another type reads as `def`.
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0.0f) const;
    std::string getString(std::string_view key, std::string_view def = "") const;

    // Each write replaces whatever the key held, whatever its type. If the
    // disk write fails the new value still holds for this session and one
    // line naming the key goes to the log.
    void setInt(std::string_view key, int v);
    void setFloat(std::string_view key, float v);
    void setString(std::string_view key, std::string_view v);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Every setting, sorted by key, for the state dump.
    std::vector<std::pair<std::string, PrefsValue>> all() const;

    // Called after each set or delete, once the value is in place. Pass an
    // empty function to stop.
    void setObserver(std::function<void(const PrefsEvent&)> fn);

    // The store file, <dataDir>/prefs.sqlite3 (also when working in memory).
    const std::filesystem::path& file() const;

    // False when the store could not be opened on disk and this session's
    // settings live in memory only.
    bool onDisk() const;

private:
    enum class OpenResult { Ok, Damaged, Failed };

    void open();
    OpenResult tryOpen(std::string& reason);
    OpenResult checkSchema(bool& fresh, std::string& reason);
    OpenResult startWriting(bool fresh, std::string& reason);
    OpenResult loadValues(std::string& reason);
    OpenResult prepareStatements(std::string& reason);
    bool loadReadOnly();
    bool moveAside(std::filesystem::path& aside, std::string& reason) const;
    void closeDb();

    void put(std::string_view key, PrefsValue value);
    // One line for a write that did not reach the disk; a lock held by
    // another program is said once and stops the waiting until it is free.
    void writeFailed(int code, const std::string& what, const char* consequence);
    void writeSucceeded();
    void notify(const PrefsEvent& event) const;
    const PrefsValue* find(std::string_view key, PrefsValue::Type type) const;

    std::filesystem::path dir_;
    std::filesystem::path file_;
    PrefsLogFn log_;
    std::function<void(const PrefsEvent&)> observer_;
    std::map<std::string, PrefsValue, std::less<>> values_;
    bool locked_ = false;  // the last write found the store locked by another program

    // Declared before the statements so that they are finalized first.
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> db_;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> putStmt_;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> deleteStmt_;
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> deleteAllStmt_;
};

}  // namespace zirna
