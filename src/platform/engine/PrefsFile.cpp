#include "platform/engine/PrefsFile.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <utility>

namespace engine {

namespace {

constexpr int kFormatVersion = PrefsFile::kFormatVersion;
// Only another copy of the game shares the file, and its transactions are tiny.
constexpr int kBusyTimeoutMs = 100;
// Result codes of our own, beside SQLite's: a sound database not laid out as ours (damage), and
// a file of a newer version of the game (not damage: it is refused and left alone).
constexpr int kNotOurLayout = -1;
constexpr int kNewerFormat = -2;
// A -wal that is not this file's own latest log: another store's, or an older one of this
// store's put back by a copy or sync tool. Replaying it would load another save or roll this one
// back, so it is moved aside and the file opened without it.
constexpr int kForeignLog = -3;

struct Failure {
    int code;  // SQLite result code or one of ours above
    std::string message;
};

bool isDamage(const Failure& failure) {
    const int primary = failure.code & 0xff;
    return failure.code == kNotOurLayout || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Failure sqlFailure(sqlite3* db, int code) {
    return {code, sqlite3_errmsg(db)};
}

std::filesystem::path withSuffix(const std::filesystem::path& path, std::string_view suffix) {
    return path.string() + std::string(suffix);
}

// Anything by that name, a dangling link included.
bool isThere(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}

// ---------------------------------------------------------------------------
// Rows and their checksums

// The value as it reads back from the file: SQLite keeps a NaN as NULL and writes -0.0 as the
// integer 0, so the checksum is taken over what a later read will see.
PrefValue storedForm(PrefValue value) {
    if (value.type != PrefType::Float) return value;
    const float f = value.asFloat();
    if (std::isnan(f)) return PrefValue::ofFloat(std::numeric_limits<float>::quiet_NaN());
    if (f == 0.0f) return PrefValue::ofFloat(0.0f);
    return value;
}

// FNV-1a over salt, key length, key, type and value bits. Every step is a bijection of the
// state, so a change in any one byte of the input always changes the sum.
std::int64_t rowChecksum(std::int64_t salt, std::string_view key, PrefValue value) {
    value = storedForm(value);
    std::uint64_t hash = 0xcbf29ce484222325ull;
    auto mix = [&](const void* data, std::size_t size) {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    };
    const std::uint64_t keySize = key.size();
    const auto type = static_cast<std::uint8_t>(value.type);
    mix(&salt, sizeof salt);
    mix(&keySize, sizeof keySize);
    mix(key.data(), key.size());
    mix(&type, sizeof type);
    mix(&value.bits, sizeof value.bits);
    std::int64_t sum;
    std::memcpy(&sum, &hash, sizeof sum);
    return sum;
}

// Which store a file belongs to, and how many commits it has seen: every commit counts itself
// in the same transaction, so each commit in a -wal carries the count it reached.
struct StoreStamp {
    std::int64_t salt = 0;
    std::int64_t commits = 0;
};

// Tells one store's files from another's, so that pages replayed from another store's -wal do
// not check out. Not a secret and not a game draw: the creation time and the path will do.
std::int64_t newSalt(const std::filesystem::path& path) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(now) ^
                                     (std::hash<std::string>{}(path.string()) * 0x9e3779b97f4a7c15ull));
}

// ---------------------------------------------------------------------------
// SQL helpers

class Statement {
  public:
    Statement(sqlite3* db, const char* sql) : db_(db) {
        code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    std::optional<Failure> prepareFailure() const {
        if (code_ == SQLITE_OK) return std::nullopt;
        return sqlFailure(db_, code_);
    }
    // SQLITE_ROW or SQLITE_DONE; anything else is kept for failure().
    int step() {
        code_ = sqlite3_step(stmt_);
        return code_;
    }
    std::optional<Failure> run() {
        if (auto failure = prepareFailure()) return failure;
        if (step() != SQLITE_DONE) return failure();
        return std::nullopt;
    }
    Failure failure() const { return sqlFailure(db_, code_); }
    sqlite3_stmt* get() const { return stmt_; }

  private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int code_;
};

std::string columnText(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// Runs a statement that returns at most one row and gives its first column as text.
std::optional<Failure> queryText(sqlite3* db, const char* sql, std::string& out) {
    Statement stmt(db, sql);
    if (auto failure = stmt.prepareFailure()) return failure;
    const int rc = stmt.step();
    if (rc == SQLITE_ROW) {
        out = columnText(stmt.get(), 0);
        return std::nullopt;
    }
    if (rc == SQLITE_DONE) return std::nullopt;
    return stmt.failure();
}

std::optional<Failure> exec(sqlite3* db, const char* sql) {
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    return sqlFailure(db, rc);
}

// ---------------------------------------------------------------------------
// The layout

std::optional<Failure> checkIntegrity(sqlite3* db) {
    Statement stmt(db, "PRAGMA quick_check");
    if (auto failure = stmt.prepareFailure()) return failure;
    std::string first;
    int rows = 0;
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW)
        if (rows++ == 0) first = columnText(stmt.get(), 0);
    if (rc != SQLITE_DONE) return stmt.failure();
    if (rows == 1 && first == "ok") return std::nullopt;
    return Failure{kNotOurLayout, "integrity check failed: " + first};
}

std::optional<Failure> insertSalt(sqlite3* db, std::int64_t salt) {
    Statement insert(db, "INSERT INTO store(salt, commits) VALUES(?1, 0)");
    sqlite3_bind_int64(insert.get(), 1, salt);
    return insert.run();
}

std::optional<Failure> createLayout(sqlite3* db, std::int64_t salt) {
    if (auto failure = exec(db,
                            "BEGIN;"
                            "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                            " ival INTEGER, fval REAL, sum INTEGER) WITHOUT ROWID;"
                            "CREATE TABLE store(salt INTEGER NOT NULL, commits INTEGER NOT NULL);"
                            "PRAGMA user_version = 2;"))
        return failure;
    if (auto failure = insertSalt(db, salt)) {
        exec(db, "ROLLBACK");
        return failure;
    }
    return exec(db, "COMMIT");
}

std::optional<Failure> checkLayout(sqlite3* db, int version) {
    struct Column {
        const char* name;
        const char* type;
        int primaryKey;
    };
    static constexpr Column kColumns[] = {{"key", "TEXT", 1},
                                          {"type", "INTEGER", 0},
                                          {"ival", "INTEGER", 0},
                                          {"fval", "REAL", 0},
                                          {"sum", "INTEGER", 0}};
    const std::size_t expected = version == 1 ? 4 : 5;

    Statement stmt(db, "PRAGMA table_info(prefs)");
    if (auto failure = stmt.prepareFailure()) return failure;
    std::size_t index = 0;
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
        const bool matches = index < expected && columnText(stmt.get(), 1) == kColumns[index].name &&
                             columnText(stmt.get(), 2) == kColumns[index].type &&
                             sqlite3_column_int(stmt.get(), 5) == kColumns[index].primaryKey;
        if (!matches) return Failure{kNotOurLayout, "the prefs table has unexpected columns"};
        ++index;
    }
    if (rc != SQLITE_DONE) return stmt.failure();
    if (index != expected) return Failure{kNotOurLayout, "the prefs table is missing or incomplete"};
    return std::nullopt;
}

