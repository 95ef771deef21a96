#include "platform/engine/PrefsFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <utility>

#include "platform/engine/PrefsLayout.h"
#include "platform/engine/PrefsLog.h"
#include "platform/engine/SpecialFile.h"

namespace engine {

namespace {

using namespace prefs_layout;

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

// Anything by that name, a dangling link included.
bool isThere(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

std::string readWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Attempt {
    Connection connection;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* countCommit = nullptr;
    Contents contents;
    std::optional<Failure> failure;
};

void attemptOpen(const std::filesystem::path& path, Attempt& attempt,
                 const std::optional<StoreStamp>& fileAlone = std::nullopt) {
    attempt.failure = connect(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, attempt.connection);
    if (attempt.failure) return;
    sqlite3* db = attempt.connection.db;
    attempt.failure = readStore(db, path, true, attempt.contents, fileAlone);
    std::string mode;
    // WAL: a commit appends to the log, and a reader never blocks the writer.
    // synchronous=NORMAL: a commit survives a crash of the game; a power cut may lose the last
    // commits but never leaves half of one.
    if (!attempt.failure) attempt.failure = queryText(db, "PRAGMA journal_mode = WAL", mode);
    if (!attempt.failure) attempt.failure = exec(db, "PRAGMA synchronous = NORMAL");
    if (!attempt.failure) {
        keepFileAsFoundOnClose(db, false);
        const int rc = sqlite3_prepare_v3(db,
                                          "INSERT OR REPLACE INTO prefs(key, type, ival, fval, sum)"
                                          " VALUES(?1, ?2, ?3, ?4, ?5)",
                                          -1, SQLITE_PREPARE_PERSISTENT, &attempt.upsert, nullptr);
        if (rc != SQLITE_OK) attempt.failure = sqlFailure(db, rc);
    }
    if (!attempt.failure) {
        const int rc = sqlite3_prepare_v3(db, "UPDATE store SET commits = commits + 1", -1,
                                          SQLITE_PREPARE_PERSISTENT, &attempt.countCommit, nullptr);
        if (rc != SQLITE_OK) attempt.failure = sqlFailure(db, rc);
    }
    if (attempt.failure) {
        sqlite3_finalize(attempt.upsert);
        sqlite3_finalize(attempt.countCommit);
        attempt.upsert = attempt.countCommit = nullptr;
        sqlite3_close_v2(attempt.connection.release());
        attempt.contents = {};
    }
}

// ---------------------------------------------------------------------------
// Before SQLite touches anything

// Why a run's progress could not be saved at `path`, found before anything is changed: SQLite
// would otherwise open a read-only file read-only without a word and leave a -shm behind that
// blocks the next launch.
std::optional<std::string> writeProblem(const std::filesystem::path& path) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const std::filesystem::path probe = withSuffix(path, ".probe-" + std::to_string(getpid()));
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return "the folder " + folder.string() + " cannot be written (" + std::strerror(errno) + ")";
    ::close(fd);
    ::unlink(probe.c_str());
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::filesystem::path file = withSuffix(path, suffix);
        if (!isThere(file)) continue;
        const int rw = ::open(file.c_str(), O_RDWR | O_CLOEXEC);
        if (rw < 0) return file.string() + " cannot be written (" + std::strerror(errno) + ")";
        ::close(rw);
    }
    return std::nullopt;
}

// SQLite says only "disk I/O error" when it cannot grow its -shm or -wal.
std::string fullDiskHint(const std::filesystem::path& path) {
    constexpr unsigned long long kRoomNeeded = 256 * 1024;  // a -shm, a -wal and a few pages
    struct statvfs disk {};
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (statvfs(folder.c_str(), &disk) != 0) return {};
    const unsigned long long room = static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
    return room < kRoomNeeded ? " (the disk holding it is full)" : "";
}

// The format version in a database file's header, without opening it; nothing when the file
// is not a database or too short to say.
std::optional<std::uint32_t> headerVersion(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    char header[100];
    if (!in.read(header, sizeof header)) return std::nullopt;
    if (std::memcmp(header, "SQLite format 3", 16) != 0) return std::nullopt;
    const auto* b = reinterpret_cast<const unsigned char*>(header + 60);
    return (std::uint32_t{b[0]} << 24) | (std::uint32_t{b[1]} << 16) | (std::uint32_t{b[2]} << 8) | b[3];
}

// Which of the companions were there before this open began.
struct FoundBefore {
    std::vector<std::string> companions;

