/*
 * Tests a settings store kept in an SQLite file, mainly by writing through one PrefsStore, closing
 * it and reading through another opened on the same folder. Each test has its own temporary
 * folder, and log lines collect in one list, so a test can check both what was kept and how often
 * something was reported. Plain file writes and direct SQLite calls set up damaged files, foreign
 * tables, unreadable rows and locks. Scope braces often matter here: they close one store before
 * its file is inspected, altered or reopened.
 */
#include "platform/prefs/PrefsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

namespace zirna {
namespace {

namespace fs = std::filesystem;
using Type = PrefsValue::Type;

// Floats compare by bit pattern so that -0 and 0 differ; any NaN matches NaN.
bool sameValue(const PrefsValue& a, const PrefsValue& b) {
    // The type is part of the value: an int 1 and a text "1" are different settings, so a reopen
    // that turned one into the other has to count as a failure.
    if (a.type != b.type) return false;
    switch (a.type) {
        case Type::Int: return a.i == b.i;
        case Type::Float:
            return (std::isnan(a.f) && std::isnan(b.f)) ||
                   std::bit_cast<std::uint32_t>(a.f) == std::bit_cast<std::uint32_t>(b.f);
        case Type::Text: return a.s == b.s;
    }
    // Reached only if type holds none of the listed values. With no default label in the switch, a
    // compiler can warn when a new type is added but not handled here.
    return false;
}

const char* typeLabel(Type t) {
    switch (t) {
        case Type::Int: return "int";
        case Type::Float: return "float";
        case Type::Text: return "text";
    }
    return "?";
}

// Text is described by its size only, since the values under test include one of 100000 bytes and
// others with NUL or non-ASCII bytes that would garble a failure message.
std::string describe(const PrefsValue& v) {
    switch (v.type) {
        case Type::Int: return "int " + std::to_string(v.i);
        case Type::Float: return "float " + std::to_string(v.f);
        case Type::Text: return "text of " + std::to_string(v.s.size()) + " bytes";
    }
    return "?";
}

// Binary mode keeps the bytes exact for later comparison. A file that cannot be opened gives an
// empty string, so a missing file shows up as a mismatch with the expected bytes and not as an
// exception.
std::string readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces whatever the file held. The folder must already exist, since a stream creates the file
// but not its parents.
void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Runs SQL straight against a store file, the way a damaged or hand-edited
// file would come about.
void runSql(const fs::path& file, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* err = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &err);
    // The message is copied before sqlite3_free releases it, and the connection is closed before
    // the assertion, because a failing ASSERT returns from this function at once. It returns from
    // this function only, so a caller that must stop has to check for the failure itself.
    const std::string message = err ? err : "";
    sqlite3_free(err);
    sqlite3_close(db);
    ASSERT_EQ(rc, SQLITE_OK) << message;
}

// Any failure gives -1, which cannot be mistaken for a true count of 0. The condition is pasted
// into the SQL as it stands, so it must be a complete SQL expression.
int countRows(const fs::path& file, const std::string& where) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it still has to be
        // closed. Closing a null one does nothing.
        sqlite3_close(db);
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    int count = -1;
    const std::string sql = "SELECT count(*) FROM prefs WHERE " + where;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        count = sqlite3_column_int(stmt, 0);
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return count;
}

// root_ is a new folder for each test. dataDir_ is only a path below it and is not created here,
// so a first PrefsStore has to make its own folder, while a test that places a file there by hand
// must create the folder first.
class PrefsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "zirna-prefs-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the pattern must be a writable
        // string, and afterwards it holds the real path of the folder.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        dataDir_ = root_ / "data";
    }

    void TearDown() override {
        // The overload with an error code does not throw on a file system error, so a failed
        // cleanup cannot turn a passing test into a failing one.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // The callback appends to the fixture's list, which every store made with it shares. Line
    // counts therefore run on across stores until a test clears log_. The callback holds a pointer
    // to the fixture and must not outlive it.
    PrefsLogFn collect() {
        return [this](const std::string& line) { log_.push_back(line); };
    }

    fs::path storeFile() const { return dataDir_ / "prefs.sqlite3"; }

    // Every log line so far, for failure messages.
    std::string logText() const {
        std::string all;
        for (const auto& line : log_) all += "\n  " + line;
        return all.empty() ? " (none)" : all;
    }

    fs::path root_;
    fs::path dataDir_;
    std::vector<std::string> log_;
};

// --- Values survive a reopen -------------------------------------------------

struct StoredCase {
    std::string key;
    PrefsValue value;
};