std::optional<Failure> readStamp(sqlite3* db, StoreStamp& stamp) {
    Statement stmt(db, "SELECT salt, commits FROM store");
    if (auto failure = stmt.prepareFailure()) return Failure{kNotOurLayout, "the store table is missing"};
    if (stmt.step() != SQLITE_ROW || sqlite3_column_type(stmt.get(), 0) != SQLITE_INTEGER ||
        sqlite3_column_type(stmt.get(), 1) != SQLITE_INTEGER)
        return Failure{kNotOurLayout, "the store table holds no stamp"};
    stamp = {sqlite3_column_int64(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1)};
    if (stmt.step() != SQLITE_DONE) return Failure{kNotOurLayout, "the store table holds more than one stamp"};
    return std::nullopt;
}

// The file's value of one row, or nothing when the row is not one this store writes.
std::optional<PrefValue> readValue(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 1) != SQLITE_INTEGER) return std::nullopt;
    switch (sqlite3_column_int64(row, 1)) {
        case static_cast<int>(PrefType::Int): {
            if (sqlite3_column_type(row, 2) != SQLITE_INTEGER) return std::nullopt;
            const sqlite3_int64 v = sqlite3_column_int64(row, 2);
            if (v < INT32_MIN || v > INT32_MAX) return std::nullopt;
            return PrefValue::ofInt(static_cast<int>(v));
        }
        case static_cast<int>(PrefType::Float): {
            const int columnType = sqlite3_column_type(row, 3);
            // SQLite keeps a NaN as NULL.
            if (columnType == SQLITE_NULL) return PrefValue::ofFloat(std::numeric_limits<float>::quiet_NaN());
            if (columnType != SQLITE_FLOAT && columnType != SQLITE_INTEGER) return std::nullopt;
            const double v = sqlite3_column_double(row, 3);
            if (std::isfinite(v) && std::fabs(v) > FLT_MAX) return std::nullopt;
            return PrefValue::ofFloat(static_cast<float>(v));
        }
        default:
            return std::nullopt;
    }
}

