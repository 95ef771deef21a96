// What happens to save files out in the world: truncation, flipped bits, logs left from elsewhere,
// a newer game, permissions, a full disk. For each, the store opens, refuses or restores, keeps
// the damaged file aside unchanged, and a later save works.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <map>

#include "PrefsTestSupport.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/PrefsFile.h"
#include "platform/engine/Random.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using prefs_test::LogLines;
using prefs_test::OtherConnection;
using prefs_test::readBytes;
using prefs_test::TempFolder;
using prefs_test::withSuffix;
using prefs_test::writeBytes;

// The save every case starts from: its last-good copy holds the state of an earlier scene
// (A: 1200 coins), the file itself a later one (B: 1500 coins and level 4).
constexpr int kCoinsA = 1200, kCoinsB = 1500;

void quiet(std::string_view) {}

void makeSave(const fs::path& db) {
    {
        auto prefs = Prefs::open(db, {quiet}).prefs;
        prefs->setInt("Coins", kCoinsA);
        prefs->setFloat("Music", 0.5f);
        prefs->setInt("BoughtGun3", 1);
    }
    const fs::path copy = lastGoodCopyPath(db);
    const std::string copyA = readBytes(copy);
    {
        auto prefs = Prefs::open(db, {quiet}).prefs;
        prefs->setInt("Coins", kCoinsB);
        prefs->setInt("Level", 4);
    }
    writeBytes(copy, copyA);
}

// Commits `coins` to the store at `db` from a child that is then killed, so that its -wal is
// left behind as a crash leaves it.
void crashAfterCommit(const fs::path& db, int coins) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto prefs = Prefs::open(db, {quiet}).prefs;
        prefs->setInt("Coins", coins);
        prefs->commitNow();
        _exit(prefs ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

void flipBit(const fs::path& file, std::size_t offset, int bit) {
    std::string bytes = readBytes(file);
    ASSERT_LT(offset, bytes.size());
    bytes[offset] = static_cast<char>(bytes[offset] ^ (1 << bit));
    writeBytes(file, bytes);
}

// The offset of `pattern` in the file; fails the test when it is not there.
std::size_t find(const fs::path& file, std::string_view pattern) {
    const std::size_t at = readBytes(file).find(pattern);
    EXPECT_NE(at, std::string::npos) << "no " << pattern << " in " << file;
    return at == std::string::npos ? 0 : at;
}

// A crash leaves the log of its last commits: replayed, as it should be.
TEST(PrefsDamage, TheLogOfACrashIsReplayed) {
    const TempFolder folder("crash-log");
    const fs::path db = folder.path() / "prefs.sqlite";
    makeSave(db);
    crashAfterCommit(db, 1700);
    ASSERT_GT(fs::file_size(withSuffix(db, "-wal")), 0u);
    LogLines log;
    auto prefs = Prefs::open(db, {log.sink()}).prefs;
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->getInt("Coins"), 1700);
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// A row in the file's encoding: the key "Coins", then 1500 as a two-byte integer.
const std::string kCoinsRow = std::string("Coins") + "\x05\xdc";

bool isRoot() {
    return geteuid() == 0;
}

// Opens as a player would: a player is not root, and root writes through any permission. As
// root the open runs in a child under the "nobody" account; returns the error, or "" when the
// store opened.
std::string openAsPlayer(const fs::path& db) {
    if (!isRoot()) {
        auto opened = Prefs::open(db, {quiet});
        return opened.prefs ? "" : opened.error;
    }
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
        auto opened = Prefs::open(db, {quiet});
        const std::string error = opened.prefs ? "" : opened.error;
        opened.prefs.reset();
        _exit(write(fds[1], error.data(), error.size()) == static_cast<ssize_t>(error.size()) ? 0 : 4);
    }
    close(fds[1]);
    std::string error;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;) error.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the player's run did not finish";
    return error;
}

// Each file of the folder with its bytes (anything else as "<folder>", "<fifo>").
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = entry.is_regular_file() ? readBytes(entry.path())
                                                  : entry.is_directory()  ? "<folder>"
                                                                          : "<fifo>";
    return files;
}

std::vector<fs::path> movedAside(const fs::path& folder) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder))
        if (entry.path().filename().string().starts_with("prefs.sqlite.damaged-")) found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