// Keys must be unique, because the test expects exactly as many stored entries as there are cases.
// Strings with an embedded NUL are given an explicit length, since building them from the bare
// literal would stop at the NUL. The whole float 3.0 must not come back as an int, and NaN is a
// hard case because SQLite turns a bound NaN into NULL.
std::vector<StoredCase> roundTripCases() {
    return {
        {"gdpr", PrefsValue::ofText("1")},
        {"coin", PrefsValue::ofInt(0)},
        {"Mod", PrefsValue::ofInt(1)},
        {"mod", PrefsValue::ofInt(-1)},  // keys are case-sensitive
        {"rSpeed", PrefsValue::ofFloat(15.5f)},
        {"int.max", PrefsValue::ofInt(INT_MAX)},
        {"int.min", PrefsValue::ofInt(INT_MIN)},
        {"float.tenth", PrefsValue::ofFloat(0.1f)},
        {"float.max", PrefsValue::ofFloat(FLT_MAX)},
        {"float.lowest", PrefsValue::ofFloat(-FLT_MAX)},
        {"float.denormal", PrefsValue::ofFloat(std::numeric_limits<float>::denorm_min())},
        {"float.negzero", PrefsValue::ofFloat(-0.0f)},
        {"float.inf", PrefsValue::ofFloat(std::numeric_limits<float>::infinity())},
        {"float.neginf", PrefsValue::ofFloat(-std::numeric_limits<float>::infinity())},
        {"float.nan", PrefsValue::ofFloat(std::numeric_limits<float>::quiet_NaN())},
        {"float.whole", PrefsValue::ofFloat(3.0f)},
        {"text.empty", PrefsValue::ofText("")},
        {"text.digits", PrefsValue::ofText("123")},  // stays text, not a number
        {"text.real", PrefsValue::ofText("2.50")},
        {"text.nul", PrefsValue::ofText(std::string("a\0b", 3))},
        {"text.hangul", PrefsValue::ofText("\xEC\x95\x88\xEB\x85\x95")},
        {"text.quotes", PrefsValue::ofText("it's \"quoted\"; DROP TABLE prefs;")},
        {"text.long", PrefsValue::ofText(std::string(100000, 'z'))},
        {"", PrefsValue::ofText("empty key")},
        {std::string("k\0ey", 4), PrefsValue::ofInt(4)},
        {"\xED\x82\xA4", PrefsValue::ofInt(9)},
    };
}

// The case's type picks the setter, so the type that ends up in the store is the one the call
// implies.
void putValue(PrefsStore& store, const StoredCase& c) {
    switch (c.value.type) {
        case Type::Int: store.setInt(c.key, c.value.i); break;
        case Type::Float: store.setFloat(c.key, c.value.f); break;
        case Type::Text: store.setString(c.key, c.value.s); break;
    }
}

TEST_F(PrefsStoreTest, EveryTypeOfValueSurvivesReopen) {
    const auto cases = roundTripCases();
    {
        PrefsStore store(dataDir_, collect());
        ASSERT_TRUE(store.onDisk()) << logText();
        for (const auto& c : cases) putValue(store, c);
    }
    ASSERT_TRUE(fs::exists(storeFile()));

    PrefsStore store(dataDir_, collect());
    // The list also holds anything the first store reported, so this covers both the writing and
    // the reopening.
    EXPECT_TRUE(log_.empty()) << logText();
    const auto all = store.all();
    ASSERT_EQ(all.size(), cases.size());
    // Strictly ascending keys show two things at once: the listing is sorted, and no key appears
    // twice.
    for (size_t n = 1; n < all.size(); ++n) EXPECT_LT(all[n - 1].first, all[n].first);

    for (const auto& c : cases) {
        SCOPED_TRACE("key \"" + c.key + "\", " + describe(c.value));
        EXPECT_TRUE(store.hasKey(c.key));
        // No case holds this number, nor the float and text defaults used below. A getter that
        // wrongly falls back to its default therefore cannot pass for one that found the value.
        const PrefsValue sentinel = PrefsValue::ofInt(INT_MIN + 7);
        PrefsValue read = sentinel;
        switch (c.value.type) {
            case Type::Int: read = PrefsValue::ofInt(store.getInt(c.key, INT_MIN + 7)); break;
            case Type::Float: read = PrefsValue::ofFloat(store.getFloat(c.key, -12345.0f)); break;
            case Type::Text: read = PrefsValue::ofText(store.getString(c.key, "<default>")); break;
        }
        EXPECT_TRUE(sameValue(read, c.value)) << "read back " << describe(read);

        // Stays false both when the key is missing from the listing and when it is there with
        // another value or type.
        bool listed = false;
        for (const auto& [key, value] : all) {
            if (key == c.key) listed = sameValue(value, c.value);
        }
        EXPECT_TRUE(listed) << "all() does not list it with its value";
    }
}

TEST_F(PrefsStoreTest, LatestWriteWinsAcrossReopenEvenWhenItChangesType) {
    {
        PrefsStore store(dataDir_, collect());
        store.setInt("coin", 10);
        store.setInt("coin", 11);
        store.setFloat("rSpeed", 2.0f);
        store.setString("rSpeed", "fast");
        store.setString("gdpr", "0");
        store.setInt("gdpr", 1);
    }
    PrefsStore store(dataDir_, collect());
    EXPECT_EQ(store.getInt("coin"), 11);
    EXPECT_EQ(store.getString("rSpeed", "-"), "fast");
    // The float written first must be gone, not hidden behind the text: asking for the old type
    // gives the default.
    EXPECT_EQ(store.getFloat("rSpeed", -1.0f), -1.0f);
    EXPECT_EQ(store.getInt("gdpr", -1), 1);
    EXPECT_EQ(store.getString("gdpr", "-"), "-");
    // Six writes went to three keys, so a write of another type must replace the entry and not add
    // a second one beside it.
    EXPECT_EQ(store.all().size(), 3u);
    EXPECT_TRUE(log_.empty()) << logText();
}

