/*
 * Keeps the preferences in a table in memory, from which all reads are answered, and passes
 * changes on to a PrefsWriter. Setting a value marks its entry and lists it in changed_; flush()
 * hands the listed entries over as one batch and delivers the writer's messages to the log.
 * Without a writer, as inMemory() makes it, the same calls work but nothing is listed or saved.
 */
#include "platform/engine/Prefs.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <utility>

#include "platform/engine/PrefsFile.h"
#include "platform/engine/PrefsWriter.h"

namespace engine {

namespace {

constexpr std::size_t kTypicalKeyCount = 64;

void writeToStderr(std::string_view line) {
    // The precision bounds the print, since a string_view need not end in a zero byte.
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

// HOME counts only when it is an absolute path; otherwise the user's entry in the password
// database is asked. getpwuid_r also returns 0 when there is no such user, so `found` is tested as
// well. Empty when neither gives a folder.
std::filesystem::path homeFolder() {
    if (const char* home = std::getenv("HOME"); home && home[0] == '/') return home;
    passwd entry{};
    passwd* found = nullptr;
    char buffer[4096];
    if (getpwuid_r(getuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_dir &&
        found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

}  // namespace

std::filesystem::path defaultPrefsPath() {
    // Relative values of XDG_DATA_HOME are to be ignored, by the XDG rules.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && data[0] == '/')
        return std::filesystem::path(data) / "deathmode" / "prefs.sqlite";
    if (auto home = homeFolder(); !home.empty())
        return home / ".local" / "share" / "deathmode" / "prefs.sqlite";
    // With no home folder the file is relative to the working directory.
    return "prefs.sqlite";
}

// An empty sink is replaced by stderr, so log_ can be called without a check.
Prefs::Prefs(PrefsLogSink log) : log_(log ? std::move(log) : PrefsLogSink(writeToStderr)) {
    entries_.reserve(kTypicalKeyCount);
    changed_.reserve(kTypicalKeyCount);
    outgoing_.reserve(kTypicalKeyCount);
}

PrefsOpenResult Prefs::open(const std::filesystem::path& path, PrefsOptions options) {
    if (path.empty()) return {nullptr, "no preferences file given"};
    // A bare file name has no parent, and there is no folder to make. A folder that already exists
    // is not an error.
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec)
            return {nullptr, "cannot create folder " + path.parent_path().string() +
                                 " for the preferences: " + ec.message()};
    }
    std::unique_ptr<Prefs> prefs(new Prefs(std::move(options.log)));
    auto opened = PrefsFile::open(path, prefs->log_);
    if (!opened.file) return {nullptr, std::move(opened.error)};
    // A key read twice (a row salvaged over a restored one) keeps the later value.
    for (StoredPref& stored : opened.values)
        prefs->entries_.insert_or_assign(std::move(stored.key), Entry{stored.value});
    prefs->location_ = path;
    prefs->writer_ = std::make_unique<PrefsWriter>(std::move(opened.file), options.commitInterval,
                                                   options.writerThread, std::move(options.written));
    return {std::move(prefs), {}};
}

std::unique_ptr<Prefs> Prefs::inMemory(PrefsOptions options) {
    return std::unique_ptr<Prefs>(new Prefs(std::move(options.log)));
}

// The order matters: flush() hands over the last changes while the writer is still open, and the
// messages are fetched after close() so that those it leaves behind reach the log too.
Prefs::~Prefs() {
    if (!writer_) return;
    flush();
    writer_->close();
    deliverMessages();
}

const PrefValue* Prefs::find(std::string_view key) const {
    const auto it = entries_.find(key);
    return it == entries_.end() ? nullptr : &it->second.value;
}

bool Prefs::hasKey(std::string_view key) const {
    return find(key) != nullptr;
}

// A missing key reads as 0, the same as a stored 0; hasKey() tells them apart.
int Prefs::getInt(std::string_view key) const {
    const PrefValue* value = find(key);
    return value ? value->asInt() : 0;
}

float Prefs::getFloat(std::string_view key) const {
    const PrefValue* value = find(key);
    return value ? value->asFloat() : 0.0f;
}

void Prefs::setInt(std::string_view key, int value) {
    set(key, PrefValue::ofInt(value));
}

void Prefs::setFloat(std::string_view key, float value) {
    set(key, PrefValue::ofFloat(value));
}

void Prefs::addInt(std::string_view key, int delta) {
    const int before = getInt(key);
    const int sum = saturatingSum(before, delta);
    setInt(key, sum);
    // The exact sum, taken in 64 bits, shows whether the int sum was cut. With 2147483640 stored
    // and 10 added it is 2147483650, which no int holds, so the two differ.
    if (static_cast<long long>(before) + delta == sum) return;
    // setInt() above has made sure the entry exists. The flag's old value lets the message through
    // only the first time for a key.
    if (std::exchange(entries_.find(key)->second.saturated, true)) return;
    log_("prefs: " + std::string(key) + " reached " + std::to_string(sum) +
         ", the most a saved number holds; what is added beyond it is not counted");
}

void Prefs::set(std::string_view key, PrefValue value) {
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        // A new key skips the comparison below, so a first value of 0 is stored and saved as well.
        it = entries_.emplace(std::string(key), Entry{value}).first;
    } else {
        // Sliders write their value every frame: an unchanged value must stay off the disk.
        if (it->second.value == value) return;
        it->second.value = value;
    }
    // The flag keeps an entry in changed_ once, however often it is set between two flushes; the
    // last value is the one saved. changed_ holds pointers, so an entry must stay where it is
    // until flush() has read it.
    if (writer_ && !it->second.changed) {
        it->second.changed = true;
        changed_.push_back(&*it);
    }
}

std::optional<PrefValue> Prefs::value(std::string_view key) const {
    const PrefValue* found = find(key);
    return found ? std::optional<PrefValue>(*found) : std::nullopt;
}

std::vector<std::string> Prefs::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& [key, entry] : entries_) out.push_back(key);
    std::sort(out.begin(), out.end());
    return out;
}

void Prefs::flush() {
    if (!writer_) return;
    if (!changed_.empty()) {
        outgoing_.clear();
        for (auto* slot : changed_) {
            outgoing_.push_back({slot->first, slot->second.value});
            // Lowered so that the next set() lists the entry again; left up, later changes to this
            // key would not be saved.
            slot->second.changed = false;
        }
        changed_.clear();
        writer_->handOver(outgoing_);
    }
    // Runs even when nothing changed, so the writer gets its turn at each flush.
    writer_->betweenFrames();
    if (writer_->hasMessages()) deliverMessages();
}

void Prefs::checkpointSoon() {
    if (!writer_) return;
    flush();
    writer_->checkpointSoon();
}

// Flushes first so that the commit covers changes still waiting in changed_. True without a
// writer, as there is nothing to save.
bool Prefs::commitNow() {
    if (!writer_) return true;
    flush();
    const bool ok = writer_->commitNow();
    deliverMessages();
    return ok;
}

// Needs a writer; the callers check for one.
void Prefs::deliverMessages() {
    writer_->takeMessages(messages_);
    for (const std::string& line : messages_) log_(line);
    messages_.clear();
}

}  // namespace engine
