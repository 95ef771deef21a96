#pragma once
// The preferences store's file: one SQLite database in WAL mode holding
// prefs(key TEXT PRIMARY KEY, type INTEGER, ival INTEGER, fval REAL), format version 1 in
// user_version. A commit is one transaction, so a crash or power cut leaves either the old or the
// new set of values, never half of them.
//
// Threading: open on any thread, then use from one thread at a time (the writer thread).
#include <chrono>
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

struct PrefsFileOpenResult {
    std::unique_ptr<PrefsFile> file;  // null when the file could not be opened
    std::vector<StoredPref> values;   // everything the file held
    std::string error;                // why there is no file, naming the path
};

class PrefsFile {
  public:
    // Opens the database at `path`, creating it when missing (its folder must exist). A file that
    // is damaged or not ours (not a database, failed integrity check, unknown layout or rows) is
    // moved aside with its -wal and -shm files, `log` says where to, and a fresh file is made.
    // A file that cannot be reached at all (no permission, locked, a folder) is an error, and is
    // left where it is.
    static PrefsFileOpenResult open(const std::filesystem::path& path, const PrefsLogSink& log);

    ~PrefsFile();
    PrefsFile(const PrefsFile&) = delete;
    PrefsFile& operator=(const PrefsFile&) = delete;

    // Writes every record (later records of a key win) in one transaction. On failure nothing is
    // written, `error` says why, and the same records can be committed again later.
    bool commit(std::span<const PrefRecord> records, std::string& error);

    const std::filesystem::path& path() const { return path_; }

  private:
    PrefsFile(sqlite3* db, sqlite3_stmt* upsert, std::filesystem::path path);

    sqlite3* db_;
    sqlite3_stmt* upsert_;
    std::filesystem::path path_;
};

struct PrefsMoveAsideResult {
    std::filesystem::path movedTo;        // the new name of the database file; empty on failure
    std::vector<std::string> companions;  // the suffixes ("-wal", "-shm") of the files moved with it
    std::string error;
};

// Renames a damaged database and whichever of its -wal and -shm files exist to
// "<name>.damaged-YYYYMMDD-HHMMSS" (local time of `when`) plus the same suffixes, adding "-2",
// "-3", ... when a file of that name is already there. Never deletes and never replaces a file.
PrefsMoveAsideResult moveAsideDamaged(const std::filesystem::path& db,
                                      std::chrono::system_clock::time_point when);

}  // namespace engine
