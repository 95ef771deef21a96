#include "platform/engine/PrefsLayout.h"

#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <utility>

#include "platform/engine/Hash.h"
#include "platform/engine/PrefsFile.h"

namespace engine::prefs_layout {

namespace {

// The store table of format 3 (format 2 had the first two columns).
constexpr const char* kCreateStore =
    "CREATE TABLE store(salt INTEGER NOT NULL, commits INTEGER NOT NULL, run INTEGER NOT NULL,"
    " base_run INTEGER NOT NULL, base_commits INTEGER NOT NULL);";

constexpr int kFormatVersion = PrefsFile::kFormatVersion;
// Only another copy of the game shares the file, and its transactions are tiny.
constexpr int kBusyTimeoutMs = 100;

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

// Tells one store's files from another's, so that pages replayed from another store's -wal do
// not check out. Not a secret and not a game draw: the creation time and the path will do.
std::int64_t newSalt(const std::filesystem::path& path) {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(now) ^
                                     (std::hash<std::string>{}(path.string()) * 0x9e3779b97f4a7c15ull));
}

// Tells one run of the game from another, so that two copies of one save that were played each
// on its own tell their logs apart. The time to the nanosecond and the process will do.
std::int64_t newRun() {
    const auto now = std::chrono::system_clock::now().time_since_epoch().count();
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(now) ^
                                     (static_cast<std::uint64_t>(getpid()) * 0x9e3779b97f4a7c15ull));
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
    Statement insert(db,
                     "INSERT INTO store(salt, commits, run, base_run, base_commits) VALUES(?1, 0, 0, 0, 0)");
    sqlite3_bind_int64(insert.get(), 1, salt);
    return insert.run();
}

