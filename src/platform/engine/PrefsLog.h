#pragma once
// A preferences file's write-ahead log read by SQLite's own documented layout, without SQLite,
// for PrefsFile (nothing else includes this): whether the log holds commits that SQLite would not
// replay, and the database as it would be with them.
//
// SQLite replays a log's frames in order while each checks out (its salts match the log's header,
// its checksum the running one) and stops at the first that does not, silently: a flipped bit in
// a committed frame drops that commit and every later one, and the log is then reset or deleted.
// A crash leaves frames that SQLite rightly does not replay too: a transaction that never
// committed (its frames check out, no commit follows), and frames of an older run of the log past
// its end (their salts are the older run's). Anything else past the point where SQLite stops
// (a frame of the log's own run that does not check out, a log whose header does not) is damage.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::prefs_log {

struct DamagedLog {
    std::string reason;  // what is wrong, for the log line
    // The main file with what SQLite would replay of the log, and with every commit of the log's
    // run applied whether it checks out or not (later pages win): the rows of either that pass
    // their own checksums are what can be kept.
    std::string replayed;
    std::string forced;
};

// `file` and `log`: the bytes of the main file and of its -wal. None when the log holds nothing
// that SQLite would not replay (or is too short to hold a frame).
std::optional<DamagedLog> findDamage(std::string_view file, std::string_view log);

}  // namespace engine::prefs_log