enum class Outcome {
    Opens,     // as if nothing had happened: no line in the log
    Restores,  // moved aside, the last-good copy and the rows that check out restored, one log line
    Refuses,   // not opened, nothing changed, the error says why
};

struct DamageCase {
    const char* name;
    std::function<void(const fs::path& db)> damage;
    Outcome outcome;
    std::string message;  // in the log line (Restores) or the error (Refuses)
    int coins = 0;        // after opening
    bool level = false;   // whether B's "Level" survived
    std::function<void(const fs::path& db)> undo = {};  // what the player does about a refusal
    bool asPlayer = false;  // opened without root's power to write through permissions
};

void chmodOrFail(const fs::path& path, mode_t mode) {
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

const DamageCase kCases[] = {
    {"truncated to 0 bytes", [](const fs::path& db) { fs::resize_file(db, 0); }, Outcome::Restores,
     "is damaged (it is empty)", kCoinsA},
    {"truncated to 0 bytes, no last-good copy",
     [](const fs::path& db) {
         fs::resize_file(db, 0);
         fs::remove(lastGoodCopyPath(db));
     },
     Outcome::Opens, "was empty (0 bytes); started with empty preferences"},
    {"truncated to 100 bytes", [](const fs::path& db) { fs::resize_file(db, 100); }, Outcome::Restores,
     "is damaged", kCoinsA},
    {"truncated to 4096 bytes", [](const fs::path& db) { fs::resize_file(db, 4096); }, Outcome::Restores,
     "is damaged", kCoinsA},
    {"random bytes",
     [](const fs::path& db) {
         Random random(14);
         std::string bytes(8192, '\0');
         for (char& c : bytes) c = static_cast<char>(random.range(0, 255));
         writeBytes(db, bytes);
     },
     Outcome::Restores, "is damaged", kCoinsA},
    {"a bit flipped in the header", [](const fs::path& db) { flipBit(db, 3, 2); }, Outcome::Restores,
     "is damaged", kCoinsA},
    {"a bit flipped in a page's structure", [](const fs::path& db) { flipBit(db, 4096 + 3, 6); },
     Outcome::Restores, "is damaged", kCoinsA},
    {"a bit flipped in the coins",
     [](const fs::path& db) { flipBit(db, find(db, kCoinsRow) + kCoinsRow.size() - 1, 0); },
     Outcome::Restores, "(row 2 (key 'Coins') fails its checksum)", kCoinsA, true},
    {"a bit flipped in the coins' key", [](const fs::path& db) { flipBit(db, find(db, kCoinsRow) + 4, 0); },
     Outcome::Restores, "(key 'Coinr') fails its checksum", kCoinsA, true},
    {"a bit flipped in the coins, no last-good copy",
     [](const fs::path& db) {
         fs::remove(lastGoodCopyPath(db));
         flipBit(db, find(db, kCoinsRow) + kCoinsRow.size() - 1, 0);
     },
     Outcome::Restores, "there is no last-good copy: started with the 3 keys that still checked out", 0,
     true},
    {"a row of unknown type",
     [](const fs::path& db) { OtherConnection(db).exec("INSERT INTO prefs VALUES('Extra', 7, 1, NULL, 0)"); },
     Outcome::Restores, "(key 'Extra') holds no valid value", kCoinsB, true},
    {"another program's database",
     [](const fs::path& db) {
         fs::remove(db);
         OtherConnection(db).exec("CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('a', 1)");
     },
     Outcome::Restores, "unknown format version 0", kCoinsA},
    {"unknown columns",
     [](const fs::path& db) {
         fs::remove(db);
         OtherConnection(db).exec("CREATE TABLE prefs(key TEXT PRIMARY KEY, value); PRAGMA user_version = 2");
     },
     Outcome::Restores, "the prefs table has unexpected columns", kCoinsA},
    {"garbage with a -wal",
     [](const fs::path& db) {
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
         writeBytes(db, bytes);
         writeBytes(withSuffix(db, "-wal"), bytes.substr(0, 3000));
     },
     Outcome::Restores, "(with its -wal)", kCoinsA},
    {"random bytes as its -wal",
     [](const fs::path& db) { writeBytes(withSuffix(db, "-wal"), std::string(5000, 'x')); }, Outcome::Opens,
     "-wal is damaged (its header does not check out, so none of its 1 frames would be replayed)", kCoinsB,
     true},
    {"another store's -wal",
     [](const fs::path& db) {
         const TempFolder other("other-store");
         const fs::path otherDb = other.path() / "prefs.sqlite";
         crashAfterCommit(otherDb, 99999);
         fs::copy_file(withSuffix(otherDb, "-wal"), withSuffix(db, "-wal"));
     },
     Outcome::Opens, "belongs to another store; moved it to", kCoinsB, true},
    {"a stale -wal of the same store",
     [](const fs::path& db) {
         // A sync tool copies the log of a run under way, and puts it back after the run ended.
         const TempFolder elsewhere("stale");
         auto prefs = Prefs::open(db, {quiet}).prefs;
         prefs->setInt("Coins", 1550);
         prefs->commitNow();
         fs::copy_file(withSuffix(db, "-wal"), elsewhere.path() / "stale-wal");
         prefs->setInt("Coins", 1600);
         prefs.reset();
         fs::copy_file(elsewhere.path() / "stale-wal", withSuffix(db, "-wal"));
     },
     Outcome::Opens, "is older than the file (it reaches commit 6, the file holds 7)", 1600, true},
    {"a -wal of a copy of the save that was played on its own",
     [](const fs::path& db) {
         // Both go on from where the copy was taken; then the copy's log is put beside the file.
         const TempFolder elsewhere("copy");
         const fs::path copy = elsewhere.path() / "prefs.sqlite";
         fs::copy_file(db, copy);
         crashAfterCommit(copy, 99999);
         Prefs::open(db, {quiet}).prefs->setInt("Coins", 2000);
         fs::copy_file(withSuffix(copy, "-wal"), withSuffix(db, "-wal"));
     },
     Outcome::Opens,
     "was written by a run that did not begin on what the file holds (by a copy of this save that "
     "was played on its own)",
     2000, true},
    {"a newer version of the game",
     [](const fs::path& db) { OtherConnection(db).exec("PRAGMA user_version = 4"); }, Outcome::Refuses,
     "saved by a newer version of the game (save format 4; this version reads up to 3); nothing was changed",
     0, false, [](const fs::path& db) { OtherConnection(db).exec("PRAGMA user_version = 3"); }},
    {"a folder in its place",
     [](const fs::path& db) {
         fs::remove(db);
         fs::create_directory(db);
     },
     Outcome::Refuses, "prefs.sqlite: it is a folder", 0, false, [](const fs::path& db) { fs::remove(db); }},
    // A FIFO would hang the open for ever, deaf to signals; as the -wal, play and then lose the run.
    {"a FIFO in its place",
     [](const fs::path& db) {
         fs::remove(db);
         ASSERT_EQ(mkfifo(db.c_str(), 0600), 0);
     },
     Outcome::Refuses, "prefs.sqlite is a FIFO, not a regular file; nothing was changed", 0, false,
     [](const fs::path& db) { fs::remove(db); }},
    {"a FIFO as its -wal",
     [](const fs::path& db) { ASSERT_EQ(mkfifo(withSuffix(db, "-wal").c_str(), 0600), 0); }, Outcome::Refuses,
     "prefs.sqlite-wal is a FIFO, not a regular file; nothing was changed", 0, false,
     [](const fs::path& db) { fs::remove(withSuffix(db, "-wal")); }},
    {"a FIFO as its last-good copy",
     [](const fs::path& db) {
         fs::remove(lastGoodCopyPath(db));
         ASSERT_EQ(mkfifo(lastGoodCopyPath(db).c_str(), 0600), 0);
     },
     Outcome::Refuses, "prefs.sqlite.backup is a FIFO, not a regular file; nothing was changed", 0, false,
     [](const fs::path& db) { fs::remove(lastGoodCopyPath(db)); }},
    {"a read-only file",
     [](const fs::path& db) {
         chmodOrFail(db, 0444);
         if (isRoot()) chmodOrFail(db.parent_path(), 0777);  // only the file is out of reach
     },
     Outcome::Refuses, "prefs.sqlite cannot be written (Permission denied); nothing was changed", 0, false,
     [](const fs::path& db) { chmodOrFail(db, 0644); }, true},
    {"a read-only folder",
     [](const fs::path& db) {
         chmodOrFail(db.parent_path(), 0555);
         if (isRoot()) chmodOrFail(db, 0666);  // only the folder is out of reach
     },
     Outcome::Refuses, "cannot be written (Permission denied); nothing was changed", 0, false,
     [](const fs::path& db) { chmodOrFail(db.parent_path(), 0700); }, true},
};

TEST(PrefsDamage, EachDamageOpensRefusesOrRestoresAndALaterSaveWorks) {
    for (const DamageCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("damage");
        const fs::path db = folder.path() / "prefs.sqlite";
        makeSave(db);
        c.damage(db);
        const auto before = snapshot(folder.path());

        LogLines log;
        std::unique_ptr<Prefs> prefs;
        std::string error;
        if (c.asPlayer) {
            error = openAsPlayer(db);
        } else {
            auto opened = Prefs::open(db, {log.sink()});
            prefs = std::move(opened.prefs);
            error = opened.error;
        }

        switch (c.outcome) {
            case Outcome::Refuses:
                EXPECT_NE(error.find(c.message), std::string::npos) << error;
                EXPECT_EQ(snapshot(folder.path()), before) << "a refusal changes nothing";
                c.undo(db);
                break;
            case Outcome::Opens:
                ASSERT_TRUE(prefs) << error;
                EXPECT_TRUE(movedAside(folder.path()).empty());
                if (c.message.empty()) {
                    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
                } else {
                    ASSERT_EQ(log.lines.size(), 1u);
                    EXPECT_NE(log.lines[0].find(c.message), std::string::npos) << log.lines[0];
                    if (!before.count("prefs.sqlite-wal")) break;
                    // A -wal that is not the file's own, or damaged, is set aside as it was.
                    bool found = false;
                    for (const auto& [name, bytes] : snapshot(folder.path()))
                        if (name.starts_with("prefs.sqlite-wal.ignored-") ||
                            name.starts_with("prefs.sqlite-wal.damaged-"))
                            found = bytes == before.at("prefs.sqlite-wal");
                    EXPECT_TRUE(found) << "the -wal is kept aside unchanged";
                }
                break;
            case Outcome::Restores: {
                ASSERT_TRUE(prefs) << error;
                ASSERT_EQ(log.lines.size(), 1u);
                EXPECT_NE(log.lines[0].find(c.message), std::string::npos) << log.lines[0];
                // The damaged file and exactly the companions it had, unchanged, under one new name.
                const auto moved = movedAside(folder.path());
                ASSERT_FALSE(moved.empty());
                EXPECT_NE(log.lines[0].find("moved it to " + moved[0].string()), std::string::npos) << log.lines[0];
                EXPECT_EQ(readBytes(moved[0]), before.at("prefs.sqlite")) << "moved aside unchanged";
                const bool hadWal = before.count("prefs.sqlite-wal") > 0;
                EXPECT_EQ(fs::exists(withSuffix(moved[0], "-wal")), hadWal);
                if (hadWal) {
                    EXPECT_EQ(readBytes(withSuffix(moved[0], "-wal")), before.at("prefs.sqlite-wal"));
                }
                EXPECT_FALSE(fs::exists(withSuffix(moved[0], "-shm"))) << "no -shm was there before";
                EXPECT_EQ(log.lines[0].find("-shm"), std::string::npos) << log.lines[0];
                break;
            }
        }
        if (prefs) {
            EXPECT_EQ(prefs->getInt("Coins"), c.coins);
            EXPECT_EQ(prefs->hasKey("Level"), c.level);
            // In both states and never damaged: there unless everything was lost.
            EXPECT_EQ(prefs->getFloat("Music"), c.coins || c.level ? 0.5f : 0.0f);
        }

        // A later save works and opens clean.
        const auto movedBefore = movedAside(folder.path()).size();
        if (!prefs) prefs = Prefs::open(db, {log.sink()}).prefs;
        ASSERT_TRUE(prefs);
        prefs->setInt("Coins", 42);
        prefs.reset();
        log.lines.clear();
        prefs = Prefs::open(db, {log.sink()}).prefs;
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->getInt("Coins"), 42);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_EQ(movedAside(folder.path()).size(), movedBefore) << "the new save is not moved again";
    }
}

