#pragma once
// The game's preferences store: 32-bit ints and floats under case-sensitive string keys, the only
// state that outlives a scene or a run.
//
// Reads and writes are main-thread map operations. A get of a missing key reads 0 / 0.0; a set is
// seen by the next get at once; keys are never deleted. A key has the type it was last written
// with; read as the other type it converts numerically (see PrefValue::asInt / asFloat).
// Writing back a key's current value (same type, same bits) changes nothing and costs a lookup;
// only a new key allocates.
//
// Saving: the engine calls flush() at the end of every frame, which hands the changed keys to a
// writer thread; it commits them to the file in one transaction at most every commitInterval
// (without threads, flush() itself commits once the interval has passed).
// At a scene change the engine calls checkpointSoon(): the writer commits at once, folds the
// write-ahead log into the file and refreshes the last-good copy, while the frame goes on.
// commitNow() (exit, tests) waits until everything so far is in the file. The destructor
// commits what is left, checkpoints and stops the writer. Only commitNow() and the destructor
// wait for the disk. A failing disk loses nothing in memory: the writer logs once and retries.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/PrefsTypes.h"

namespace engine {

class Prefs;
class PrefsWriter;

struct PrefsOptions {
    PrefsLogSink log;  // empty: lines go to stderr
    std::chrono::milliseconds commitInterval{250};
    // Off where there are no threads: the commits run in flush() between frames, at the same
    // interval, and at once at a scene change and in commitNow().
    bool writerThread = true;
    PrefsWrittenHook written;  // empty: nothing to do after a write
};

struct PrefsOpenResult {
    std::unique_ptr<Prefs> prefs;  // null when the store could not be opened
    std::string error;             // why not, naming the path; empty on success
};

// "$XDG_DATA_HOME/deathmode/prefs.sqlite" when XDG_DATA_HOME is an absolute path, else
// "$HOME/.local/share/deathmode/prefs.sqlite" (home from the password database when HOME is not
// set), else "prefs.sqlite" in the working folder.
std::filesystem::path defaultPrefsPath();

class Prefs {
  public:
    // Loads the store at `path`, creating its folders and the file when missing. A damaged file is
    // moved aside and the last-good copy restored with every row that still checked out, saying
    // so in the log (see PrefsFile::open). Fails, with the reason and changing nothing, when the
    // file cannot be reached or written, or was saved by a newer version of the game.
    static PrefsOpenResult open(const std::filesystem::path& path, PrefsOptions options = {});
    // A store that saves nothing, for tests and for running without a file.
    static std::unique_ptr<Prefs> inMemory(PrefsOptions options = {});

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key) const;
    void setInt(std::string_view key, int value);
    float getFloat(std::string_view key) const;
    void setFloat(std::string_view key, float value);
    // Adds to the key's int value, stopping at the int range instead of wrapping round (coins past
    // 2147483647 would turn into a debt). The first time a key stops there, the log says so.
    void addInt(std::string_view key, int delta);

    // The value with the type it was last written with; none for a missing key.
    std::optional<PrefValue> value(std::string_view key) const;

    // Every key, sorted (for the debug console).
    std::vector<std::string> keys() const;

    // Hands the keys changed since the last flush to the writer. Cheap; never waits on the disk.
    void flush();
    // Flushes and asks the writer to commit, checkpoint and refresh the last-good copy now.
    // Never waits on the disk.
    void checkpointSoon();
    // Flushes, then blocks until everything handed over is committed. False when the commit
    // failed; the values stay in memory and the writer keeps retrying.
    bool commitNow();

    // The file behind the store; empty for an in-memory store.
    const std::filesystem::path& location() const { return location_; }

  private:
    struct Entry {
        PrefValue value;
        bool changed = false;    // listed in changed_ since the last flush
        bool saturated = false;  // an addInt stopped at the int range (said once)
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const { return std::hash<std::string_view>{}(key); }
    };
    using Entries = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    explicit Prefs(PrefsLogSink log);
    const PrefValue* find(std::string_view key) const;
    void set(std::string_view key, PrefValue value);
    void deliverMessages();

    PrefsLogSink log_;
    std::filesystem::path location_;
    // Node-based: the key strings never move, so the writer can hold views of them.
    Entries entries_;
    std::vector<Entries::value_type*> changed_;
    std::vector<PrefRecord> outgoing_;
    std::vector<std::string> messages_;
    std::unique_ptr<PrefsWriter> writer_;  // null for an in-memory store; stopped before entries_ go
};

}  // namespace engine
