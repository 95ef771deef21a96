/*
 * Checks the preferences store from two sides: what a caller reads back from it, and what has
 * reached the SQLite file. Sets show at once, before any commit, so the store under test cannot
 * prove its own saving; that proof comes from reopening the file, from a second store or raw
 * connection, or from a lone copy of the file. The in-memory tests pin down missing keys, adding
 * and type conversion, while the fixture's tests drive commits through flush, commitNow, a scene
 * change and closing. The last two tests cover moving damaged files aside and choosing the default
 * path.
 */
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
#include "platform/engine/Engine.h"
#include "platform/engine/PrefsFile.h"
#include "platform/engine/Scene.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using prefs_test::LogLines;
using prefs_test::OtherConnection;
using prefs_test::readBytes;
using prefs_test::TempFolder;
using prefs_test::withSuffix;
using prefs_test::writeBytes;

// Gives every test its own folder and log. The sink handed to each store points into `log`, so a
// store must be gone before the fixture is; the tests keep theirs in local variables, which end
// first.
class PrefsFileTest : public ::testing::Test {
  protected:
    std::filesystem::path file() const { return folder.path() / "prefs.sqlite"; }

    // Uses EXPECT and not ASSERT because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns one.
    std::unique_ptr<Prefs> open(std::chrono::milliseconds commitInterval = 250ms, bool writerThread = true,
                                PrefsWrittenHook written = {}) {
        auto opened = Prefs::open(file(), {log.sink(), commitInterval, writerThread, std::move(written)});
        EXPECT_TRUE(opened.prefs) << opened.error;
        return std::move(opened.prefs);
    }
    // Empties the folder but keeps it, so that a test looping over several set-ups starts each
    // round with no database, companion files or log lines from the round before. The earlier
    // round's store has to be closed by then.
    void startAfresh() {
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            std::filesystem::remove_all(entry.path());
        log.lines.clear();
    }
    // What a second store opened on the file reads for `key` now.
    int savedInt(std::string_view key) {
        // The empty sink keeps this probe's own messages out of `log`, which tests count and
        // expect to be empty. A file that cannot be opened gives -1, which differs from the 0 of a
        // missing key.
        auto other = Prefs::open(file(), {[](std::string_view) {}});
        return other.prefs ? other.prefs->getInt(key) : -1;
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
    // Differs from "Coins" only in case and must be a key of its own: it gets 7 while "Coins"
    // keeps 300.
    prefs->setInt("coins", 7);
    EXPECT_TRUE(prefs->hasKey("Coins"));
    EXPECT_EQ(prefs->getInt("Coins"), 300);
    EXPECT_EQ(prefs->getInt("coins"), 7);
    EXPECT_EQ(prefs->getFloat("Music"), 0.5f);
    EXPECT_FALSE(prefs->hasKey("COINS"));

    // Keys come sorted by byte value, so capitals go before small letters and "coins" follows
    // "Music".
    EXPECT_EQ(prefs->keys(), (std::vector<std::string>{"Coins", "Music", "coins"}));
    // With no file behind the store there is nothing that can fail, so a commit counts as done.
    EXPECT_TRUE(prefs->commitNow());
    EXPECT_TRUE(prefs->location().empty());
}

// Coins and counters are raised by adding; past the int range a sum would wrap round into a
// debt (and is undefined behaviour). It stops at the edge, and the log says so once a key.
TEST(PrefsMemory, AddingStopsAtTheIntRangeAndSaysSoOnceAKey) {
    struct Case {
        int start, delta, after;
        bool stopped;  // at the edge: said once, also when added to again
    };
    // The second and third rows sit on either side of the limit: INT_MAX - 100 plus 100 lands
    // exactly on INT_MAX and counts as an ordinary sum, while plus 101 is one too many, so it
    // stops there and is logged. The last row does the same at the lower end.
    const Case cases[] = {
        {2000, 1000, 3000, false},           {INT_MAX - 100, 100, INT_MAX, false},
        {INT_MAX - 100, 101, INT_MAX, true}, {INT_MAX, INT_MAX, INT_MAX, true},
        {INT_MIN + 5, -6, INT_MIN, true},
    };
    for (const Case& c : cases) {
        LogLines log;
        auto prefs = Prefs::inMemory({log.sink()});
        prefs->setInt("Coins", c.start);
        prefs->addInt("Coins", c.delta);
        EXPECT_EQ(prefs->getInt("Coins"), c.after) << c.start << " + " << c.delta;
        EXPECT_EQ(log.count("prefs: Coins reached"), c.stopped ? 1 : 0) << c.start << " + " << c.delta;
        if (!c.stopped) continue;
        // The value is already at the edge, so this add is cut off too but must not log again.
        // KillReward goes from a missing key's 0 to 5, well inside the range, so the log still
        // holds its single line.
        prefs->addInt("Coins", c.delta);
        prefs->addInt("KillReward", 5);
        EXPECT_EQ(log.lines.size(), 1u) << c.start << " + " << c.delta;
    }
    LogLines log;
    auto prefs = Prefs::inMemory({log.sink()});
    prefs->setInt("Coins", INT_MAX);
    prefs->addInt("Coins", 100);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"prefs: Coins reached 2147483647, the most a saved number holds; "
                                       "what is added beyond it is not counted"});
}

