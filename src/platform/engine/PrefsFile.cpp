#include "platform/engine/PrefsFile.h"

#include <sqlite3.h>

#include <fcntl.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>
#include <optional>
#include <utility>

namespace engine {

namespace {

constexpr int kFormatVersion = 1;
// Only another copy of the game shares the file, and its transactions are tiny.
constexpr int kBusyTimeoutMs = 100;
// Result code of a file that is a sound database but not laid out as ours.
constexpr int kNotOurLayout = -1;

struct Failure {
    int code;  // SQLite result code or kNotOurLayout
    std::string message;
};

bool isDamage(const Failure& failure) {
    const int primary = failure.code & 0xff;
    return failure.code == kNotOurLayout || primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

Failure sqlFailure(sqlite3* db, int code) {
    return {code, sqlite3_errmsg(db)};
}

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

std::optional<Failure> createLayout(sqlite3* db) {
    return exec(db,
                "BEGIN;"
                "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                " ival INTEGER, fval REAL) WITHOUT ROWID;"
                "PRAGMA user_version = 1;"
                "COMMIT;");
}

std::optional<Failure> checkLayout(sqlite3* db) {
    struct Column {
        const char* name;
        const char* type;
        int primaryKey;
    };
    static constexpr Column kColumns[] = {
        {"key", "TEXT", 1}, {"type", "INTEGER", 0}, {"ival", "INTEGER", 0}, {"fval", "REAL", 0}};

    Statement stmt(db, "PRAGMA table_info(prefs)");
    if (auto failure = stmt.prepareFailure()) return failure;
    std::size_t index = 0;
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
        const bool matches = index < std::size(kColumns) &&
                             columnText(stmt.get(), 1) == kColumns[index].name &&
                             columnText(stmt.get(), 2) == kColumns[index].type &&
                             sqlite3_column_int(stmt.get(), 5) == kColumns[index].primaryKey;
        if (!matches) return Failure{kNotOurLayout, "the prefs table has unexpected columns"};
        ++index;
    }
    if (rc != SQLITE_DONE) return stmt.failure();
    if (index != std::size(kColumns))
        return Failure{kNotOurLayout, "the prefs table is missing or incomplete"};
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

std::optional<Failure> loadValues(sqlite3* db, std::vector<StoredPref>& out) {
    Statement stmt(db, "SELECT key, type, ival, fval FROM prefs");
    if (auto failure = stmt.prepareFailure()) return failure;
    int rc;
    while ((rc = stmt.step()) == SQLITE_ROW) {
        const auto value = readValue(stmt.get());
        if (sqlite3_column_type(stmt.get(), 0) != SQLITE_TEXT || !value)
            return Failure{kNotOurLayout, "row " + std::to_string(out.size() + 1) + " holds no valid value"};
        out.push_back({columnText(stmt.get(), 0), *value});
    }
    if (rc != SQLITE_DONE) return stmt.failure();
    return std::nullopt;
}

struct Attempt {
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    std::vector<StoredPref> values;
    std::optional<Failure> failure;
};

// Every check that the file is ours and sound, then its values.
std::optional<Failure> prepareFile(sqlite3* db, std::vector<StoredPref>& values) {
    // Read-only checks first: a file that turns out not to be ours is moved aside unchanged.
    if (auto failure = checkIntegrity(db)) return failure;
    std::string version, tables;
    if (auto failure = queryText(db, "PRAGMA user_version", version)) return failure;
    if (auto failure = queryText(db, "SELECT count(*) FROM sqlite_master", tables)) return failure;
    if (version == "0" && tables == "0") {
        if (auto failure = createLayout(db)) return failure;
    } else {
        if (version != std::to_string(kFormatVersion))
            return Failure{kNotOurLayout, "unknown format version " + version};
        if (auto failure = checkLayout(db)) return failure;
        if (auto failure = loadValues(db, values)) return failure;
    }
    // WAL: a commit appends to the log, and a reader never blocks the writer.
    // synchronous=NORMAL: a commit survives a crash of the game; a power cut may lose the last
    // commits but never leaves half of one.
    std::string mode;
    if (auto failure = queryText(db, "PRAGMA journal_mode = WAL", mode)) return failure;
    return exec(db, "PRAGMA synchronous = NORMAL");
}

void keepFileAsFoundOnClose(sqlite3* db, bool keep) {
    int persistWal = keep ? 1 : 0;
    sqlite3_file_control(db, "main", SQLITE_FCNTL_PERSIST_WAL, &persistWal);
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, keep ? 1 : 0, nullptr);
}

Attempt attemptOpen(const std::filesystem::path& path) {
    Attempt attempt;
    const int rc =
        sqlite3_open_v2(path.c_str(), &attempt.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_extended_result_codes(attempt.db, 1);
        sqlite3_busy_timeout(attempt.db, kBusyTimeoutMs);
        // Until the file is known to be ours, closing must leave it as found: SQLite would
        // otherwise fold or delete its -wal, which may hold the latest saves.
        keepFileAsFoundOnClose(attempt.db, true);
        attempt.failure = prepareFile(attempt.db, attempt.values);
        if (!attempt.failure) {
            keepFileAsFoundOnClose(attempt.db, false);
            const int prc = sqlite3_prepare_v3(attempt.db,
                                               "INSERT OR REPLACE INTO prefs(key, type, ival, fval)"
                                               " VALUES(?1, ?2, ?3, ?4)",
                                               -1, SQLITE_PREPARE_PERSISTENT, &attempt.upsert, nullptr);
            if (prc != SQLITE_OK) attempt.failure = sqlFailure(attempt.db, prc);
        }
    } else {
        attempt.failure = Failure{rc, attempt.db ? sqlite3_errmsg(attempt.db) : sqlite3_errstr(rc)};
    }
    if (attempt.failure) {
        sqlite3_close_v2(attempt.db);
        attempt.db = nullptr;
        attempt.values.clear();
    }
    return attempt;
}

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
    if ((errno == EINVAL || errno == ENOSYS) && !std::filesystem::exists(to) &&
        std::rename(from.c_str(), to.c_str()) == 0)
        return true;
    error = "cannot rename " + from.string() + " to " + to.string() + ": " + std::strerror(errno);
    return false;
}