// A full disk: at start the store cannot open (SQLite needs room for its index) and says why;
// during play it keeps every change in memory while commits fail, says so once, and saves
// everything once there is room again. Needs a small file system of its own (root).
TEST(PrefsDamage, FullDiskRefusesAtStartAndKeepsChangesDuringPlay) {
    if (!isRoot()) GTEST_SKIP() << "mounting a small tmpfs needs root";
    const TempFolder folder("full-disk");
    const fs::path mountPoint = folder.path() / "disk";
    fs::create_directory(mountPoint);
    if (mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here";
    struct Unmount {
        fs::path at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const fs::path db = mountPoint / "prefs.sqlite";
    const fs::path filler = mountPoint / "filler";
    auto fillTheDisk = [&] {
        std::ofstream out(filler, std::ios::binary | std::ios::app);
        const std::string block(4096, 'f');
        while (out.write(block.data(), block.size())) {
        }
    };
    makeSave(db);

    fillTheDisk();
    const auto before = snapshot(mountPoint);
    LogLines log;
    auto opened = Prefs::open(db, {log.sink()});
    EXPECT_FALSE(opened.prefs);
    EXPECT_NE(opened.error.find("(the disk holding it is full)"), std::string::npos) << opened.error;
    EXPECT_EQ(snapshot(mountPoint), before);
    fs::remove(filler);

    auto prefs = Prefs::open(db, {log.sink()}).prefs;
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->getInt("Coins"), kCoinsB);
    fillTheDisk();
    const std::string padding(100, 'x');
    for (int i = 0; i < 200; ++i) prefs->setInt("BoughtGun" + std::to_string(i) + padding, i);
    EXPECT_FALSE(prefs->commitNow());
    EXPECT_FALSE(prefs->commitNow());
    EXPECT_EQ(log.count("could not save"), 1) << "said once";
    EXPECT_EQ(prefs->getInt("BoughtGun7" + padding), 7);

    fs::remove(filler);
    EXPECT_TRUE(prefs->commitNow());
    prefs.reset();
    prefs = Prefs::open(db, {log.sink()}).prefs;
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->getInt("BoughtGun199" + padding), 199);
    EXPECT_TRUE(movedAside(mountPoint).empty());
}