// --- Reading as another type -------------------------------------------------

TEST_F(PrefsStoreTest, ReadingAnotherTypeOrAMissingKeyGivesTheDefault) {
    // The table covers all nine pairs of stored and read type. Only the three pairs with equal
    // types may give the stored value back.
    struct Case {
        Type stored;   // how "k" was written
        Type read;     // how it is read back
        bool matches;  // whether the stored value comes back
    };
    const Case cases[] = {
        {Type::Int, Type::Int, true},      {Type::Int, Type::Float, false},
        {Type::Int, Type::Text, false},    {Type::Float, Type::Float, true},
        {Type::Float, Type::Int, false},   {Type::Float, Type::Text, false},
        {Type::Text, Type::Text, true},    {Type::Text, Type::Int, false},
        {Type::Text, Type::Float, false},
    };
    // Stored values that would convert cleanly if the store were lenient.
    const int storedInt = 7;
    const float storedFloat = 7.0f;
    const std::string storedText = "7";

    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("stored as ") + typeLabel(c.stored) + ", read as " +
                     typeLabel(c.read));
        std::error_code ec;
        // Removing the folder gives each pair a store in which "k" has never had another type.
        fs::remove_all(dataDir_, ec);
        {
            PrefsStore store(dataDir_, collect());
            switch (c.stored) {
                case Type::Int: store.setInt("k", storedInt); break;
                case Type::Float: store.setFloat("k", storedFloat); break;
                case Type::Text: store.setString("k", storedText); break;
            }
        }
        for (int pass = 0; pass < 2; ++pass) {  // once from disk, once after a write in session
            PrefsStore store(dataDir_, collect());
            if (pass == 1) {
                switch (c.stored) {
                    case Type::Int: store.setInt("k", storedInt); break;
                    case Type::Float: store.setFloat("k", storedFloat); break;
                    case Type::Text: store.setString("k", storedText); break;
                }
            }
            // Presence does not depend on type: the key counts as there even when the getter used
            // below answers with its default.
            EXPECT_TRUE(store.hasKey("k"));
            switch (c.read) {
                case Type::Int: EXPECT_EQ(store.getInt("k", -3), c.matches ? storedInt : -3); break;
                case Type::Float:
                    EXPECT_EQ(store.getFloat("k", -3.5f), c.matches ? storedFloat : -3.5f);
                    break;
                case Type::Text:
                    EXPECT_EQ(store.getString("k", "def"), c.matches ? storedText : "def");
                    break;
            }
        }
    }

    // The folder still holds "k" from the last case, so these reads miss in a store that is not
    // empty. The calls without a second argument show the built-in defaults: 0, 0.0 and empty
    // text.
    PrefsStore store(dataDir_, collect());
    EXPECT_FALSE(store.hasKey("absent"));
    EXPECT_EQ(store.getInt("absent", 42), 42);
    EXPECT_EQ(store.getInt("absent"), 0);
    EXPECT_EQ(store.getFloat("absent", 15.0f), 15.0f);
    EXPECT_EQ(store.getFloat("absent"), 0.0f);
    EXPECT_EQ(store.getString("absent", "none"), "none");
    EXPECT_EQ(store.getString("absent"), "");
    EXPECT_TRUE(log_.empty()) << logText();
}

// --- Deleting ----------------------------------------------------------------

TEST_F(PrefsStoreTest, DeleteKeyRemovesOnlyThatKeyForGood) {
    {
        PrefsStore store(dataDir_, collect());
        store.setString("gdpr", "1");
        store.setInt("coin", 5);
        store.setFloat("rSpeed", 3.0f);
        store.deleteKey("coin");
        // Deleting a key that was never set must be quiet: it logs nothing, as the empty log at
        // the end shows, and it leaves no entry behind.
        store.deleteKey("never-set");
        EXPECT_FALSE(store.hasKey("coin"));
        EXPECT_EQ(store.getInt("coin", -1), -1);
    }
    PrefsStore store(dataDir_, collect());
    EXPECT_FALSE(store.hasKey("coin"));
    EXPECT_FALSE(store.hasKey("never-set"));
    EXPECT_EQ(store.getString("gdpr"), "1");
    EXPECT_EQ(store.getFloat("rSpeed"), 3.0f);
    EXPECT_EQ(store.all().size(), 2u);

    store.setInt("coin", 6);  // a deleted key can be written again
    // The second store opens while the first is still alive, so the 6 must be readable from the
    // file as soon as setInt returns and not only after a close.
    EXPECT_EQ(PrefsStore(dataDir_, collect()).getInt("coin"), 6);
    EXPECT_TRUE(log_.empty()) << logText();
}

TEST_F(PrefsStoreTest, DeleteAllEmptiesTheStoreForGoodAndItStaysUsable) {
    {
        // Three stores follow one another on the same file. The first must look empty right after
        // deleteAll, the second must find it empty on disk and then writes one value, and the
        // third must see that value alone.
        PrefsStore store(dataDir_, collect());
        store.setString("gdpr", "0");
        store.setInt("coin", 5);
        store.setInt("Mod", 1);
        store.deleteAll();
        EXPECT_TRUE(store.all().empty());
        EXPECT_FALSE(store.hasKey("Mod"));
    }
    {
        PrefsStore store(dataDir_, collect());
        EXPECT_TRUE(store.all().empty());
        store.setInt("coin", 1);
    }
    PrefsStore store(dataDir_, collect());
    ASSERT_EQ(store.all().size(), 1u);
    EXPECT_EQ(store.getInt("coin"), 1);
    EXPECT_TRUE(log_.empty()) << logText();
}