std::string describeKey(sqlite3_stmt* row) {
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT) return "a key that is not text";
    std::string key = columnText(row, 0);
    if (key.size() > 40) key = key.substr(0, 37) + "...";
    return "key '" + key + "'";
}

// How the rows of a file are read: a live file must be whole, a damaged one gives what it can.
enum class RowCheck { AllOrFail, KeepGood };

// The rows of `db`, each checked against its checksum when `salt` is given (version 2). With
// KeepGood, bad rows are skipped and a read that breaks off keeps the rows before it.
std::optional<Failure> loadValues(sqlite3* db, std::optional<std::int64_t> salt, RowCheck check,
                                  std::vector<StoredPref>& out) {
    Statement stmt(db, salt ? "SELECT key, type, ival, fval, sum FROM prefs"
                            : "SELECT key, type, ival, fval FROM prefs");
    if (auto failure = stmt.prepareFailure()) return failure;
    int rc;
    std::size_t row = 0;
    while ((rc = stmt.step()) == SQLITE_ROW) {
        ++row;
        const auto value = readValue(stmt.get());
        const bool isText = sqlite3_column_type(stmt.get(), 0) == SQLITE_TEXT;
        std::string key = columnText(stmt.get(), 0);
        bool good = isText && value;
        if (good && salt)
            good = sqlite3_column_type(stmt.get(), 4) == SQLITE_INTEGER &&
                   sqlite3_column_int64(stmt.get(), 4) == rowChecksum(*salt, key, *value);
        if (good) {
            out.push_back({std::move(key), *value});
        } else if (check == RowCheck::AllOrFail) {
            return Failure{kNotOurLayout, "row " + std::to_string(row) + " (" + describeKey(stmt.get()) + ") " +
                                              (isText && value ? "fails its checksum" : "holds no valid value")};
        }
    }
    if (rc != SQLITE_DONE && check == RowCheck::AllOrFail) return stmt.failure();
    return std::nullopt;
}

// Version 1 had no checksums: its rows are taken as they are and sealed now.
std::optional<Failure> upgradeFromVersion1(sqlite3* db, std::int64_t salt, const std::vector<StoredPref>& values) {
    if (auto failure = exec(db,
                            "BEGIN IMMEDIATE;"
                            "ALTER TABLE prefs ADD COLUMN sum INTEGER;"
                            "CREATE TABLE store(salt INTEGER NOT NULL, commits INTEGER NOT NULL);"))
        return failure;
    auto fail = [&](Failure failure) {
        exec(db, "ROLLBACK");
        return failure;
    };
    if (auto failure = insertSalt(db, salt)) return fail(*failure);
    Statement seal(db, "UPDATE prefs SET sum = ?1 WHERE key = ?2");
    if (auto failure = seal.prepareFailure()) return fail(*failure);
    for (const StoredPref& stored : values) {
        sqlite3_reset(seal.get());
        sqlite3_bind_int64(seal.get(), 1, rowChecksum(salt, stored.key, stored.value));
        sqlite3_bind_text(seal.get(), 2, stored.key.data(), static_cast<int>(stored.key.size()), SQLITE_STATIC);
        if (seal.step() != SQLITE_DONE) return fail(seal.failure());
    }
    if (auto failure = exec(db, "PRAGMA user_version = 2")) return fail(*failure);
    return exec(db, "COMMIT");
}

std::string newerFormatMessage(const std::string& version) {
    return "it was saved by a newer version of the game (save format " + version + "; this version reads up to " +
           std::to_string(kFormatVersion) + ")";
}

// What a file holds once every check has passed.
struct Contents {
    std::vector<StoredPref> values;
    StoreStamp stamp;
};