std::optional<Failure> createLayout(sqlite3* db, std::int64_t salt) {
    const std::string sql = std::string(
                                "BEGIN;"
                                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                                " ival INTEGER, fval REAL, sum INTEGER) WITHOUT ROWID;") +
                            kCreateStore + "PRAGMA user_version = 3;";
    if (auto failure = exec(db, sql.c_str())) return failure;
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

// Format 2 kept no runs: its files read as run 0, based on nothing.
std::optional<Failure> readStamp(sqlite3* db, int version, StoreStamp& stamp) {
    Statement stmt(db, version >= 3 ? "SELECT salt, commits, run, base_run, base_commits FROM store"
                                    : "SELECT salt, commits, 0, 0, 0 FROM store");
    if (auto failure = stmt.prepareFailure())
        return Failure{kNotOurLayout, "the store table is missing or incomplete"};
    bool whole = stmt.step() == SQLITE_ROW;
    for (int column = 0; whole && column < 5; ++column)
        whole = sqlite3_column_type(stmt.get(), column) == SQLITE_INTEGER;
    if (!whole) return Failure{kNotOurLayout, "the store table holds no stamp"};
    stamp = {sqlite3_column_int64(stmt.get(), 0), sqlite3_column_int64(stmt.get(), 1),
             sqlite3_column_int64(stmt.get(), 2), sqlite3_column_int64(stmt.get(), 3),
             sqlite3_column_int64(stmt.get(), 4)};
    if (stmt.step() != SQLITE_DONE) return Failure{kNotOurLayout, "the store table holds more than one stamp"};
    return std::nullopt;
}

// The format version of a sound database, or 0 when it is none of ours.
int formatVersionOf(sqlite3* db) {
    std::string version;
    if (queryText(db, "PRAGMA user_version", version)) return 0;
    return version == "1" || version == "2" || version == "3" ? std::stoi(version) : 0;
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
    const std::string sql =
        std::string("BEGIN IMMEDIATE; ALTER TABLE prefs ADD COLUMN sum INTEGER;") + kCreateStore;
    if (auto failure = exec(db, sql.c_str())) return failure;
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
    if (auto failure = exec(db, "PRAGMA user_version = 3")) return fail(*failure);
    return exec(db, "COMMIT");
}

// Version 2 kept no runs; its files start as run 0, which their logs share.
std::optional<Failure> upgradeFromVersion2(sqlite3* db) {
    if (auto failure = exec(db,
                            "BEGIN IMMEDIATE;"
                            "ALTER TABLE store ADD COLUMN run INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE store ADD COLUMN base_run INTEGER NOT NULL DEFAULT 0;"
                            "ALTER TABLE store ADD COLUMN base_commits INTEGER NOT NULL DEFAULT 0;"
                            "PRAGMA user_version = 3;")) {
        exec(db, "ROLLBACK");
        return failure;
    }
    return exec(db, "COMMIT");
}

bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Folds the log into the file and empties it. Another program holding the file (a read that
// is under way, a write lock) makes it busy.
std::optional<Failure> foldLog(sqlite3* db) {
    const int rc = sqlite3_wal_checkpoint_v2(db, "main", SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    if (rc == SQLITE_OK) return std::nullopt;
    return Failure{isBusy(rc) ? kInUse : rc, sqlite3_errmsg(db)};
}

}  // namespace

bool isDamage(const Failure& failure) {
    const int primary = failure.code & 0xff;
    return failure.code == kNotOurLayout || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Failure sqlFailure(sqlite3* db, int code) {
    return {code, sqlite3_errmsg(db)};
}

// Fnv1a over salt, key length, key, type and value bits, in that order and of those sizes:
// saved files carry these sums. Every step is a bijection of the state, so a change in any one
// byte of the input always changes the sum.
std::int64_t rowChecksum(std::int64_t salt, std::string_view key, PrefValue value) {
    value = storedForm(value);
    const std::uint64_t keySize = key.size();
    const auto type = static_cast<std::uint8_t>(value.type);
    const std::uint64_t hash = Fnv1a().add(salt).add(keySize).add(key).add(type).add(value.bits).value();
    return std::bit_cast<std::int64_t>(hash);
}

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

std::string newerFormatMessage(const std::string& version) {
    return "it was saved by a newer version of the game (save format " + version + "; this version reads up to " +
           std::to_string(kFormatVersion) + ")";
}

std::optional<std::string> logDoesNotBelong(const StoreStamp& fileAlone, const StoreStamp& withLog) {
    if (fileAlone.salt != withLog.salt) return "belongs to another store";
    if (fileAlone.run == withLog.run) {
        // The file only ever takes in commits from its log, so the log of a live or crashed run
        // reaches at least as far. (A log that reaches exactly as far is replayed: it may be a
        // live log already copied into the file, and replaying that changes nothing.)
        if (fileAlone.commits > withLog.commits)
            return "is older than the file (it reaches commit " + std::to_string(withLog.commits) +
                   ", the file holds " + std::to_string(fileAlone.commits) + ")";
        return std::nullopt;
    }
    // A later run began on exactly what the file holds (its own start had no time to fold in).
    if (withLog.baseRun == fileAlone.run && withLog.baseCommits == fileAlone.commits) return std::nullopt;
    return "was written by a run that did not begin on what the file holds (by a copy of this save that "
           "was played on its own)";
}

std::optional<Failure> beginRun(sqlite3* db) {
    // Folded first, so that the file alone holds what the run begins on.
    if (auto failure = foldLog(db)) return failure;
    Statement mark(
        db, "UPDATE store SET base_run = run, base_commits = commits, run = ?1, commits = commits + 1");
    if (auto failure = mark.prepareFailure()) return failure;
    sqlite3_bind_int64(mark.get(), 1, newRun());
    if (mark.step() == SQLITE_DONE) return std::nullopt;
    Failure failure = mark.failure();
    if (isBusy(failure.code)) failure.code = kInUse;
    return failure;
}

// Every check that the file is ours and sound, then its values. Read-only until the file is
// known to be ours, so a file that is not is moved aside unchanged. `writable`: make the layout
// of a new file and upgrade an old one. `fileAlone`: the stamp of the main file without its
// -wal, which the stamp read through the -wal must match in salt and not fall behind.
std::optional<Failure> readStore(sqlite3* db, const std::filesystem::path& path, bool writable, Contents& out,
                                 const std::optional<StoreStamp>& fileAlone) {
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
    if (version == "2" || version == std::to_string(kFormatVersion)) {
        const int format = std::stoi(version);
        if (auto failure = checkLayout(db, format)) return failure;
        if (auto failure = readStamp(db, format, out.stamp)) return failure;
        if (fileAlone)
            if (auto why = logDoesNotBelong(*fileAlone, out.stamp)) return Failure{kForeignLog, *why};
        if (auto failure = loadValues(db, out.stamp.salt, RowCheck::AllOrFail, out.values)) return failure;
        if (format == 2 && writable) return upgradeFromVersion2(db);
        return std::nullopt;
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


Connection& Connection::operator=(Connection&& other) noexcept {
    if (this != &other) {
        sqlite3_close_v2(db);
        db = std::exchange(other.db, nullptr);
    }
    return *this;
}

Connection::~Connection() {
    sqlite3_close_v2(db);
}

sqlite3* Connection::release() {
    return std::exchange(db, nullptr);
}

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
    if (openImage(std::move(bytes), memory)) return std::nullopt;
    const int version = formatVersionOf(memory.db);
    if (version < 2 || readStamp(memory.db, version, stamp)) return std::nullopt;
    return stamp;
}

namespace {

// The rows of a database that still check out; none when they cannot be told good from bad.
std::vector<StoredPref> rowsThatCheckOut(sqlite3* db, const std::optional<StoreStamp>& belongingTo) {
    std::vector<StoredPref> rows;
    const int version = formatVersionOf(db);
    StoreStamp stamp;
    if (version >= 2) {
        if (readStamp(db, version, stamp)) return rows;
        if (belongingTo && logDoesNotBelong(*belongingTo, stamp)) return rows;  // another save's rows
        loadValues(db, stamp.salt, RowCheck::KeepGood, rows);
    } else if (version == 1 && !belongingTo) {
        loadValues(db, std::nullopt, RowCheck::KeepGood, rows);
    }
    return rows;
}

}  // namespace

// The rows of a damaged file that still check out; none when it cannot be read at all.
std::vector<StoredPref> salvageRows(const std::filesystem::path& path) {
    Connection connection;
    if (connect(path, SQLITE_OPEN_READONLY, connection)) return {};
    return rowsThatCheckOut(connection.db, std::nullopt);
}

std::vector<StoredPref> salvageImage(std::string image, const std::optional<StoreStamp>& belongingTo) {
    Connection memory;
    if (image.size() < 100 || openImage(std::move(image), memory)) return {};
    return rowsThatCheckOut(memory.db, belongingTo);
}

}  // namespace engine::prefs_layout
