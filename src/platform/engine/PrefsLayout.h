#pragma once
// What a preferences file holds and how it is checked, for PrefsFile (nothing else but tests
// includes this): the layout and its format versions, the row checksums, the store's stamp, and reading a
// file, a copy or a damaged file without changing it. See PrefsFile.h for the layout itself.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/PrefsTypes.h"

struct sqlite3;

namespace engine::prefs_layout {

// Result codes of our own, beside SQLite's: a sound database not laid out as ours (damage), and
// a file of a newer version of the game (not damage: it is refused and left alone).
constexpr int kNotOurLayout = -1;
constexpr int kNewerFormat = -2;
// A -wal that is not this file's own latest log: another store's, or an older one of this
// store's put back by a copy or sync tool. Replaying it would load another save or roll this one
// back, so it is moved aside and the file opened without it.
constexpr int kForeignLog = -3;
// Another program has the file open (a write lock, a read under way) when the game starts: a run
// played then could not be saved, so it is refused.
constexpr int kInUse = -4;

struct Failure {
    int code;  // SQLite result code or one of ours above
    std::string message;
};

// Not a database, failed checks, not laid out as ours: what is moved aside and restored.
bool isDamage(const Failure& failure);
Failure sqlFailure(sqlite3* db, int code);

// Which store a file belongs to, how many commits it has seen, and which run of the game opened
// it last on what: every commit counts itself in the same transaction, so each commit in a -wal
// carries the count it reached; every run folds the log into the file and then marks the file as
// its own, noting the run and count it began on. A copy of the save that is played on its own
// marks a run of its own on the copy, so its log does not pass for the log of the file it was
// copied from once that has gone on without it.
struct StoreStamp {
    std::int64_t salt = 0;
    std::int64_t commits = 0;
    std::int64_t run = 0;
    std::int64_t baseRun = 0;  // the run and count it began on
    std::int64_t baseCommits = 0;
};

// Why a -wal whose commits read as `withLog` is not the log of a file whose own stamp (without
// the log) is `fileAlone`: another store's, another run's, or older than the file. None when it is.
std::optional<std::string> logDoesNotBelong(const StoreStamp& fileAlone, const StoreStamp& withLog);

// Marks the open file as this run's: folds its log into it, then stamps it with a new run based
// on what it holds. kInUse when another program holds the file (a write lock; a read under way
// while the log holds commits to fold), with nothing changed.
std::optional<Failure> beginRun(sqlite3* db);

// What a file holds once every check has passed.
struct Contents {
    std::vector<StoredPref> values;
    StoreStamp stamp;
};

// The checksum a row of `key` holding `value` carries in a store of `salt`.
std::int64_t rowChecksum(std::int64_t salt, std::string_view key, PrefValue value);

// A connection that is closed when it goes, leaving the file as found unless told otherwise.
class Connection {
  public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(Connection&& other) noexcept;
    ~Connection();

    sqlite3* db = nullptr;
    sqlite3* release();
};

// Opens `path` with SQLite's `flags`, set to leave the file and its -wal as found on close.
std::optional<Failure> connect(const std::filesystem::path& path, int flags, Connection& out);
// Once the file is known to be ours, closing may fold and remove its -wal again.
void keepFileAsFoundOnClose(sqlite3* db, bool keep);

std::optional<Failure> exec(sqlite3* db, const char* sql);
// Runs a statement that returns at most one row and gives its first column as text.
std::optional<Failure> queryText(sqlite3* db, const char* sql, std::string& out);

// Every check that the file is ours and sound, then its values. Read-only until the file is
// known to be ours, so a file that is not is moved aside unchanged. `writable`: make the layout
// of a new file and upgrade an old one. `fileAlone`: the stamp of the main file without its
// -wal, which the stamp read through the -wal must match in salt and not fall behind.
std::optional<Failure> readStore(sqlite3* db, const std::filesystem::path& path, bool writable, Contents& out,
                                 const std::optional<StoreStamp>& fileAlone = std::nullopt);
std::string newerFormatMessage(const std::string& version);

// The values of a file opened without changing it, when every check passes.
std::optional<Failure> readSoundCopy(const std::filesystem::path& path, Contents& out);
// A database image as one file on its own, in rollback-journal mode: an image has no -wal.
void markAsRollbackJournal(std::string& image);
// Opens a copy of a database image in memory, read-only.
std::optional<Failure> openImage(std::string image, Connection& out);
// The stamp of the main file as it is on disk, without its -wal: the bytes are read into memory
// and opened there, so nothing beside the file is touched.
std::optional<StoreStamp> stampOfFileAlone(const std::filesystem::path& path);
// The rows of a damaged file that still check out; none when it cannot be read at all.
std::vector<StoredPref> salvageRows(const std::filesystem::path& path);
// The same of a database image (a damaged log applied to its file), when its stamp says that the
// log belongs with `belongingTo` (logDoesNotBelong): another save's rows would check out too.
std::vector<StoredPref> salvageImage(std::string image, const std::optional<StoreStamp>& belongingTo);

}  // namespace engine::prefs_layout