    explicit FoundBefore(const std::filesystem::path& db) {
        for (const std::string& suffix : kPrefsCompanions)
            if (isThere(withSuffix(db, suffix))) companions.push_back(suffix);
    }
    bool had(const std::string& suffix) const {
        return std::find(companions.begin(), companions.end(), suffix) != companions.end();
    }
    // SQLite's index (and an empty log) made by our own reading holds nothing of the save.
    void removeWhatWeMade(const std::filesystem::path& db) const {
        for (const std::string& suffix : kPrefsCompanions) {
            const std::filesystem::path file = withSuffix(db, suffix);
            std::error_code ec;
            if (!had(suffix) && isThere(file) && (suffix == "-shm" || std::filesystem::file_size(file, ec) == 0))
                std::filesystem::remove(file, ec);
        }
    }
};

// ---------------------------------------------------------------------------
// Moving aside

std::string localStamp(std::chrono::system_clock::time_point when) {
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &tm);
    return text;
}

bool renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) {
#ifdef RENAME_NOREPLACE
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    const bool cannotKeep = errno == EINVAL || errno == ENOSYS;
#else
    const bool cannotKeep = true;  // a C library without the call (a browser's)
#endif
    // Some file systems cannot rename without replacing; the names were checked free just before.
    if (cannotKeep && !isThere(to) && std::rename(from.c_str(), to.c_str()) == 0) return true;
    error = "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
}

void syncFolder(const std::filesystem::path& file) {
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    ::close(fd);
}

std::string joinSuffixes(const std::vector<std::string>& suffixes) {
    std::string joined;
    for (const std::string& suffix : suffixes) joined += (joined.empty() ? "" : " and ") + suffix;
    return joined;
}

