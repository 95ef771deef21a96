#pragma once
// What the ad service did, in order: every request, show and event. Tests and
// scenario checks read it; nothing in the game does.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/adservice/AdTypes.h"

namespace adservice {

// The events a rewarded ad raises to its subscribers.
enum class AdEvent { Loaded, FailedToLoad, Opening, FailedToShow, UserEarnedReward, Closed };

std::string_view eventName(AdEvent event);

enum class RecordKind {
    Initialized,    // detail: the app identifier
    Created,        // detail: size and position of a banner
    LoadRequested,  //
    Loaded,         //
    LoadFailed,     // detail: why
    Shown,          // a banner made visible, or a full-screen ad put up
    Hidden,         // a banner hidden
    WatchedToEnd,   // a full-screen ad ran its whole length
    Closed,         // a full-screen ad taken down
    Destroyed,      //
    EventRaised,    // `event` went to the ad's subscribers; detail: a failure message
};

// One word each ("load-requested"), as scenario checks name them.
std::string_view recordKindName(RecordKind kind);

struct RecordEntry {
    RecordKind kind = RecordKind::Initialized;
    AdFormat format = AdFormat::Banner;
    int adId = 0;  // 0 for the service itself
    std::string unitId;
    AdEvent event = AdEvent::Loaded;  // for EventRaised
    std::string detail;
    double time = 0;               // service time, seconds
    bool onServiceThread = false;  // raised by the service's own thread
};

// A snapshot of the record with the look-ups tests need.
class AdRecord {
  public:
    AdRecord() = default;
    explicit AdRecord(std::vector<RecordEntry> entries) : entries_(std::move(entries)) {}

    const std::vector<RecordEntry>& entries() const& { return entries_; }
    // From a snapshot that is about to go (`service.record().entries()`), the entries themselves.
    std::vector<RecordEntry> entries() && { return std::move(entries_); }
    std::size_t count(RecordKind kind, AdFormat format) const;
    std::size_t countEvents(AdEvent event) const;
    // One line per entry, for failure messages and the debug console.
    std::string describe() const;

  private:
    std::vector<RecordEntry> entries_;
};

}  // namespace adservice
