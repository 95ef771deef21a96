#include "platform/engine/Prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>

#include "PrefsTestSupport.h"
#include "platform/engine/PrefsFile.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using prefs_test::LogLines;
using prefs_test::TempFolder;

std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

// A second connection to the store's file, as another copy of the game would hold.
class OtherConnection {
  public:
    explicit OtherConnection(const std::filesystem::path& path) {
        EXPECT_EQ(sqlite3_open(path.c_str(), &db_), SQLITE_OK);
    }
    ~OtherConnection() { sqlite3_close(db_); }
    void exec(const char* sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << error;
        sqlite3_free(error);
    }
    // Changes whenever another connection has committed to the file.
    long long dataVersion() {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &stmt, nullptr);
        const long long version = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        return version;
    }

  private:
    sqlite3* db_ = nullptr;
};

class PrefsFileTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return folder.path() / "prefs.sqlite"; }

    std::unique_ptr<Prefs> open(std::chrono::milliseconds commitInterval = 250ms) {
        auto opened = Prefs::open(file(), {log.sink(), commitInterval});
        EXPECT_TRUE(opened.prefs) << opened.error;
        return std::move(opened.prefs);
    }

    std::vector<std::filesystem::path> movedAside() const {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-"))
                found.push_back(entry.path());
        std::sort(found.begin(), found.end());
        return found;
    }

    TempFolder folder;
    LogLines log;
};

TEST(PrefsMemory, MissingKeysReadZeroAndSetsShowAtOnce) {
    auto prefs = Prefs::inMemory();
    EXPECT_FALSE(prefs->hasKey("Coins"));
    EXPECT_EQ(prefs->getInt("Coins"), 0);
    EXPECT_EQ(prefs->getFloat("Music"), 0.0f);

    prefs->setInt("Coins", 300);
    prefs->setFloat("Music", 0.5f);
    prefs->setInt("coins", 7);
    EXPECT_TRUE(prefs->hasKey("Coins"));
    EXPECT_EQ(prefs->getInt("Coins"), 300);
    EXPECT_EQ(prefs->getInt("coins"), 7);
    EXPECT_EQ(prefs->getFloat("Music"), 0.5f);
    EXPECT_FALSE(prefs->hasKey("COINS"));

    EXPECT_EQ(prefs->keys(), (std::vector<std::string>{"Coins", "Music", "coins"}));
    EXPECT_TRUE(prefs->commitNow());
    EXPECT_TRUE(prefs->location().empty());
}

TEST(PrefsMemory, ReadingTheOtherTypeConvertsTheLastWrittenValue) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::function<void(Prefs&)> write;
        int asInt;
        float asFloat;
    };
    const Case cases[] = {
        {[](Prefs& p) { p.setFloat("k", 3.7f); }, 3, 3.7f},
        {[](Prefs& p) { p.setFloat("k", -3.7f); }, -3, -3.7f},
        {[](Prefs& p) { p.setFloat("k", 3e9f); }, INT_MAX, 3e9f},
        {[](Prefs& p) { p.setFloat("k", -3e9f); }, INT_MIN, -3e9f},
        {[=](Prefs& p) { p.setFloat("k", inf); }, INT_MAX, inf},
        {[](Prefs& p) { p.setInt("k", -7); }, -7, -7.0f},
        {[](Prefs& p) { p.setInt("k", INT_MAX); }, INT_MAX, 2147483648.0f},
        {[](Prefs& p) { p.setInt("k", 5), p.setFloat("k", 2.5f); }, 2, 2.5f},
        {[](Prefs& p) { p.setFloat("k", 2.5f), p.setInt("k", 5); }, 5, 5.0f},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto prefs = Prefs::inMemory();
        cases[i].write(*prefs);
        EXPECT_EQ(prefs->getInt("k"), cases[i].asInt) << "case " << i;
        EXPECT_EQ(prefs->getFloat("k"), cases[i].asFloat) << "case " << i;
    }
    auto prefs = Prefs::inMemory();
    prefs->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(prefs->getInt("nan"), 0);
}