TEST(PrefsMemory, ReadingTheOtherTypeConvertsTheLastWrittenValue) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        std::function<void(Prefs&)> write;
        int asInt;
        float asFloat;
    };
    // Floats read as ints lose their fraction towards zero (3.7 gives 3, -3.7 gives -3) and stop
    // at the int limits when beyond them, as 3e9 and infinity are. INT_MAX reads as 2147483648.0f
    // because a float has too few digits for 2147483647 and rounds up. In the last two rows the
    // later write replaces both type and value.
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
    // NaN stands apart from the table because it never equals itself, so the float comparison
    // there would fail.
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
    // The zero under "Coins" must come back as a present key, not as a missing one. "Level" and
    // "level" check that the file keeps case apart as well, and the quoted, SQL-like, non-ASCII
    // and empty keys that text is stored as given. The explicit length 8 keeps the bytes after the
    // NUL; without it the string would end at "nul".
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
        {"minus zero", true, 0, -0.0f},  // kept as 0 by SQLite: its checksum must still hold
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
        // The row was committed as an int a moment ago, so this save must change its type along
        // with its value.
        prefs->setFloat("Switched", 0.75f);
        // No commitNow: closing the store must save what is left.
    }
    auto prefs = open();
    for (const Saved& s : saved) {
        EXPECT_TRUE(prefs->hasKey(s.key)) << s.key;
        if (s.isFloat) {
            // Equality treats 0 and -0 as the same, so the "minus zero" row passes although its
            // sign is not kept.
            EXPECT_EQ(prefs->getFloat(s.key), s.f) << s.key;
        } else {
            EXPECT_EQ(prefs->getInt(s.key), s.i) << s.key;
        }
    }
    EXPECT_TRUE(std::isnan(prefs->getFloat("nan")));
    EXPECT_EQ(prefs->getFloat("Switched"), 0.75f);
    EXPECT_EQ(prefs->getInt("Switched"), 0);  // read back as the float it was last written as
    // The two extra keys are "nan" and "Switched", written outside the table: 16 + 2 = 18.
    EXPECT_EQ(prefs->keys().size(), saved.size() + 2);
    // The message after << is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(PrefsFileTest, WriterSavesFlushedChangesWithoutBeingAsked) {
    auto prefs = open(5ms);
    prefs->setInt("Coins", 1234);
    prefs->flush();
    int seen = 0;
    // Allows at least ten seconds (1000 tries of 10 ms) for a slow machine, but stops as soon as
    // the value is seen. Each try opens a new store, so it reads what the file holds at that
    // moment.
    for (int tries = 0; tries < 1000 && seen != 1234; ++tries) {
        std::this_thread::sleep_for(10ms);
        auto other = Prefs::open(file(), {log.sink()});
        ASSERT_TRUE(other.prefs) << other.error;
        seen = other.prefs->getInt("Coins");
    }
    EXPECT_EQ(seen, 1234);
}