std::string plural(std::size_t n, const char* word) {
    return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

// ---------------------------------------------------------------------------
// Recovery: the damaged file goes aside, the last-good copy comes back, good rows are kept.

struct Recovery {
    std::string report;                 // for the log
    std::vector<StoredPref> salvaged;   // rows of the damaged file to save over the restored ones
    std::string error;                  // the damaged file could not be moved aside
};

Recovery recover(const std::filesystem::path& path, const std::string& reason, const FoundBefore& before) {
    Recovery recovery;
    recovery.salvaged = salvageRows(path);
    before.removeWhatWeMade(path);
    const auto moved = moveAsideDamaged(path, std::chrono::system_clock::now(), before.companions);
    if (!moved.error.empty()) {
        recovery.error = "preferences file " + path.string() + " is damaged (" + reason +
                         ") and could not be moved aside: " + moved.error;
        return recovery;
    }
    recovery.report = "prefs: " + path.string() + " is damaged (" + reason + "); moved it to " +
                      moved.movedTo.string() +
                      (moved.companions.empty() ? "" : " (with its " + joinSuffixes(moved.companions) + ")");

    const std::filesystem::path copy = lastGoodCopyPath(path);
    Contents restored;
    std::string copyProblem;
    if (!isThere(copy)) {
        copyProblem = "there is no last-good copy";
    } else if (auto failure = readSoundCopy(copy, restored)) {
        copyProblem = "the last-good copy " + copy.string() + " is unusable too (" + failure->message + ")";
        // The next checkpoint writes a new copy: this one goes aside first, as the file did.
        const auto copyMoved = moveAsideDamaged(copy, std::chrono::system_clock::now(), {});
        copyProblem += copyMoved.error.empty() ? "; moved it to " + copyMoved.movedTo.string()
                                               : "; it could not be moved aside: " + copyMoved.error;
    } else {
        std::error_code ec;
        std::filesystem::copy_file(copy, path, ec);
        if (ec) copyProblem = "the last-good copy could not be copied back (" + ec.message() + ")";
    }

    // A salvaged row is newer than the copy unless it holds the same value.
    std::map<std::string_view, PrefValue> restoredValues;
    for (const StoredPref& stored : restored.values) restoredValues.emplace(stored.key, stored.value);
    std::erase_if(recovery.salvaged, [&](const StoredPref& row) {
        const auto it = restoredValues.find(row.key);
        return copyProblem.empty() && it != restoredValues.end() && it->second == row.value;
    });
    const std::string kept = plural(recovery.salvaged.size(), "key") + " that still checked out in the damaged file";
    if (copyProblem.empty())
        recovery.report += "; restored " + plural(restored.values.size(), "key") + " from the last-good copy " +
                           copy.string() + " and " + kept;
    else
        recovery.report += "; " + copyProblem + ": started with the " + kept;
    return recovery;
}

// ---------------------------------------------------------------------------
// The last-good copy

// Writes the database as it stands (its -wal included) to `target`, checked first and synced:
// a few small writes and one sync, so the commit after it is not held up for long.
std::optional<Failure> writeCopy(sqlite3* source, const std::filesystem::path& target) {
    sqlite3_int64 size = 0;
    unsigned char* bytes = sqlite3_serialize(source, "main", &size, 0);
    if (!bytes) return Failure{SQLITE_NOMEM, "the file could not be read whole"};
    std::string image(reinterpret_cast<const char*>(bytes), static_cast<std::size_t>(size));
    sqlite3_free(bytes);
    markAsRollbackJournal(image);
    Connection memory;
    Contents check;
    if (auto failure = openImage(image, memory)) return failure;
    if (auto failure = readStore(memory.db, target, false, check)) return failure;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Failure{SQLITE_CANTOPEN, "cannot create " + target.string() + ": " + std::strerror(errno)};
    std::size_t written = 0;
    while (written < image.size()) {
        const ssize_t n = ::write(fd, image.data() + written, image.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    const bool synced = written == image.size() && fdatasync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced) return Failure{SQLITE_IOERR, "cannot write " + target.string() + ": " + std::strerror(error)};
    return std::nullopt;
}

// Renames the -wal (and the -shm that indexed it, when it was there before) to
// "<name>-wal.LABEL-YYYYMMDD-HHMMSS", never replacing a file.
PrefsMoveAsideResult moveAsideLog(const std::filesystem::path& db, std::string_view label,
                                  std::chrono::system_clock::time_point when, const FoundBefore& before) {
    const std::string base = db.string() + "-wal." + std::string(label) + "-" + localStamp(when);
    for (int n = 1; n <= 1000; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (isThere(target) || isThere(target + "-shm")) continue;
        PrefsMoveAsideResult result{target};
        std::string error;
        if (!renameNoReplace(withSuffix(db, "-wal"), target, error)) return {{}, {}, error};
        if (before.had("-shm") && renameNoReplace(withSuffix(db, "-shm"), target + "-shm", error))
            result.companions.emplace_back("-shm");
        syncFolder(db);
        return result;
    }
    return {{}, {}, "no free name for it"};
}

// A -wal holding commits that SQLite would not replay: the rows of them that still check out, and
// what to say about it.
struct DamagedLogSalvage {
    std::string reason;
    std::vector<StoredPref> rows;  // what SQLite would replay, then what the forced replay adds
};

std::optional<DamagedLogSalvage> salvageDamagedLog(const std::filesystem::path& db,
                                                   const std::optional<StoreStamp>& fileAlone) {
    // The store folds its log at every scene change; SQLite's own folding starts at 4 MiB. A log
    // far past that is not one this store wrote, and is not read into memory to find out.
    constexpr std::uintmax_t kMostLogBytes = 64u << 20;
    std::error_code ec;
    if (const auto size = std::filesystem::file_size(withSuffix(db, "-wal"), ec); !ec && size > kMostLogBytes)
        return DamagedLogSalvage{
            "it holds " + std::to_string(size) + " bytes, far more than a log of this store reaches", {}};
    std::optional<prefs_log::DamagedLog> damage =
        prefs_log::findDamage(readWhole(db), readWhole(withSuffix(db, "-wal")));
    if (!damage) return std::nullopt;
    DamagedLogSalvage salvage{std::move(damage->reason),
                              salvageImage(std::move(damage->replayed), fileAlone)};
    for (StoredPref& row : salvageImage(std::move(damage->forced), fileAlone))
        salvage.rows.push_back(std::move(row));
    return salvage;
}

// The rows that change what `values` hold (later entries of a key win in both).
std::vector<StoredPref> changesTo(const std::vector<StoredPref>& values, std::vector<StoredPref> rows) {
    std::map<std::string_view, PrefValue> now;
    for (const StoredPref& stored : values) now.insert_or_assign(stored.key, stored.value);
    std::map<std::string, PrefValue> newest;
    for (StoredPref& row : rows) newest.insert_or_assign(std::move(row.key), row.value);
    std::vector<StoredPref> changes;
    for (auto& [key, value] : newest)
        if (const auto it = now.find(key); it == now.end() || !(it->second == value))
            changes.push_back({key, value});
    return changes;
}

}  // namespace

std::filesystem::path lastGoodCopyPath(const std::filesystem::path& db) {
    return withSuffix(db, ".backup");
}

PrefsMoveAsideResult moveAsideDamaged(const std::filesystem::path& db,
                                      std::chrono::system_clock::time_point when,
                                      std::span<const std::string> companions) {
    const std::string base = db.string() + ".damaged-" + localStamp(when);
    auto anyExists = [](const std::string& name) {
        for (const char* suffix : {"", "-wal", "-shm"})
            if (isThere(name + suffix)) return true;
        return false;
    };
    // Companions first: SQLite deletes a -wal it finds beside a missing database, so a failed
    // move must never leave the -wal behind alone.
    std::vector<std::string> order(companions.begin(), companions.end());
    order.emplace_back();
    constexpr int kMaxTries = 1000;
    for (int n = 1; n <= kMaxTries; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (anyExists(target)) continue;
        PrefsMoveAsideResult result{target};
        for (const std::string& suffix : order) {
            const std::filesystem::path from = withSuffix(db, suffix);
            if (!isThere(from)) continue;
            std::string error;
            if (!renameNoReplace(from, target + suffix, error)) return {{}, {}, error};
            if (!suffix.empty()) result.companions.push_back(suffix);
        }
        syncFolder(db);
        return result;
    }
    return {{}, {}, "no free name for a moved-aside copy of " + db.string()};
}

PrefsFileOpenResult PrefsFile::open(const std::filesystem::path& path, const PrefsLogSink& log) {
    auto refuse = [&](const std::string& why) {
        return PrefsFileOpenResult{nullptr, {}, "cannot open preferences file " + path.string() + ": " + why};
    };
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return refuse("it is a folder");
    // Before anything opens them: a FIFO blocks an open for ever, deaf to signals.
    for (const char* suffix : {"", "-wal", "-shm", ".backup"})
        if (auto kind = specialFileAt(withSuffix(path, suffix)))
            return refuse(withSuffix(path, suffix).string() + " is " + *kind +
                          ", not a regular file; nothing was changed");
    if (auto problem = writeProblem(path))
        return refuse(*problem + "; nothing was changed, so that no progress is played and then lost");
    if (auto version = headerVersion(path); version && *version > kFormatVersion && *version < 1u << 31)
        return refuse(newerFormatMessage(std::to_string(*version)) + "; nothing was changed");

    FoundBefore before(path);
    const bool hadFile = isThere(path);
    const std::filesystem::path wal = withSuffix(path, "-wal");
    std::vector<StoredPref> salvaged;  // rows to save over what the file opens with, oldest first
    std::optional<StoreStamp> fileAlone;
    if (hadFile && before.had("-wal") && std::filesystem::file_size(wal, ec) > 0) {
        fileAlone = stampOfFileAlone(path);
        if (auto damagedLog = salvageDamagedLog(path, fileAlone)) {
            const auto moved = moveAsideLog(path, "damaged", std::chrono::system_clock::now(), before);
            if (!moved.error.empty())
                return refuse(wal.string() + " is damaged and could not be moved aside: " + moved.error);
            log("prefs: " + wal.string() + " is damaged (" + damagedLog->reason + "); moved it to " +
                moved.movedTo.string() + " and kept the " + plural(damagedLog->rows.size(), "row") +
                " of it that still checked out");
            salvaged = std::move(damagedLog->rows);
            before = FoundBefore(path);
            fileAlone.reset();
        }
    }
    const bool emptyFile = hadFile && !before.had("-wal") && std::filesystem::file_size(path, ec) == 0;
    Attempt attempt;
    std::optional<Failure> damage;
    if (emptyFile && isThere(lastGoodCopyPath(path))) {
        damage = Failure{kNotOurLayout, "it is empty"};
    } else {
        attemptOpen(path, attempt, fileAlone);
        if (attempt.failure && attempt.failure->code == kForeignLog) {
            before.removeWhatWeMade(path);
            const auto moved = moveAsideLog(path, "ignored", std::chrono::system_clock::now(), before);
            if (!moved.error.empty()) return refuse(wal.string() + " " + attempt.failure->message + ": " + moved.error);
            log("prefs: " + wal.string() + " " + attempt.failure->message + "; moved it to " + moved.movedTo.string() +
                " and opened the file without it");
            attempt = {};
            attemptOpen(path, attempt);
        }
        if (attempt.failure && isDamage(*attempt.failure)) damage = attempt.failure;
    }

    if (damage) {
        Recovery recovery = recover(path, damage->message, before);
        if (!recovery.error.empty()) return {nullptr, {}, std::move(recovery.error)};
        log(recovery.report);
        // The damaged file's rows are older than its log's.
        recovery.salvaged.insert(recovery.salvaged.end(), std::make_move_iterator(salvaged.begin()),
                                 std::make_move_iterator(salvaged.end()));
        salvaged = std::move(recovery.salvaged);
        attempt = {};
        attemptOpen(path, attempt);
    } else if (emptyFile && !attempt.failure) {
        log("prefs: " + path.string() + " was empty (0 bytes); started with empty preferences");
    }
    if (attempt.failure) {
        before.removeWhatWeMade(path);
        if (attempt.failure->code == kNewerFormat) return refuse(attempt.failure->message + "; nothing was changed");
        return refuse(attempt.failure->message + fullDiskHint(path));
    }

    std::unique_ptr<PrefsFile> file(new PrefsFile(attempt.connection.release(), attempt.upsert,
                                                  attempt.countCommit, attempt.contents.stamp.salt, path));
    std::vector<StoredPref> values = std::move(attempt.contents.values);
    salvaged = changesTo(values, std::move(salvaged));
    if (!salvaged.empty()) {
        std::vector<PrefRecord> records;
        for (const StoredPref& row : salvaged) records.push_back({row.key, row.value});
        std::string error;
        if (!file->commit(records, error))
            log("prefs: the rows kept from the damaged file could not be saved yet: " + error);
        // Later rows of a key win in the store, as in a commit.
        for (StoredPref& row : salvaged) values.push_back(std::move(row));
    }
    if (auto failure = beginRun(file->db_)) {
        if (failure->code == kInUse)
            return refuse(
                "another program is using it (" + failure->message +
                "); close that program and start again, so that no progress is played and then lost");
        return refuse(failure->message + fullDiskHint(path));
    }
    return {std::move(file), std::move(values), {}};
}

PrefsFile::PrefsFile(sqlite3* db, sqlite3_stmt* upsert, sqlite3_stmt* countCommit, std::int64_t salt,
                     std::filesystem::path path)
    : db_(db), upsert_(upsert), countCommit_(countCommit), salt_(salt), path_(std::move(path)) {}

PrefsFile::~PrefsFile() {
    sqlite3_finalize(upsert_);
    sqlite3_finalize(countCommit_);
    sqlite3_close_v2(db_);
}

bool PrefsFile::commit(std::span<const PrefRecord> records, std::string& error) {
    if (records.empty()) return true;
    auto fail = [&](int code) {
        error = std::string(sqlite3_errmsg(db_)) + " (" + sqlite3_errstr(code) + ")";
        sqlite3_reset(upsert_);
        sqlite3_clear_bindings(upsert_);
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    };
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    for (const PrefRecord& record : records) {
        sqlite3_reset(upsert_);
        // Keys are bound, never spliced into SQL: any byte string is a valid key.
        sqlite3_bind_text(upsert_, 1, record.key.data() ? record.key.data() : "",
                          static_cast<int>(record.key.size()), SQLITE_STATIC);
        sqlite3_bind_int(upsert_, 2, static_cast<int>(record.value.type));
        if (record.value.type == PrefType::Int) {
            sqlite3_bind_int(upsert_, 3, record.value.asInt());
            sqlite3_bind_null(upsert_, 4);
        } else {
            sqlite3_bind_null(upsert_, 3);
            sqlite3_bind_double(upsert_, 4, record.value.asFloat());
        }
        sqlite3_bind_int64(upsert_, 5, rowChecksum(salt_, record.key, record.value));
        rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    rc = sqlite3_step(countCommit_);
    sqlite3_reset(countCommit_);
    if (rc != SQLITE_DONE) return fail(rc);
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

bool PrefsFile::checkpoint(std::string& error) {
    // TRUNCATE: the log is emptied too, so nothing stale is left in it to replay. Another copy
    // of the game reading the file can make it busy; the copy below is made all the same.
    const int rc = sqlite3_wal_checkpoint_v2(db_, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc != SQLITE_OK) error = "checkpoint: " + std::string(sqlite3_errmsg(db_));
    // Written beside, checked, then renamed over the old copy: a crash on the way leaves the old
    // copy whole.
    const std::filesystem::path copy = lastGoodCopyPath(path_);
    const std::filesystem::path next = withSuffix(copy, "-new");
    std::error_code ec;
    std::filesystem::remove(next, ec);  // our own scratch file from an interrupted run
    std::string copyError;
    if (auto failure = writeCopy(db_, next))
        copyError = failure->message;
    else if (std::rename(next.c_str(), copy.c_str()) != 0)
        copyError = "cannot rename " + next.string() + ": " + std::strerror(errno);
    if (!copyError.empty()) {
        error += (error.empty() ? "" : "; ") + std::string("last-good copy: ") + copyError;
        std::filesystem::remove(next, ec);
        return false;
    }
    syncFolder(copy);
    return rc == SQLITE_OK;
}

}  // namespace engine