// Every check that the file is ours and sound, then its values. Read-only until the file is
// known to be ours, so a file that is not is moved aside unchanged. `writable`: make the layout
// of a new file and upgrade an old one. `fileAlone`: the stamp of the main file without its
// -wal, which the stamp read through the -wal must match in salt and not fall behind.
std::optional<Failure> readStore(sqlite3* db, const std::filesystem::path& path, bool writable, Contents& out,
                                 const std::optional<StoreStamp>& fileAlone = std::nullopt) {
    if (auto failure = checkIntegrity(db)) return failure;
    std::string version, tables;
    if (auto failure = queryText(db, "PRAGMA user_version", version)) return failure;
    if (auto failure = queryText(db, "SELECT count(*) FROM sqlite_master", tables)) return failure;
    if (version == "0" && tables == "0" && writable) {
        out.stamp.salt = newSalt(path);
        return createLayout(db, out.stamp.salt);
    }
    if (version == "1") {
        if (auto failure = checkLayout(db, 1)) return failure;
        if (auto failure = loadValues(db, std::nullopt, RowCheck::AllOrFail, out.values)) return failure;
        if (!writable) return Failure{kNotOurLayout, "format version 1 cannot be a last-good copy"};
        out.stamp.salt = newSalt(path);
        return upgradeFromVersion1(db, out.stamp.salt, out.values);
    }
    if (version == std::to_string(kFormatVersion)) {
        if (auto failure = checkLayout(db, kFormatVersion)) return failure;
        if (auto failure = readStamp(db, out.stamp)) return failure;
        if (fileAlone && fileAlone->salt != out.stamp.salt)
            return Failure{kForeignLog, "belongs to another store"};
        // The file only ever takes in commits from its log, so the log of a live or crashed run
        // reaches at least as far. (A log that reaches exactly as far is replayed: it may be a
        // live log already copied into the file, and replaying that changes nothing.)
        if (fileAlone && fileAlone->commits > out.stamp.commits)
            return Failure{kForeignLog, "is older than the file (it reaches commit " +
                                            std::to_string(out.stamp.commits) + ", the file holds " +
                                            std::to_string(fileAlone->commits) + ")"};
        return loadValues(db, out.stamp.salt, RowCheck::AllOrFail, out.values);
    }
    if (!version.empty() && version.front() != '-' && version.size() < 10 && std::stoi(version) > kFormatVersion)
        return Failure{kNewerFormat, newerFormatMessage(version)};
    return Failure{kNotOurLayout, "unknown format version " + version};
}

void keepFileAsFoundOnClose(sqlite3* db, bool keep) {
    int persistWal = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
}

// A connection that is closed when it goes, leaving the file as found unless released.
struct Connection {
    sqlite3* db = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            sqlite3_close_v2(db);
            db = std::exchange(other.db, nullptr);
        }
        return *this;
    }
    ~Connection() { sqlite3_close_v2(db); }
    sqlite3* release() { return std::exchange(db, nullptr); }
};

std::optional<Failure> connect(const std::filesystem::path& path, int flags, Connection& out) {
    const int rc = sqlite3_open_v2(path.c_str(), &out.db, flags, nullptr);
    if (rc != SQLITE_OK) return Failure{rc, out.db ? sqlite3_errmsg(out.db) : sqlite3_errstr(rc)};
    sqlite3_extended_result_codes(out.db, 1);
    sqlite3_busy_timeout(out.db, kBusyTimeoutMs);
    // Until the file is known to be ours, closing must leave it as found: SQLite would
    // otherwise fold or delete its -wal, which may hold the latest saves.
    keepFileAsFoundOnClose(out.db, true);
    return std::nullopt;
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

// The values of a file opened without changing it, when every check passes.
std::optional<Failure> readSoundCopy(const std::filesystem::path& path, Contents& out) {
    Connection connection;
    if (auto failure = connect(path, SQLITE_OPEN_READONLY, connection)) return failure;
    return readStore(connection.db, path, false, out);
}

// A database image as one file on its own, in rollback-journal mode: an image has no -wal.
void markAsRollbackJournal(std::string& image) {
    if (image.size() >= 100) image[18] = image[19] = 1;
}

// Opens a copy of a database image in memory, read-only.
std::optional<Failure> openImage(std::string image, Connection& out) {
    markAsRollbackJournal(image);
    if (auto failure = connect(":memory:", SQLITE_OPEN_READWRITE, out)) return failure;
    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(image.size()));
    if (!copy) return Failure{SQLITE_NOMEM, "out of memory"};
    std::memcpy(copy, image.data(), image.size());
    const int rc = sqlite3_deserialize(out.db, "main", copy, static_cast<sqlite3_int64>(image.size()),
                                       static_cast<sqlite3_int64>(image.size()),
                                       SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY);
    if (rc != SQLITE_OK) return sqlFailure(out.db, rc);
    return std::nullopt;
}