// --- Durability --------------------------------------------------------------

TEST_F(PrefsStoreTest, EveryWriteSurvivesTheProcessBeingKilledRightAfterIt) {
    // Each case runs in a child process that kills itself straight after lastWrite; the parent
    // then opens the same folder and runs checkAfter. Delete operations are included because a
    // lost delete would bring old settings back.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> lastWrite;         // the write just before the kill
        std::function<void(const PrefsStore&)> checkAfter;  // what a new run must see
    };
    const Case cases[] = {
        {"set int",
         [](PrefsStore& s) { s.setInt("coin", 250); },
         [](const PrefsStore& s) { EXPECT_EQ(s.getInt("coin"), 250); }},
        {"set float",
         [](PrefsStore& s) { s.setFloat("rSpeed", 27.25f); },
         [](const PrefsStore& s) { EXPECT_EQ(s.getFloat("rSpeed"), 27.25f); }},
        {"set text",
         [](PrefsStore& s) { s.setString("gdpr", "1"); },
         [](const PrefsStore& s) { EXPECT_EQ(s.getString("gdpr"), "1"); }},
        {"delete key",
         [](PrefsStore& s) { s.deleteKey("keep"); },
         [](const PrefsStore& s) { EXPECT_FALSE(s.hasKey("keep")); }},
        {"delete all",
         [](PrefsStore& s) { s.deleteAll(); },
         [](const PrefsStore& s) { EXPECT_TRUE(s.all().empty()); }},
    };

    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // This must come before the fork, so that the child starts on an empty folder and nothing
        // from the previous case can satisfy the checks.
        fs::remove_all(dataDir_, ec);

        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            // The child never returns into the test framework: it dies with
            // its store open, exactly as a killed game would.
            PrefsStore store(dataDir_, [](const std::string&) { std::_Exit(3); });
            store.setString("keep", "yes");
            // The loop ends with coin at 199. The parent checks that number wherever the last
            // write leaves coin alone, which shows that earlier writes survive as well as the
            // final one.
            for (int n = 0; n < 200; ++n) store.setInt("coin", n);
            c.lastWrite(store);
            // SIGKILL cannot be caught, so no destructor runs and the store gets no chance to
            // flush or close. The exit after it is reached only if the signal did not end the
            // process, and _Exit skips the exit handlers inherited from the test program.
            raise(SIGKILL);
            std::_Exit(4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // Only death by SIGKILL counts. An exit status of 3 means the child's store logged a line,
        // and 4 means the signal did not take effect; both are normal exits and fail here.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child ended with status " << status;
        // The child never closed the store, so the writes are only in the journal.
        EXPECT_TRUE(fs::exists(dataDir_ / "prefs.sqlite3-wal"));

        PrefsStore store(dataDir_, collect());
        EXPECT_TRUE(store.onDisk());
        c.checkAfter(store);
        // After "delete all" neither key is left to check. After "delete key" the text reads as
        // its default while coin must still be 199, so the delete took only its own key.
        if (std::string(c.name) != "delete all") {
            EXPECT_EQ(store.getString("keep"), std::string(c.name) == "delete key" ? "" : "yes");
            if (std::string(c.name) != "set int") {
                EXPECT_EQ(store.getInt("coin"), 199);
            }
        }
    }
    EXPECT_TRUE(log_.empty()) << logText();
}

// --- Damaged files -----------------------------------------------------------

struct DamageCase {
    const char* name;
    // Called with the path of the store file once its folder exists; it must leave a file there
    // that the store cannot accept.
    std::function<void(const fs::path& file)> make;
    const char* reason;  // must appear in the log line
};

// A real store big enough to span many pages, then one page in the middle
// overwritten with noise.
void makeStoreWithBadPage(const fs::path& file) {
    {
        PrefsStore store(file.parent_path(), [](const std::string&) {});
        for (int n = 0; n < 200; ++n) store.setString("key" + std::to_string(n), std::string(500, 'v'));
    }
    std::string bytes = readBytes(file);
    // 200 values of 500 bytes are 100000 bytes of text alone, so the file should pass eight pages
    // of 4096 bytes. The check makes sure that the page overwritten next exists and has others
    // after it.
    ASSERT_GT(bytes.size(), 4096u * 8);
    // Overwrites bytes 16384 to 20479, the fifth page. The pattern varies with the offset: the
    // first byte is 0xA5 and the second 0xBA. The file header on the first page stays whole, so
    // the file still opens as a database and the damage only shows when its pages are checked.
    for (size_t n = 4096 * 4; n < 4096 * 5; ++n) bytes[n] = static_cast<char>(0xA5 ^ (n * 31));
    writeBytes(file, bytes);
}

