/*
 * Turns the ad service's event and entry kinds into words and answers questions about a snapshot
 * of its record. The counting methods scan the whole entry list on each call and change nothing.
 * The text form walks the same list in order and builds its lines from the naming functions, so a
 * renamed kind changes the printed record as well as the words that commands match.
 */
#include "platform/adservice/AdRecord.h"

#include <cstdio>

namespace adservice {

std::string_view eventName(AdEvent event) {
    switch (event) {
        case AdEvent::Loaded:
            return "loaded";
        case AdEvent::FailedToLoad:
            return "failed to load";
        case AdEvent::Opening:
            return "opening";
        case AdEvent::FailedToShow:
            return "failed to show";
        case AdEvent::UserEarnedReward:
            return "user earned reward";
        case AdEvent::Closed:
            return "closed";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return "?";
}

std::string_view recordKindName(RecordKind kind) {
    switch (kind) {
        case RecordKind::Initialized:
            return "initialized";
        case RecordKind::Created:
            return "created";
        case RecordKind::LoadRequested:
            return "load-requested";
        case RecordKind::Loaded:
            return "loaded";
        case RecordKind::LoadFailed:
            return "load-failed";
        case RecordKind::Shown:
            return "shown";
        case RecordKind::Hidden:
            return "hidden";
        case RecordKind::WatchedToEnd:
            return "watched-to-end";
        case RecordKind::Closed:
            return "closed";
        case RecordKind::Destroyed:
            return "destroyed";
        case RecordKind::EventRaised:
            return "event";
    }
    return "?";
}

std::size_t AdRecord::count(RecordKind kind, AdFormat format) const {
    std::size_t n = 0;
    // Entries with ad id 0 belong to the service itself and carry a format all the same, Banner by
    // default; without the id test they could be counted as banners.
    for (const RecordEntry& e : entries_) n += e.kind == kind && e.format == format && e.adId != 0;
    return n;
}

std::size_t AdRecord::countEvents(AdEvent event) const {
    std::size_t n = 0;
    // The kind is tested too because event defaults to Loaded in entries of other kinds.
    for (const RecordEntry& e : entries_) n += e.kind == RecordKind::EventRaised && e.event == event;
    return n;
}

std::string AdRecord::describe() const {
    std::string out;
    char time[32];
    for (const RecordEntry& e : entries_) {
        // Pads to eight characters so that the columns line up: 1.5 becomes three spaces and
        // 1.500.
        std::snprintf(time, sizeof time, "%8.3f ", e.time);
        out += time;
        if (e.adId != 0) {
            out += std::string(formatName(e.format)) + " #" + std::to_string(e.adId) + " (" + e.unitId + ") ";
        }
        out += recordKindName(e.kind);
        if (e.kind == RecordKind::EventRaised) {
            out += ' ';
            out += eventName(e.event);
        }
        if (!e.detail.empty()) out += ": " + e.detail;
        out += e.onServiceThread ? " [service thread]\n" : "\n";
    }
    return out;
}

}  // namespace adservice