TEST_F(PrefsFileTest, WritingBackTheSameValuesCommitsNothing) {
    // Comparing with == would call NaN changed on every frame, as NaN differs even from itself,
    // and the store would commit without end.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    auto prefs = open();
    prefs->setFloat("Music", 0.5f);
    prefs->setFloat("Senstivity", nan);
    prefs->setInt("Mode", 1);
    ASSERT_TRUE(prefs->commitNow());

    // Stays open through the whole test, since SQLite's data_version numbers can only be compared
    // within one connection.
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

// Where there are no threads the writer works in the main thread's calls: the first flush
// commits, later ones once the interval has passed; a scene change and commitNow() at once.
TEST_F(PrefsFileTest, WithoutAThreadTheFramesCommitAtTheInterval) {
    // Declared before the store so that it outlives the hook that refers to it.
    int writes = 0;
    auto prefs = open(std::chrono::hours(1), false, [&writes] { ++writes; });
    prefs->setInt("Coins", 5);
    prefs->flush();
    EXPECT_EQ(savedInt("Coins"), 5);
    EXPECT_EQ(writes, 1);

    prefs->setInt("Coins", 6);
    for (int frame = 0; frame < 10; ++frame) prefs->flush();
    EXPECT_EQ(savedInt("Coins"), 5) << "the next commit is an hour away";
    EXPECT_EQ(writes, 1);

    prefs->checkpointSoon();
    EXPECT_EQ(savedInt("Coins"), 6);
    EXPECT_EQ(writes, 2);

    prefs->setInt("Coins", 7);
    // Commits although the hour has not passed. The values 5, 6 and 7 each took one write, and the
    // ten flushes in between took none.
    EXPECT_TRUE(prefs->commitNow());
    EXPECT_EQ(savedInt("Coins"), 7);
    EXPECT_EQ(writes, 3);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

TEST_F(PrefsFileTest, FailedCommitKeepsValuesLogsOnceAndRetries) {
    for (const bool writerThread : {true, false}) {
        SCOPED_TRACE(writerThread ? "a writer thread" : "no thread");
        startAfresh();
        auto prefs = open(250ms, writerThread);
        prefs->setInt("Coins", 100);
        ASSERT_TRUE(prefs->commitNow());
        {
            OtherConnection other(file());
            other.exec("BEGIN EXCLUSIVE");  // holds the write lock: every commit of the store fails
            prefs->setInt("Coins", 250);
            prefs->setInt("BoughtGun3", 1);
            EXPECT_FALSE(prefs->commitNow());
            // Changing the value between two failed commits shows that the retry saves the newest
            // one, 300 and not 250. The second failure must add no second log line.
            prefs->setInt("Coins", 300);
            EXPECT_FALSE(prefs->commitNow());
            EXPECT_EQ(prefs->getInt("Coins"), 300);
            EXPECT_EQ(log.count("could not save"), 1);
            other.exec("ROLLBACK");
        }
        EXPECT_TRUE(prefs->commitNow());
        EXPECT_EQ(log.count("again"), 1);
        // Closes the store before the next one opens. Assigning straight from open() would open
        // the new store while the old one was still alive.
        prefs.reset();

        prefs = open();
        EXPECT_EQ(prefs->getInt("Coins"), 300);
        EXPECT_EQ(prefs->getInt("BoughtGun3"), 1);
    }
}

// A scene change commits at once, however recent the last commit, and leaves the main file (and
// its last-good copy) holding everything: a tool that copies only the main file loses nothing.
TEST_F(PrefsFileTest, ASceneChangeCommitsAtOnceIntoTheMainFileAndItsCopy) {
    Engine engine({.quietLog = true});
    // The engine owns the store from here on, so the test reaches it through engine.prefs().
    engine.setPrefs(open(std::chrono::hours(1)));
    engine.registerScene("Next", [](ProgressReporter&) { return std::make_unique<Scene>("Next"); });
    engine.prefs().setInt("Coins", 5);
    ASSERT_TRUE(engine.prefs().commitNow());  // the next timed commit is an hour away
    engine.prefs().setInt("Coins", 6);
    engine.loadScene("Next");
    engine.step();

    // Copies one file into an empty folder and opens it there, so values still sitting in a -wal
    // beside the original would be missed. A file that does not exist yet, or a copy that does not
    // open, gives -1 and the loop below tries again; the error_code overload keeps a missing file
    // from throwing.
    auto coinsInAlone = [&](const std::filesystem::path& file) {
        const TempFolder elsewhere("alone");
        std::error_code ec;
        if (!std::filesystem::copy_file(file, elsewhere.path() / "prefs.sqlite", ec)) return -1;
        auto copy = Prefs::open(elsewhere.path() / "prefs.sqlite", {[](std::string_view) {}});
        return copy.prefs ? copy.prefs->getInt("Coins") : -1;
    };
    int inFile = 0, inCopy = 0;
    // Waits about three seconds at the least, far short of the hour between timed commits, so a 6
    // can only come from the scene change.
    for (int tries = 0; tries < 300 && (inFile != 6 || inCopy != 6); ++tries) {
        std::this_thread::sleep_for(10ms);
        inFile = coinsInAlone(file());
        inCopy = coinsInAlone(lastGoodCopyPath(file()));
    }
    EXPECT_EQ(inFile, 6) << "the main file alone, without its -wal";
    EXPECT_EQ(inCopy, 6);
}

TEST_F(PrefsFileTest, MovingAsideNeverReplacesAnEarlierCopy) {
    // One moment shared by all three rounds, so that each move asks for the same name and has to
    // find a free one.
    const auto when = std::chrono::system_clock::now();
    std::vector<std::filesystem::path> moved;
    for (int round = 1; round <= 3; ++round) {
        // Plain text stands in for a database: moving aside must work on bytes SQLite could not
        // read. The round number in it tells later which file ended up where.
        writeBytes(file(), "database " + std::to_string(round));
        writeBytes(withSuffix(file(), "-wal"), "wal " + std::to_string(round));
        // A stray companion alone also takes a name.
        if (round == 3) writeBytes(withSuffix(moved[0], "-3-shm"), "stray");
        const auto result = moveAsideDamaged(file(), when);
        ASSERT_TRUE(result.error.empty()) << result.error;
        moved.push_back(result.movedTo);
    }
    // Round 2 finds the first name taken and gets "-2". In round 3 the stray "-3-shm" rules out
    // "-3" although no database has that name, so the move goes on to "-4".
    EXPECT_EQ(moved[1], withSuffix(moved[0], "-2"));
    EXPECT_EQ(moved[2], withSuffix(moved[0], "-4"));
    for (int round = 1; round <= 3; ++round) {
        EXPECT_EQ(readBytes(moved[round - 1]), "database " + std::to_string(round));
        // Each -wal must travel with its own database under the matching name, because SQLite
        // looks for it by that name.
        EXPECT_EQ(readBytes(withSuffix(moved[round - 1], "-wal")), "wal " + std::to_string(round));
    }
    EXPECT_EQ(readBytes(withSuffix(moved[0], "-3-shm")), "stray");
    EXPECT_FALSE(std::filesystem::exists(file()));
    // A -wal left behind would lie beside the next database created under this name.
    EXPECT_FALSE(std::filesystem::exists(withSuffix(file(), "-wal")));
}

TEST(PrefsLocation, DefaultFollowsXdgDataHomeThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because the setenv calls below may invalidate what getenv returned. The old pointers
    // are only tested for null afterwards, which tells an unset variable from an empty one.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    setenv("XDG_DATA_HOME", "/data/me", 1);
    setenv("HOME", "/home/me", 1);
    EXPECT_EQ(defaultPrefsPath(), "/data/me/deathmode/prefs.sqlite");
    // A relative XDG_DATA_HOME is passed over and the path falls back to HOME, just as when the
    // variable is unset.
    setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(defaultPrefsPath(), "/home/me/.local/share/deathmode/prefs.sqlite");
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(defaultPrefsPath(), "/home/me/.local/share/deathmode/prefs.sqlite");

    // Needs no else branch: the variable was unset just above, which is right if it was unset at
    // the start. HOME still holds the test's value and must be removed in that case.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome)
        setenv("HOME", savedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

}  // namespace
}  // namespace engine