// Runs `sql` on the store's file from a child that then dies before closing, as a crash (of the
// game, or of another program) leaves the file and its -wal.
void runAndDie(const fs::path& db, const char* sql) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        sqlite3* other = nullptr;
        sqlite3_open(db.c_str(), &other);
        const int rc = sqlite3_exec(other, sql, nullptr, nullptr, nullptr);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << sql;
}

// A committed log holding 3000 coins over a file holding 1500. SQLite stops replaying a log at
// its first frame that does not check out, silently, and then resets it: the commits past that
// frame were lost and the log with them. A damaged log is set aside unchanged instead, and every
// row of its commits that still checks out is kept.
TEST(PrefsDamage, ADamagedLogIsSetAsideAndEveryRowOfItThatChecksOutIsKept) {
    constexpr int kLogged = 3000;
    const std::string loggedCoins = std::string("Coins") + "\x0b\xb8";
    struct Case {
        const char* name;
        std::function<void(const fs::path& wal)> damage;
        int coins;            // after opening: kLogged or the file's kCoinsB
        std::string message;  // in the one log line; empty: opens silently
    };
    const Case cases[] = {
        {"a bit of the page holding the coins, where no row is",
         [&](const fs::path& wal) { flipBit(wal, find(wal, loggedCoins) - 200, 3); }, kLogged,
         "does not check out, so 2 frames of its commits would not be replayed"},
        {"a bit of the coins in the log",
         [&](const fs::path& wal) { flipBit(wal, find(wal, loggedCoins) + 6, 1); }, kCoinsB,
         "does not check out"},
        {"a bit of the log's header", [](const fs::path& wal) { flipBit(wal, 17, 4); }, kLogged,
         "its header does not check out, so none of its 3 frames would be replayed"},
        {"20 bits anywhere past the header",
         [](const fs::path& wal) {
             Random random(31);
             const auto size = static_cast<int>(fs::file_size(wal));
             for (int i = 0; i < 20; ++i)
                 flipBit(wal, static_cast<std::size_t>(random.range(32, size - 1)), random.range(0, 7));
         },
         0, "does not check out"},
        {"grown past what the store's log reaches",
         [](const fs::path& wal) { fs::resize_file(wal, (64u << 20) + 1); }, kCoinsB,
         "it holds 67108865 bytes, far more than a log of this store reaches"},
        // Not damage: a transaction that never committed (too big for SQLite's cache, its pages went
        // to the log) and a frame cut short by the crash are what a crash leaves.
        {"frames of a transaction that never committed",
         [](const fs::path& wal) {
             const fs::path db = wal.string().substr(0, wal.string().size() - 4);
             const auto committed = fs::file_size(wal);
             runAndDie(db,
                       "PRAGMA cache_size = 2; BEGIN; CREATE TABLE filler(x);"
                       "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600)"
                       " INSERT INTO filler SELECT randomblob(200) FROM n;");
             ASSERT_GT(fs::file_size(wal), committed + 50000) << "the transaction's pages went to the log";
         },
         kLogged, ""},
        {"a last frame cut short",
         [](const fs::path& wal) { fs::resize_file(wal, fs::file_size(wal) - 100); }, kCoinsB, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempFolder folder("damaged-log");
        const fs::path db = folder.path() / "prefs.sqlite";
        const fs::path wal = withSuffix(db, "-wal");
        makeSave(db);
        crashAfterCommit(db, kLogged);
        c.damage(wal);
        // The grown one is compared by its size: 64 MiB of nothing read twice is slow under ASan.
        const auto damagedSize = fs::file_size(wal);
        const std::string damagedLog = damagedSize < (1u << 20) ? readBytes(wal) : std::string();

        LogLines log;
        auto prefs = Prefs::open(db, {log.sink()}).prefs;
        ASSERT_TRUE(prefs);
        if (c.coins) {
            EXPECT_EQ(prefs->getInt("Coins"), c.coins);
        } else {
            EXPECT_TRUE(prefs->getInt("Coins") == kLogged || prefs->getInt("Coins") == kCoinsB)
                << prefs->getInt("Coins");
        }
        EXPECT_EQ(prefs->getInt("Level"), 4);
        std::vector<std::string> aside;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            if (const std::string name = entry.path().filename().string();
                name.starts_with("prefs.sqlite-wal.damaged-") && !name.ends_with("-shm"))
                aside.push_back(entry.path());
        if (c.message.empty()) {
            EXPECT_TRUE(log.lines.empty()) << log.lines.front();
            EXPECT_TRUE(aside.empty());
            continue;
        }
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("prefs.sqlite-wal is damaged ("), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find(c.message), std::string::npos) << log.lines[0];
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(log.lines[0].find("moved it to " + aside[0]), std::string::npos) << log.lines[0];
        EXPECT_EQ(fs::file_size(aside[0]), damagedSize) << "set aside unchanged";
        if (!damagedLog.empty()) {
            EXPECT_EQ(readBytes(aside[0]), damagedLog) << "set aside unchanged";
        }

        // What was kept is in the file for good: a later run finds it without a word.
        const int kept = prefs->getInt("Coins");
        prefs.reset();
        log.lines.clear();
        prefs = Prefs::open(db, {log.sink()}).prefs;
        ASSERT_TRUE(prefs);
        EXPECT_EQ(prefs->getInt("Coins"), kept);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
    }
}

