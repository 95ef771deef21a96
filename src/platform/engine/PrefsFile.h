#pragma once
// The preferences store's file: one SQLite database in WAL mode holding
// prefs(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval REAL, sum INTEGER) and
// store(salt, commits, run, base_run, base_commits: INTEGER), format version 3 in user_version
// (version 2 had no runs). A commit is one transaction, so a crash or power cut leaves either the
// old or the new set of values, never half of them.
//
// Every row carries a checksum of its key, type and value, salted per store, so a flipped bit in
// a value or a key reads as damage rather than as a changed balance. Every commit also counts
// itself in `store`, and every run of the game marks the file as its own when it opens it, so a
// -wal that belongs to another store, to a copy of this one that was played on its own, or is
// older than the file (put back by a copy or sync tool) is told from the log of a crash, and set
// aside instead of replayed. A -wal that holds commits SQLite would not replay
// (flipped bits stop its replay silently) is set aside too, keeping the rows that still check out.
// Beside the file lies a last-good copy, "<name>.backup", refreshed at every checkpoint (scene
// changes and exit).
//
// Threading: open on any thread, then use from one thread at a time (the writer thread).
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/PrefsTypes.h"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

class PrefsFile;

// The files SQLite keeps beside a database in WAL mode.
inline const std::string kPrefsCompanions[] = {"-wal", "-shm"};

struct PrefsFileOpenResult {
    std::unique_ptr<PrefsFile> file;  // null when the file could not be opened
    std::vector<StoredPref> values;   // everything the file held (or was restored with)
    std::string error;                // why there is no file, naming the path
};

class PrefsFile {
  public:
    // The format this build reads and writes; files of versions 1 and 2 are upgraded in place.
    static constexpr int kFormatVersion = 3;

    // Opens the database at `path`, creating it when missing (its folder must exist).
    //
    // Refused, changing nothing, with the reason in `error`: a file that cannot be reached (a
    // folder in its place, no permission), anything but a regular file in the place of the file,
    // its -wal, -shm or last-good copy (a FIFO would hang the open), a file, folder or -wal/-shm
    // that cannot be written (the run's progress would be lost), a file that another program
    // holds locked, and a file saved by a newer version of the game.
    //
    // A -wal that is not this file's own latest log (another store's, another run's, or older
    // than the file) is moved aside to "<name>-wal.ignored-..." and the file opened without it,
    // saying so. A -wal holding commits that SQLite would not replay is moved aside to
    // "<name>-wal.damaged-...", and the rows of it that still check out are saved over the file.
    //
    // A damaged file (not a database, failed integrity check, unknown layout, a row whose
    // checksum does not match, an empty file when a last-good copy exists) is moved aside with
    // whichever of its -wal and -shm were there before, the last-good copy is restored, and
    // every row of the damaged file that still checks out is saved over it; a last-good copy that
    // is unusable too is moved aside to "<name>.backup.damaged-...". `log` says what was kept
    // aside and what was restored.
    //
    // Once open, the file is marked as this run's (see PrefsLayout.h, beginRun).
    static PrefsFileOpenResult open(const std::filesystem::path& path, const PrefsLogSink& log);

    ~PrefsFile();
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // Writes every record (later records of a key win) in one transaction. On failure nothing is
    // written, `error` says why, and the same records can be committed again later.
    bool commit(std::span<const PrefRecord> records, std::string& error);

    // Folds the write-ahead log into the main file (so a tool that copies only the main file
    // has everything) and refreshes the last-good copy from it. On failure `error` says why;
    // the file and the previous copy are unharmed.
    bool checkpoint(std::string& error);

    const std::filesystem::path& path() const { return path_; }

  private:
    PrefsFile(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* countCommit, std::int64_t salt,
              std::filesystem::path path);

    sqlite3* db_;
    sqlite3_stmt* upsert_;
    sqlite3_stmt* countCommit_;
    std::int64_t salt_;
    std::filesystem::path path_;
};

// "<db>.backup": the copy restored when the file is found damaged.
std::filesystem::path lastGoodCopyPath(const std::filesystem::path& db);

struct PrefsMoveAsideResult {
    std::filesystem::path movedTo;        // the new name of the database file; empty on failure
    std::vector<std::string> companions;  // the suffixes ("-wal", "-shm") of the files moved with it
    std::string error;
};

// Renames a damaged database and those of its companions named in `companions` ("-wal",
// "-shm") that exist to "<name>.damaged-YYYYMMDD-HHMMSS" (local time of `when`) plus the same
// suffixes, adding "-2", "-3", ... when a file of that name is already there. Never deletes and
// never replaces a file.
PrefsMoveAsideResult moveAsideDamaged(const std::filesystem::path& db,
                                      std::chrono::system_clock::time_point when,
                                      std::span<const std::string> companions = kPrefsCompanions);

}  // namespace engine