TEST_F(PrefsFileTest, ValuesAndTypesSurviveReopening) {
    struct Saved {
        std::string key;
        bool isFloat;
        int i;
        float f;
    };
    const std::vector<Saved> saved = {
        {"Coins", false, 0, 0},
        {"KillCount", false, INT_MAX, 0},
        {"EnemyScore", false, INT_MIN, 0},
        {"Level", false, -1, 0},
        {"level", false, 5, 0},
        {"Music", true, 0, -0.25f},
        {"Senstivity", true, 0, FLT_MAX},
        {"tiny", true, 0, std::numeric_limits<float>::denorm_min()},
        {"cold", true, 0, -std::numeric_limits<float>::infinity()},
        {"it's \"quoted\"", false, 1, 0},
        {"'); DROP TABLE prefs; --", false, 2, 0},
        {"100% _*?\\ [x]", false, 3, 0},
        {"Сохранение 🎮", true, 0, 1.5f},
        {"", false, 4, 0},
        {std::string("nul\0byte", 8), false, 6, 0},
    };
    {
        auto prefs = open();
        for (const Saved& s : saved) {
            if (s.isFloat)
                prefs->setFloat(s.key, s.f);
            else
                prefs->setInt(s.key, s.i);
        }
        prefs->setFloat("nan", std::numeric_limits<float>::quiet_NaN());
        prefs->setInt("Switched", 9);
        ASSERT_TRUE(prefs->commitNow());
        prefs->setFloat("Switched", 0.75f);
        // No commitNow: closing the store must save what is left.
    }
    auto prefs = open();
    for (const Saved& s : saved) {
        EXPECT_TRUE(prefs->hasKey(s.key)) << s.key;
        if (s.isFloat) {
            EXPECT_EQ(prefs->getFloat(s.key), s.f) << s.key;
        } else {
            EXPECT_EQ(prefs->getInt(s.key), s.i) << s.key;
        }
    }
    EXPECT_TRUE(std::isnan(prefs->getFloat("nan")));
    EXPECT_EQ(prefs->getFloat("Switched"), 0.75f);
    EXPECT_EQ(prefs->getInt("Switched"), 0);  // read back as the float it was last written as
    EXPECT_EQ(prefs->keys().size(), saved.size() + 2);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(PrefsFileTest, WriterSavesFlushedChangesWithoutBeingAsked) {
    auto prefs = open(5ms);
    prefs->setInt("Coins", 1234);
    prefs->flush();
    int seen = 0;
    for (int tries = 0; tries < 1000 && seen != 1234; ++tries) {
        std::this_thread::sleep_for(10ms);
        auto other = Prefs::open(file(), {log.sink()});
        ASSERT_TRUE(other.prefs) << other.error;
        seen = other.prefs->getInt("Coins");
    }
    EXPECT_EQ(seen, 1234);
}

TEST_F(PrefsFileTest, WritingBackTheSameValuesCommitsNothing) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto prefs = open();
    prefs->setFloat("Music", 0.5f);
    prefs->setFloat("Senstivity", nan);
    prefs->setInt("Mode", 1);
    ASSERT_TRUE(prefs->commitNow());

    OtherConnection other(file());
    const long long before = other.dataVersion();
    for (int frame = 0; frame < 100; ++frame) {
        prefs->setFloat("Music", 0.5f);
        prefs->setFloat("Senstivity", nan);  // bit-for-bit the same NaN is no change either
        prefs->setInt("Mode", 1);
        prefs->flush();
    }
    ASSERT_TRUE(prefs->commitNow());
    EXPECT_EQ(other.dataVersion(), before);

    prefs->setFloat("Music", 0.6f);
    ASSERT_TRUE(prefs->commitNow());
    EXPECT_NE(other.dataVersion(), before) << "the probe must see a real change";
}

TEST_F(PrefsFileTest, FailedCommitKeepsValuesLogsOnceAndRetries) {
    auto prefs = open();
    prefs->setInt("Coins", 100);
    ASSERT_TRUE(prefs->commitNow());
    {
        OtherConnection other(file());
        other.exec("BEGIN EXCLUSIVE");  // holds the write lock: every commit of the store fails
        prefs->setInt("Coins", 250);
        prefs->setInt("BoughtGun3", 1);
        EXPECT_FALSE(prefs->commitNow());
        prefs->setInt("Coins", 300);
        EXPECT_FALSE(prefs->commitNow());
        EXPECT_EQ(prefs->getInt("Coins"), 300);
        EXPECT_EQ(log.count("could not save"), 1);
        other.exec("ROLLBACK");
    }
    EXPECT_TRUE(prefs->commitNow());
    EXPECT_EQ(log.count("again"), 1);
    prefs.reset();

    prefs = open();
    EXPECT_EQ(prefs->getInt("Coins"), 300);
    EXPECT_EQ(prefs->getInt("BoughtGun3"), 1);
}

struct DamageCase {
    const char* name;
    std::function<void(const std::filesystem::path& db)> damage;
};

void makeSqlite(const std::filesystem::path& db, const char* sql) {
    OtherConnection connection(db);
    connection.exec(sql);
}