// With the file damaged, the last-good copy is what restores it; when that is damaged too, the
// next checkpoint would write a new copy over it. It goes aside as the file does.
TEST(PrefsDamage, ALastGoodCopyThatIsDamagedTooIsSetAsideAsWell) {
    const TempFolder folder("both-damaged");
    const fs::path db = folder.path() / "prefs.sqlite";
    makeSave(db);
    flipBit(db, find(db, kCoinsRow) + kCoinsRow.size() - 1, 0);
    fs::resize_file(lastGoodCopyPath(db), 100);
    const std::string damagedCopy = readBytes(lastGoodCopyPath(db));

    LogLines log;
    auto prefs = Prefs::open(db, {log.sink()}).prefs;
    ASSERT_TRUE(prefs);
    EXPECT_EQ(prefs->getInt("Level"), 4) << "the rows that still checked out are kept";
    prefs->setInt("Coins", 10);
    prefs.reset();  // a checkpoint: a new last-good copy
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("the last-good copy " + lastGoodCopyPath(db).string() + " is unusable too"),
              std::string::npos)
        << log.lines[0];
    std::vector<fs::path> copies;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().filename().string().starts_with("prefs.sqlite.backup.damaged-"))
            copies.push_back(entry.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(log.lines[0].find("moved it to " + copies[0].string()), std::string::npos) << log.lines[0];
    EXPECT_EQ(readBytes(copies[0]), damagedCopy) << "set aside unchanged";
    EXPECT_EQ(Prefs::open(lastGoodCopyPath(db), {quiet}).prefs->getInt("Coins"), 10)
        << "and a new copy written";
}