// The cases fail at different depths: not a database at all, wrong version, missing table, wrong
// columns, broken page. The reasons also pin which complaint wins. A foreign database has SQLite's
// default user_version of 0 and is reported for that, not for its missing table, so the cases
// meant to fail on the table have to set version 1.
std::vector<DamageCase> damageCases() {
    return {
        {"random bytes",
         [](const fs::path& f) {
             // A fixed seed makes the noise the same on every run. The unsigned arithmetic wraps
             // by definition, and the shift takes higher bits, which vary better than the lowest
             // ones in this kind of generator.
             std::string bytes(8192, '\0');
             unsigned x = 12345;
             for (auto& b : bytes) b = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
             writeBytes(f, bytes);
         },
         "file is not a database"},
        {"a line of text", [](const fs::path& f) { writeBytes(f, "coin=5\n"); },
         "file is not a database"},
        {"store header cut short",
         [](const fs::path& f) {
             // The first 16 bytes are the correct SQLite signature, including its closing NUL,
             // which is why the length is given. The 200 bytes after it make no valid header, so a
             // matching signature must not be enough to accept the file.
             writeBytes(f, std::string("SQLite format 3\0", 16) + std::string(200, '\x01'));
         },
         "file is not a database"},
        {"prefs table of another shape",
         [](const fs::path& f) {
             // The version is the accepted one, so the file gets past that check and is turned
             // down for its columns: there are two, and none for the type.
             runSql(f, "CREATE TABLE prefs (k TEXT, v); INSERT INTO prefs VALUES ('coin', 5);"
                       "PRAGMA user_version = 1;");
         },
         "bad schema"},
        {"some other database",
         [](const fs::path& f) { runSql(f, "CREATE TABLE scores (name TEXT, points INT);"); },
         "schema version 0"},
        {"store from an unknown version",
         [](const fs::path& f) {
             runSql(f, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value);"
                       "PRAGMA user_version = 99;");
         },
         "schema version 99"},
        {"version but no prefs table",
         [](const fs::path& f) { runSql(f, "CREATE TABLE t (x); PRAGMA user_version = 1;"); },
         "no prefs table"},
        {"damaged page", makeStoreWithBadPage, "integrity check failed"},
    };
}

TEST_F(PrefsStoreTest, DamagedFileIsMovedAsideWithOneLineAndAFreshStoreWorks) {
    for (const auto& c : damageCases()) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        fs::create_directories(dataDir_);
        c.make(storeFile());
        // An ASSERT that fails inside a helper only leaves the helper. Without this check the test
        // would go on with a file that was never damaged as intended.
        if (testing::Test::HasFatalFailure()) return;
        const std::string original = readBytes(storeFile());
        log_.clear();

        {
            PrefsStore store(dataDir_, collect());
            ASSERT_EQ(log_.size(), 1u) << logText();
            const std::string& line = log_[0];
            // The number is 1 in every case because the folder, with any file set aside earlier,
            // is wiped before each one.
            const fs::path aside = dataDir_ / "prefs.sqlite3.corrupt-1";
            EXPECT_NE(line.find(storeFile().string()), std::string::npos) << line;
            EXPECT_NE(line.find(aside.string()), std::string::npos) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // Comparing inside EXPECT_TRUE keeps a failure from printing two binary files of many
            // kilobytes.
            EXPECT_TRUE(readBytes(aside) == original) << "the damaged file must be kept as it was";

            EXPECT_TRUE(store.onDisk());
            EXPECT_TRUE(store.all().empty());
            store.setInt("coin", 3);
        }
        // The second open must accept the replacement store without complaint: the value is there
        // and the log still holds its single line.
        PrefsStore store(dataDir_, collect());
        EXPECT_EQ(store.getInt("coin"), 3);
        EXPECT_EQ(log_.size(), 1u) << logText();
    }
}

TEST_F(PrefsStoreTest, DamagedFileKeepsItsUnsavedJournalBesideItUntouched) {
    // Another program's database whose last writes are still in its journal.
    fs::create_directories(dataDir_);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &db), SQLITE_OK);
    // Closing the last connection normally copies the journal into the main file and deletes it.
    // This setting turns that off, so the inserted row stays in the journal and the test has
    // something to lose.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ASSERT_EQ(sqlite3_exec(db,
                           "PRAGMA journal_mode = WAL; CREATE TABLE scores (name TEXT);"
                           "INSERT INTO scores VALUES ('kept');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    const fs::path wal = dataDir_ / "prefs.sqlite3-wal";
    ASSERT_GT(fs::file_size(wal), 0u);
    // Both files are captured before the store sees them, since opening a database can itself
    // change the files.
    const std::string mainBytes = readBytes(storeFile());
    const std::string walBytes = readBytes(wal);

    {
        PrefsStore store(dataDir_, collect());
        ASSERT_EQ(log_.size(), 1u) << logText();
        EXPECT_TRUE(store.onDisk());
        EXPECT_TRUE(store.all().empty());
        store.setInt("coin", 1);
    }
    EXPECT_TRUE(readBytes(dataDir_ / "prefs.sqlite3.corrupt-1") == mainBytes);
    // The journal must move together with its database and keep the matching name. SQLite looks
    // for it at the database's name plus "-wal", so the row can still be recovered from the pair.
    EXPECT_TRUE(readBytes(dataDir_ / "prefs.sqlite3.corrupt-1-wal") == walBytes);
    EXPECT_EQ(PrefsStore(dataDir_, collect()).getInt("coin"), 1);
    EXPECT_EQ(log_.size(), 1u) << logText();
}