const DamageCase kDamageCases[] = {
    {"garbage with a -wal",
     [](const std::filesystem::path& db) {
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
         writeBytes(db, bytes);
         writeBytes(withSuffix(db, "-wal"), bytes.substr(0, 3000));
     }},
    {"truncated database",
     [](const std::filesystem::path& db) {
         {
             auto prefs = Prefs::open(db, {[](std::string_view) {}}).prefs;
             for (int i = 0; i < 400; ++i)
                 prefs->setInt("BoughtGun" + std::to_string(i) + std::string(40, 'x'), i);
         }
         std::filesystem::resize_file(db, std::filesystem::file_size(db) / 2);
     }},
    {"another program's database",
     [](const std::filesystem::path& db) {
         makeSqlite(db, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1);");
     }},
    {"unknown columns",
     [](const std::filesystem::path& db) {
         makeSqlite(db, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 1;");
     }},
    {"a row of unknown type",
     [](const std::filesystem::path& db) {
         {
             Prefs::open(db, {[](std::string_view) {}}).prefs->setInt("Coins", 5);
         }
         makeSqlite(db, "INSERT INTO prefs VALUES('Level', 7, 1, NULL);");
     }},
};

TEST_F(PrefsFileTest, DamagedFileIsMovedAsideWithItsCompanionsAndAFreshStoreWorks) {
    for (const DamageCase& damage : kDamageCases) {
        SCOPED_TRACE(damage.name);
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove(entry.path());
        log.lines.clear();
        damage.damage(file());
        const std::string dbBytes = readBytes(file());
        const bool hadWal = std::filesystem::exists(withSuffix(file(), "-wal"));
        const std::string walBytes = hadWal ? readBytes(withSuffix(file(), "-wal")) : "";

        auto prefs = open();
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(prefs->keys().empty());

        // The database and its companions under one new name (SQLite may have added a -shm).
        const auto moved = movedAside();
        ASSERT_FALSE(moved.empty());
        for (const auto& path : moved)
            EXPECT_TRUE(path == moved[0] || path == withSuffix(moved[0], "-wal") ||
                        path == withSuffix(moved[0], "-shm"))
                << path;
        EXPECT_EQ(readBytes(moved[0]), dbBytes) << "moved aside unchanged";
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("damaged"), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(moved[0].string()), std::string::npos) << log.lines[0];
        if (hadWal) {
            EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), walBytes);
            EXPECT_NE(log.lines[0].find("-wal"), std::string::npos) << log.lines[0];
        }

        prefs->setInt("Coins", 42);
        ASSERT_TRUE(prefs->commitNow());
        prefs.reset();
        prefs = open();
        EXPECT_EQ(prefs->getInt("Coins"), 42);
        EXPECT_EQ(movedAside().size(), moved.size()) << "the fresh store is not moved again";
    }
}

TEST_F(PrefsFileTest, MovingAsideNeverReplacesAnEarlierCopy) {
    const auto when = std::chrono::system_clock::now();
    std::vector<std::filesystem::path> moved;
    for (int round = 1; round <= 3; ++round) {
        writeBytes(file(), "database " + std::to_string(round));
        writeBytes(withSuffix(file(), "-wal"), "wal " + std::to_string(round));
        // A stray companion alone also takes a name.
        if (round == 3) writeBytes(withSuffix(moved[0], "-3-shm"), "stray");
        const auto result = moveAsideDamaged(file(), when);
        ASSERT_TRUE(result.error.empty()) << result.error;
        moved.push_back(result.movedTo);
    }
    EXPECT_EQ(moved[1], withSuffix(moved[0], "-2"));
    EXPECT_EQ(moved[2], withSuffix(moved[0], "-4"));
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(readBytes(moved[round - 1]), "database " + std::to_string(round));
        EXPECT_EQ(readBytes(withSuffix(moved[round - 1], "-wal")), "wal " + std::to_string(round));
    }
    EXPECT_EQ(readBytes(withSuffix(moved[0], "-3-shm")), "stray");
    EXPECT_FALSE(std::filesystem::exists(file()));
    EXPECT_FALSE(std::filesystem::exists(withSuffix(file(), "-wal")));
}

TEST_F(PrefsFileTest, UnreachableFileIsAnErrorAndStaysWhereItIs) {
    struct Case {
        const char* name;
        std::filesystem::path path;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"a folder in the file's place", file(), [&] { std::filesystem::create_directory(file()); }},
        {"a file in the folder's place", folder.path() / "blocked" / "prefs.sqlite",
         [&] { writeBytes(folder.path() / "blocked", "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const auto opened = Prefs::open(c.path, {log.sink()});
        EXPECT_FALSE(opened.prefs);
        EXPECT_NE(opened.error.find(folder.path().string()), std::string::npos) << opened.error;
        EXPECT_TRUE(movedAside().empty());
    }
    EXPECT_TRUE(std::filesystem::is_directory(file()));
}

TEST(PrefsLocation, DefaultFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/data/me", 1);
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(defaultPrefsPath(), "/data/me/deathmode/prefs.sqlite");
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(defaultPrefsPath(), "/home/me/.local/share/deathmode/prefs.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultPrefsPath(), "/home/me/.local/share/deathmode/prefs.sqlite");

    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace engine