// Another program holding the file locked when the game starts: the run's commits would wait on
// it, fail, and be lost at exit. Refused at start, changing nothing, and taken as soon as the
// program lets go. A program that only reads does not stop the commits, and is no reason to refuse.
TEST(PrefsDamage, ASaveThatAnotherProgramHoldsLockedIsRefusedAtStart) {
    const TempFolder folder("held");
    const fs::path db = folder.path() / "prefs.sqlite";
    makeSave(db);
    {
        OtherConnection other(db);
        other.exec("BEGIN EXCLUSIVE");
        const auto before = snapshot(folder.path());
        auto opened = Prefs::open(db, {quiet});
        EXPECT_FALSE(opened.prefs);
        EXPECT_NE(
            opened.error.find("prefs.sqlite: another program is using it (database is locked); close that "
                              "program and start again"),
            std::string::npos)
            << opened.error;
        EXPECT_EQ(snapshot(folder.path()), before);
        other.exec("COMMIT");

        other.exec("BEGIN; SELECT count(*) FROM prefs");
        auto prefs = Prefs::open(db, {quiet}).prefs;
        ASSERT_TRUE(prefs);
        prefs->setInt("Coins", 1900);
        EXPECT_TRUE(prefs->commitNow());
        other.exec("COMMIT");
    }
    EXPECT_EQ(Prefs::open(db, {quiet}).prefs->getInt("Coins"), 1900);
}