TEST_F(PrefsStoreTest, MovingAsideNeverOverwritesAnEarlierDamagedFile) {
    fs::create_directories(dataDir_);
    writeBytes(dataDir_ / "prefs.sqlite3.corrupt-1", "kept from long ago");
    const std::string damaged[] = {"first damaged file", "second damaged file"};
    for (const auto& bytes : damaged) {
        // In the second round this overwrites the healthy store that the first round left at the
        // same path. That store was closed at the end of its round, so no open connection is
        // working on the file.
        writeBytes(storeFile(), bytes + std::string(600, '#'));
        PrefsStore store(dataDir_, collect());
        EXPECT_TRUE(store.onDisk());
    }
    ASSERT_EQ(log_.size(), 2u) << logText();
    EXPECT_EQ(readBytes(dataDir_ / "prefs.sqlite3.corrupt-1"), "kept from long ago");
    // With corrupt-1 already taken, the first damaged file gets number 2 and the second gets 3:
    // the store looks for a free name and replaces none.
    EXPECT_EQ(readBytes(dataDir_ / "prefs.sqlite3.corrupt-2"), damaged[0] + std::string(600, '#'));
    EXPECT_EQ(readBytes(dataDir_ / "prefs.sqlite3.corrupt-3"), damaged[1] + std::string(600, '#'));
    EXPECT_NE(log_[1].find("prefs.sqlite3.corrupt-3"), std::string::npos) << log_[1];
}

TEST_F(PrefsStoreTest, BadStoredValueIsSkippedWithOneLineAndKeptInTheFile) {
    // Each case adds one row that the store's own setters would not write, next to a good one. The
    // value is pasted into the statement as an SQL literal, so the quotes decide which SQLite type
    // the row holds.
    struct Case {
        const char* type;
        const char* value;  // SQL literal
        const char* reason;
    };
    const Case cases[] = {
        {"int", "'abc'", "an int setting holds text"},
        {"int", "2.5", "an int setting holds a real"},
        {"int", "1099511627776", "out of range"},
        {"float", "'fast'", "a float setting holds text"},
        {"float", "1e300", "out of range"},
        {"text", "5", "a text setting holds an integer"},
        {"text", "x'00ff'", "a text setting holds a blob"},
        {"bool", "1", "unknown type \"bool\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.value);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        {
            PrefsStore store(dataDir_, collect());
            store.setInt("coin", 8);
        }
        // The key contains a real line break, so the log line has to escape it to remain one line;
        // the check below looks for it written as \x0a.
        runSql(storeFile(), std::string("INSERT INTO prefs VALUES ('bad\nkey', '") + c.type + "', " +
                                c.value + ");");
        log_.clear();

        {
            PrefsStore store(dataDir_, collect());
            ASSERT_EQ(log_.size(), 1u) << logText();
            EXPECT_NE(log_[0].find("\"bad\\x0akey\""), std::string::npos) << log_[0];
            EXPECT_NE(log_[0].find(storeFile().string()), std::string::npos) << log_[0];
            EXPECT_NE(log_[0].find(c.reason), std::string::npos) << log_[0];
            EXPECT_TRUE(store.onDisk());
            EXPECT_FALSE(store.hasKey("bad\nkey"));
            EXPECT_EQ(store.getInt("coin"), 8);
            // A write to another key must not sweep the skipped row away; the row count after this
            // block depends on it.
            store.setInt("coin", 9);
        }
        EXPECT_EQ(countRows(storeFile(), "key = 'bad' || char(10) || 'key'"), 1)
            << "the unreadable row must stay in the file";

        // Writing the key replaces the bad value for good.
        { PrefsStore(dataDir_, collect()).setString("bad\nkey", "fine"); }
        log_.clear();
        PrefsStore store(dataDir_, collect());
        EXPECT_TRUE(log_.empty()) << logText();
        EXPECT_EQ(store.getString("bad\nkey"), "fine");
        EXPECT_EQ(store.getInt("coin"), 9);
    }
}

// --- No disk -----------------------------------------------------------------