// The stamp of the main file as it is on disk, without its -wal: the bytes are read into memory
// and opened there, so nothing beside the file is touched.
std::optional<StoreStamp> stampOfFileAlone(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (bytes.size() < 100) return std::nullopt;
    Connection memory;
    StoreStamp stamp;
    if (openImage(std::move(bytes), memory) || readStamp(memory.db, stamp)) return std::nullopt;
    return stamp;
}

// The rows of a damaged file that still check out; none when it cannot be read at all.
std::vector<StoredPref> salvageRows(const std::filesystem::path& path) {
    std::vector<StoredPref> rows;
    Connection connection;
    if (connect(path, SQLITE_OPEN_READONLY, connection)) return rows;
    std::string version;
    if (queryText(connection.db, "PRAGMA user_version", version)) return rows;
    StoreStamp stamp;
    if (version == std::to_string(kFormatVersion)) {
        if (readStamp(connection.db, stamp)) return rows;  // nothing could be told good from bad
        loadValues(connection.db, stamp.salt, RowCheck::KeepGood, rows);
    } else if (version == "1") {
        loadValues(connection.db, std::nullopt, RowCheck::KeepGood, rows);
    }
    return rows;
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
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Some file systems cannot rename without replacing; the names were checked free just before.
    if ((errno == EINVAL || errno == ENOSYS) && !isThere(to) && std::rename(from.c_str(), to.c_str()) == 0)
        return true;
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
// "<name>-wal.ignored-YYYYMMDD-HHMMSS", never replacing a file.
PrefsMoveAsideResult moveAsideForeignLog(const std::filesystem::path& db, std::chrono::system_clock::time_point when,
                                         const FoundBefore& before) {
    const std::string base = db.string() + "-wal.ignored-" + localStamp(when);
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
    if (auto problem = writeProblem(path))
        return refuse(*problem + "; nothing was changed, so that no progress is played and then lost");
    if (auto version = headerVersion(path); version && *version > kFormatVersion && *version < 1u << 31)
        return refuse(newerFormatMessage(std::to_string(*version)) + "; nothing was changed");

    const FoundBefore before(path);
    const bool hadFile = isThere(path);
    const bool emptyFile = hadFile && !before.had("-wal") && std::filesystem::file_size(path, ec) == 0;
    Attempt attempt;
    std::optional<Failure> damage;
    if (emptyFile && isThere(lastGoodCopyPath(path))) {
        damage = Failure{kNotOurLayout, "it is empty"};
    } else {
        const std::filesystem::path wal = withSuffix(path, "-wal");
        std::optional<StoreStamp> fileAlone;
        if (hadFile && before.had("-wal") && std::filesystem::file_size(wal, ec) > 0)
            fileAlone = stampOfFileAlone(path);
        attemptOpen(path, attempt, fileAlone);
        if (attempt.failure && attempt.failure->code == kForeignLog) {
            before.removeWhatWeMade(path);
            const auto moved = moveAsideForeignLog(path, std::chrono::system_clock::now(), before);
            if (!moved.error.empty()) return refuse(wal.string() + " " + attempt.failure->message + ": " + moved.error);
            log("prefs: " + wal.string() + " " + attempt.failure->message + "; moved it to " + moved.movedTo.string() +
                " and opened the file without it");
            attempt = {};
            attemptOpen(path, attempt);
        }
        if (attempt.failure && isDamage(*attempt.failure)) damage = attempt.failure;
    }

    std::vector<StoredPref> salvaged;
    if (damage) {
        Recovery recovery = recover(path, damage->message, before);
        if (!recovery.error.empty()) return {nullptr, {}, std::move(recovery.error)};
        log(recovery.report);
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
    if (!salvaged.empty()) {
        std::vector<PrefRecord> records;
        for (const StoredPref& row : salvaged) records.push_back({row.key, row.value});
        std::string error;
        if (!file->commit(records, error))
            log("prefs: the rows kept from the damaged file could not be saved yet: " + error);
        // Later rows of a key win in the store, as in a commit.
        for (StoredPref& row : salvaged) values.push_back(std::move(row));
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