TEST(PrefsDamage, AVersionOneSaveIsUpgradedWithEveryValue) {
    const TempFolder folder("upgrade");
    const fs::path db = folder.path() / "prefs.sqlite";
    OtherConnection(db).exec(
        "PRAGMA journal_mode = WAL;"
        "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ival INTEGER, fval REAL)"
        " WITHOUT ROWID;"
        "INSERT INTO prefs VALUES('Coins', 1, 700, NULL), ('Music', 2, NULL, 0.25), ('nan', 2, NULL, NULL);"
        "PRAGMA user_version = 1;");
    for (int run = 0; run < 2; ++run) {
        LogLines log;
        auto prefs = Prefs::open(db, {log.sink()}).prefs;
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_EQ(prefs->getInt("Coins"), 700);
        EXPECT_EQ(prefs->getFloat("Music"), 0.25f);
        EXPECT_TRUE(std::isnan(prefs->getFloat("nan")));
    }
    EXPECT_EQ(OtherConnection(db).userVersion(), 3);
}

// Format 2 had no runs: a save of it, with the log its last run left, opens with every value and
// is upgraded in place.
TEST(PrefsDamage, AVersionTwoSaveAndItsLogAreUpgradedWithEveryValue) {
    const TempFolder folder("upgrade-2");
    const fs::path db = folder.path() / "prefs.sqlite";
    makeSave(db);
    OtherConnection(db).exec(
        "ALTER TABLE store DROP COLUMN run; ALTER TABLE store DROP COLUMN base_run;"
        "ALTER TABLE store DROP COLUMN base_commits; PRAGMA user_version = 2");
    runAndDie(db, "UPDATE store SET commits = commits + 1");  // a commit of that version's last run
    ASSERT_GT(fs::file_size(withSuffix(db, "-wal")), 0u);
    for (int run = 0; run < 2; ++run) {
        LogLines log;
        auto prefs = Prefs::open(db, {log.sink()}).prefs;
        ASSERT_TRUE(prefs);
        EXPECT_TRUE(log.lines.empty()) << log.lines.front();
        EXPECT_EQ(prefs->getInt("Coins"), kCoinsB);
        EXPECT_EQ(prefs->getInt("Level"), 4);
        EXPECT_EQ(prefs->getFloat("Music"), 0.5f);
    }
    EXPECT_EQ(OtherConnection(db).userVersion(), 3);
    for (const auto& entry : fs::directory_iterator(folder.path()))
        EXPECT_EQ(entry.path().filename().string().find(".ignored-"), std::string::npos) << entry.path();
}

}  // namespace
}  // namespace engine