TEST_F(PrefsStoreTest, WithoutAWritableStoreEverythingWorksInMemory) {
    // Each callback builds its own obstacle under the root and returns the folder to hand to the
    // store. The three differ in what blocks the way: a parent of the folder, the folder itself,
    // or the store file's own path.
    struct Case {
        const char* name;
        std::function<fs::path(const fs::path& root)> dataDir;  // sets up the obstacle
    };
    const Case cases[] = {
        {"data folder under a plain file",
         [](const fs::path& root) {
             writeBytes(root / "plain", "x");
             return root / "plain" / "data";
         }},
        {"data folder is a plain file",
         [](const fs::path& root) {
             writeBytes(root / "plain", "x");
             return root / "plain";
         }},
        {"store file is a folder",
         [](const fs::path& root) {
             fs::create_directories(root / "data" / "prefs.sqlite3");
             return root / "data";
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        // Clears the previous obstacle, because "plain" and "data" are reused and one left over
        // could make the next case fail for the wrong reason.
        for (const auto& entry : fs::directory_iterator(root_)) fs::remove_all(entry.path(), ec);
        const fs::path dir = c.dataDir(root_);
        log_.clear();

        PrefsStore store(dir, collect());
        ASSERT_EQ(log_.size(), 1u) << logText();
        EXPECT_NE(log_[0].find(dir.string()), std::string::npos) << log_[0];
        EXPECT_NE(log_[0].find("memory only"), std::string::npos) << log_[0];
        EXPECT_FALSE(store.onDisk());
        // The path is still reported in memory-only mode, so it tells where the store would be and
        // not that a usable file is there. Use onDisk() for that.
        EXPECT_EQ(store.file(), dir / "prefs.sqlite3");

        int events = 0;
        store.setObserver([&](const PrefsEvent&) { ++events; });
        store.setInt("coin", 4);
        store.setFloat("rSpeed", 9.5f);
        store.setString("gdpr", "1");
        store.deleteKey("coin");
        EXPECT_FALSE(store.hasKey("coin"));
        EXPECT_EQ(store.getFloat("rSpeed"), 9.5f);
        EXPECT_EQ(store.getString("gdpr"), "1");
        EXPECT_EQ(store.all().size(), 2u);
        store.deleteAll();
        EXPECT_TRUE(store.all().empty());
        // Three sets, one delete and one delete-all make five events: the observer is told of
        // writes even though none reaches a disk.
        EXPECT_EQ(events, 5);
        EXPECT_EQ(log_.size(), 1u) << "no line per write once memory-only was announced" << logText();
    }
}

TEST_F(PrefsStoreTest, ReadOnlyDataFolderWorksInMemoryWithWhatItHolds) {
    // Permission bits do not hold root back, so the folder would stay writable and the test would
    // prove nothing.
    if (geteuid() == 0) GTEST_SKIP() << "root can write to any folder";
    for (const bool existing : {false, true}) {
        SCOPED_TRACE(existing ? "with a store from an earlier run" : "with no store yet");
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        fs::create_directories(dataDir_);
        if (existing) {
            PrefsStore store(dataDir_, collect());
            store.setString("gdpr", "1");
            store.setInt("coin", 12);
        }
        // Read and execute let the store look into the folder and open what is there, but no file
        // can be created in it, a journal included.
        fs::permissions(dataDir_, fs::perms::owner_read | fs::perms::owner_exec);
        log_.clear();
        {
            PrefsStore store(dataDir_, collect());
            EXPECT_FALSE(store.onDisk());
            // Values from an earlier run must still be loaded: losing the ability to write must
            // not make existing settings look unset.
            EXPECT_EQ(store.getString("gdpr"), existing ? "1" : "");
            EXPECT_EQ(store.getInt("coin"), existing ? 12 : 0);
            store.setInt("coin", 2);
            EXPECT_EQ(store.getInt("coin"), 2);
        }
        // Rights are restored before the first assertion that can end the test. Otherwise an early
        // return would leave a folder whose contents TearDown may not delete.
        fs::permissions(dataDir_, fs::perms::owner_all);
        ASSERT_EQ(log_.size(), 1u) << logText();
        EXPECT_NE(log_[0].find(storeFile().string()), std::string::npos) << log_[0];
        EXPECT_NE(log_[0].find("memory only"), std::string::npos) << log_[0];
        if (existing) {
            // The session had read 2 after its own write, but the file must still give the 12 from
            // the run before.
            EXPECT_EQ(PrefsStore(dataDir_, collect()).getInt("coin"), 12) << "the file is untouched";
        }
    }
}

// --- Failing writes ----------------------------------------------------------

TEST_F(PrefsStoreTest, FailedWriteIsLoggedOnceAndHoldsForTheSession) {
    // Each case makes one write fail and then looks at it from three sides: the log line, what the
    // running session sees, and what the next run finds on disk.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> write;
        std::function<void(const PrefsStore&)> sessionView;  // right after the failed write
        const char* named;                                   // what the log line must name
    };
    const Case cases[] = {
        {"set int", [](PrefsStore& s) { s.setInt("coin", 99); },
         [](const PrefsStore& s) { EXPECT_EQ(s.getInt("coin"), 99); }, "\"coin\""},
        {"set float", [](PrefsStore& s) { s.setFloat("rSpeed", 1.5f); },
         [](const PrefsStore& s) { EXPECT_EQ(s.getFloat("rSpeed"), 1.5f); }, "\"rSpeed\""},
        {"set text", [](PrefsStore& s) { s.setString("gdpr", "0"); },
         [](const PrefsStore& s) { EXPECT_EQ(s.getString("gdpr"), "0"); }, "\"gdpr\""},
        {"delete key", [](PrefsStore& s) { s.deleteKey("gdpr"); },
         [](const PrefsStore& s) { EXPECT_FALSE(s.hasKey("gdpr")); }, "\"gdpr\""},
        {"delete all", [](PrefsStore& s) { s.deleteAll(); },
         [](const PrefsStore& s) { EXPECT_TRUE(s.all().empty()); }, "all settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
        {
            PrefsStore store(dataDir_, collect());
            store.setInt("coin", 1);
            store.setString("gdpr", "1");
        }
        log_.clear();
        {
            PrefsStore store(dataDir_, collect());
            std::vector<PrefsEvent> events;
            store.setObserver([&](const PrefsEvent& e) { events.push_back(e); });

            // Another writer holds the store, so this write cannot reach the disk.
            sqlite3* other = nullptr;
            ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
            // BEGIN IMMEDIATE takes the write lock at once without changing any data. The later
            // ROLLBACK therefore only frees the lock and leaves the file as it was.
            ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
            c.write(store);
            sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(other);

            ASSERT_EQ(log_.size(), 1u) << logText();
            EXPECT_NE(log_[0].find(c.named), std::string::npos) << log_[0];
            EXPECT_NE(log_[0].find(storeFile().string()), std::string::npos) << log_[0];
            EXPECT_NE(log_[0].find("locked"), std::string::npos) << log_[0];
            c.sessionView(store);
            // The observer hears of the write although the disk refused it, because the value did
            // change for this session.
            EXPECT_EQ(events.size(), 1u);

            store.setInt("later", 5);  // once the disk is free again, writes get through
            EXPECT_EQ(log_.size(), 1u) << logText();
        }
        PrefsStore store(dataDir_, collect());
        // In the "set int" case the session read 99, yet the next run finds 1. The later
        // successful write saves only its own key and does not carry the failed one along.
        EXPECT_EQ(store.getInt("coin"), 1) << "the failed write must not have reached the disk";
        EXPECT_EQ(store.getString("gdpr"), "1");
        EXPECT_EQ(store.getInt("later"), 5);
        EXPECT_EQ(log_.size(), 1u) << logText();
    }
}

TEST_F(PrefsStoreTest, AStoreLockedByAnotherProgramIsSaidOnceAndStopsTheWaiting) {
    {
        // Creates the store file and closes it, so that the store under test and the locking
        // connection both open an existing database.
        PrefsStore store(dataDir_, collect());
        store.setInt("coin", 1);
    }
    log_.clear();
    PrefsStore store(dataDir_, collect());
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(storeFile().c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    // A hundred writes once cost 200 ms each; after the first they no longer wait.
    for (int i = 0; i < 100; ++i) store.setInt("coin", 100 + i);
    // The loop ends with 100 + 99, so 199 shows that the session follows even the last of the
    // refused writes.
    EXPECT_EQ(store.getInt("coin"), 199) << "held for the session";
    // A hundred refused writes may leave only one line, and that line has to say that the
    // following ones will be silent.
    ASSERT_EQ(log_.size(), 1u) << logText();
    EXPECT_NE(log_[0].find("locked"), std::string::npos) << log_[0];
    EXPECT_NE(log_[0].find("not reported again"), std::string::npos) << log_[0];
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    store.setInt("later", 5);  // free again: writes reach the disk, and waiting is back
    EXPECT_EQ(log_.size(), 1u) << logText();
    // Opened while the writing store is still alive, so the value must already be in the file and
    // cannot be owed to a flush on closing.
    PrefsStore reread(dataDir_, collect());
    EXPECT_EQ(reread.getInt("later"), 5);
}

// --- Observer ----------------------------------------------------------------

TEST_F(PrefsStoreTest, ObserverHearsEachWriteAfterItIsInPlace) {
    PrefsStore store(dataDir_, collect());
    struct Heard {
        PrefsEvent event;
        bool keyPresent;  // what a read from inside the observer saw
    };
    std::vector<Heard> heard;
    // Reading the store from inside the callback shows the order of steps: after a set the key is
    // already there, after a delete it is already gone. The callback refers to both heard and
    // store, so heard has to live as long as the observer is set.
    store.setObserver([&](const PrefsEvent& e) { heard.push_back({e, store.hasKey(e.key)}); });

    store.setInt("coin", 3);
    store.setFloat("rSpeed", 20.0f);
    store.setString("gdpr", "1");
    store.setInt("coin", 4);
    store.deleteKey("coin");
    store.deleteAll();

    using Op = PrefsEvent::Op;
    // Setting coin a second time is reported like the first. Two keys are left when deleteAll
    // runs, yet it sends a single event and not one for each key.
    const std::vector<Heard> expected = {
        {{Op::Set, "coin", PrefsValue::ofInt(3)}, true},
        {{Op::Set, "rSpeed", PrefsValue::ofFloat(20.0f)}, true},
        {{Op::Set, "gdpr", PrefsValue::ofText("1")}, true},
        {{Op::Set, "coin", PrefsValue::ofInt(4)}, true},
        {{Op::Delete, "coin", {}}, false},
        {{Op::DeleteAll, "", {}}, false},
    };
    ASSERT_EQ(heard.size(), expected.size());
    for (size_t n = 0; n < expected.size(); ++n) {
        SCOPED_TRACE("event " + std::to_string(n));
        EXPECT_EQ(heard[n].event.op, expected[n].event.op);
        EXPECT_EQ(heard[n].event.key, expected[n].event.key);
        // Only a set carries a value that means anything; for the two kinds of delete the expected
        // entry just holds a default one.
        if (expected[n].event.op == Op::Set) {
            EXPECT_EQ(heard[n].event.value, expected[n].event.value);
        }
        EXPECT_EQ(heard[n].keyPresent, expected[n].keyPresent);
    }

    // An empty function removes the observer. The write that follows must add nothing to heard,
    // and it must not try to call the empty function.
    store.setObserver({});
    store.setInt("coin", 5);
    EXPECT_EQ(heard.size(), expected.size());
    EXPECT_TRUE(log_.empty()) << logText();
}

}  // namespace
}  // namespace zirna