// Companions first: SQLite deletes a -wal it finds beside a missing database, so a failed move
// must never leave the -wal behind alone.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", ""};

}  // namespace

PrefsMoveAsideResult moveAsideDamaged(const std::filesystem::path& db,
                                      std::chrono::system_clock::time_point when) {
    const std::string base = db.string() + ".damaged-" + localStamp(when);
    auto anyExists = [](const std::string& name) {
        std::error_code ec;
        for (const char* suffix : kCompanionSuffixes)
            if (std::filesystem::exists(std::filesystem::symlink_status(name + suffix, ec))) return true;
        return false;
    };
    constexpr int kMaxTries = 1000;
    for (int n = 1; n <= kMaxTries; ++n) {
        const std::string target = n == 1 ? base : base + "-" + std::to_string(n);
        if (anyExists(target)) continue;
        PrefsMoveAsideResult result{target};
        for (const char* suffix : kCompanionSuffixes) {
            const std::filesystem::path from = db.string() + suffix;
            std::error_code ec;
            if (!std::filesystem::exists(std::filesystem::symlink_status(from, ec))) continue;
            std::string error;
            if (!renameNoReplace(from, target + suffix, error)) return {{}, {}, error};
            if (*suffix) result.companions.emplace_back(suffix);
        }
        return result;
    }
    return {{}, {}, "no free name for a moved-aside copy of " + db.string()};
}

PrefsFileOpenResult PrefsFile::open(const std::filesystem::path& path, const PrefsLogSink& log) {
    Attempt attempt = attemptOpen(path);
    if (attempt.failure && isDamage(*attempt.failure)) {
        const auto moved = moveAsideDamaged(path, std::chrono::system_clock::now());
        if (!moved.error.empty())
            return {nullptr,
                    {},
                    "preferences file " + path.string() + " is damaged (" + attempt.failure->message +
                        ") and could not be moved aside: " + moved.error};
        std::string companions;
        for (const std::string& suffix : moved.companions)
            companions += (companions.empty() ? "" : " and ") + suffix;
        if (!companions.empty()) companions = " (with its " + companions + ")";
        log("prefs: " + path.string() + " is damaged or not a preferences file (" + attempt.failure->message +
            "); moved it to " + moved.movedTo.string() + companions + " and started with empty preferences");
        attempt = attemptOpen(path);
    }
    if (attempt.failure)
        return {
            nullptr, {}, "cannot open preferences file " + path.string() + ": " + attempt.failure->message};
    return {std::unique_ptr<PrefsFile>(new PrefsFile(attempt.db, attempt.upsert, path)),
            std::move(attempt.values),
            {}};
}

PrefsFile::PrefsFile(sqlite3* db, sqlite3_stmt* upsert, std::filesystem::path path)
    : db_(db), upsert_(upsert), path_(std::move(path)) {}

PrefsFile::~PrefsFile() {
    sqlite3_finalize(upsert_);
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
        rc = sqlite3_step(upsert_);
        if (rc != SQLITE_DONE) return fail(rc);
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
    return true;
}

}  // namespace engine
