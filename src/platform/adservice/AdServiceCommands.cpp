/*
 * Lets the console and scenario scripts drive the ad service, check its state and print its
 * record. Each handler first looks up the service or its system in the engine and returns a
 * failure outcome if there is none. Handlers that change something report done, the expect
 * handlers report passed, and a refusal names what was expected and what was found. Closing works
 * by two routes: a direct call to the service, or a mouse click sent through the event system. The
 * registration at the end ties the handlers to their command words and argument specs.
 */
#include "platform/adservice/AdServiceCommands.h"

#include <array>
#include <sstream>
#include <string>

#include "platform/adservice/AdServiceSystem.h"
#include "platform/engine/Engine.h"
#include "platform/engine/console/ConsoleCommand.h"
#include "platform/engine/scenefile/Json.h"

namespace adservice {
namespace {

using engine::CommandOutcome;
using engine::ConsoleArgs;
using engine::ConsoleContext;

constexpr std::array kFormats{AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded};
// Doubles as the vocabulary of expect-ad-count: a kind left out here is refused by validateAdCount
// and missing from the list in its error message.
constexpr std::array kKinds{RecordKind::Initialized, RecordKind::Created,      RecordKind::LoadRequested,
                            RecordKind::Loaded,      RecordKind::LoadFailed,   RecordKind::Shown,
                            RecordKind::Hidden,      RecordKind::WatchedToEnd, RecordKind::Closed,
                            RecordKind::Destroyed,   RecordKind::EventRaised};

// Finds the item whose name equals the word exactly, or null. The pointer leads into the array
// passed in, so that array must outlive it; the constants above do.
template <class T, std::size_t N, class NameOf>
const T* named(const std::array<T, N>& all, std::string_view word, NameOf nameOf) {
    for (const T& item : all)
        if (nameOf(item) == word) return &item;
    return nullptr;
}

template <class T, std::size_t N, class NameOf>
std::string namesOf(const std::array<T, N>& all, NameOf nameOf) {
    std::string names;
    // The separator is chosen before the name is appended, so the first name gets none: two names
    // a and b give "a, b".
    for (const T& item : all) names += (names.empty() ? "" : ", ") + std::string(nameOf(item));
    return names;
}

// The engine's ad service, or the failure to report.
AdService* serviceOf(ConsoleContext& c, CommandOutcome& failure) {
    // `failure` is written only when the result is null, so callers test the pointer and return
    // `failure` at once.
    AdService* service = AdServiceSystem::find(c.engine);
    if (!service) failure = CommandOutcome::expected("an ad service in the game", "none");
    return service;
}

CommandOutcome adFill(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    AdService* service = serviceOf(c, failure);
    if (!service) return failure;
    service->setFill(a[0].flag);
    return CommandOutcome::done();
}

CommandOutcome adAutoClose(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    AdService* service = serviceOf(c, failure);
    if (!service) return failure;
    service->setAutoClose(a[0].flag);
    return CommandOutcome::done();
}

CommandOutcome adClose(ConsoleContext& c, const ConsoleArgs&) {
    CommandOutcome failure;
    AdService* service = serviceOf(c, failure);
    if (!service) return failure;
    // closeShowingAd() returns false both with no ad up and with one that can't be closed yet.
    // Asking first keeps the two messages apart: with closableAfter at 5, an ad up for 3 seconds
    // reaches the second refusal.
    if (!service->isShowingAd()) return CommandOutcome::expected("a full-screen ad up to close", "none");
    if (!service->closeShowingAd())
        return CommandOutcome::expected("a full-screen ad up to close", "one that may not be closed yet");
    return CommandOutcome::done();
}

// As a player would: a press and a release on the close control, through the event system.
CommandOutcome clickAdClose(ConsoleContext& c, const ConsoleArgs&) {
    // Takes the system rather than the bare service, because the close control and its rectangle
    // belong to the system.
    AdServiceSystem* system = c.engine.system<AdServiceSystem>();
    if (!system) return CommandOutcome::expected("an ad service in the game", "none");
    if (!system->showsCloseControl())
        return CommandOutcome::expected("a full-screen ad showing its close control",
                                        system->service().isShowingAd() ? "one that may not be closed yet"
                                                                        : "none up");
    engine::EventSystem& events = c.engine.eventSystem();
    const engine::Rect close = AdServiceSystem::closeControlRect(events.screen());
    // The centre of the control: x 900 with width 40 gives 920.
    const engine::Vec2 middle{close.x + close.width / 2, close.y + close.height / 2};
    events.post(engine::InputEvent::mouseDown(engine::MouseButton::Left, middle));
    events.post(engine::InputEvent::mouseUp(engine::MouseButton::Left, middle));
    // Done means the click was posted, not that the ad has closed.
    return CommandOutcome::done();
}

CommandOutcome expectAdShowing(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    AdService* service = serviceOf(c, failure);
    if (!service) return failure;
    const bool showing = service->isShowingAd();
    if (showing != a[0].flag)
        return CommandOutcome::expected(a[0].flag ? "a full-screen ad up" : "no full-screen ad up",
                                        showing ? "one up" : "none up");
    return CommandOutcome::passed();
}

CommandOutcome expectAdCount(ConsoleContext& c, const ConsoleArgs& a) {
    CommandOutcome failure;
    AdService* service = serviceOf(c, failure);
    if (!service) return failure;
    // Dereferenced without a null test: this relies on validateAdCount, registered with the
    // command, having refused unknown words beforehand.
    const AdFormat format = *named(kFormats, a[0].text, formatName);
    const RecordKind kind = *named(kKinds, a[1].text, recordKindName);
    // Counts over the whole record so far, not since an earlier check, so expected numbers in a
    // script are running totals.
    const std::size_t found = service->record().count(kind, format);
    // The match is exact, not a minimum. The cast needs N to be zero or more, since a negative
    // value would wrap to a huge count.
    if (found != static_cast<std::size_t>(a[2].integer))
        return CommandOutcome::expected(
            std::to_string(a[2].integer) + " " + a[1].text + " for " + a[0].text + " ads",
            std::to_string(found));
    return CommandOutcome::passed();
}

// Needs only the arguments, no engine or service. The format is checked first, so when both words
// are wrong the error names just the format.
void validateAdCount(const ConsoleArgs& a) {
    if (!named(kFormats, a[0].text, formatName))
        throw engine::DataError(
            "", "no ad format '" + a[0].text + "' (there are " + namesOf(kFormats, formatName) + ")");
    if (!named(kKinds, a[1].text, recordKindName))
        throw engine::DataError(
            "", "no ad record entry '" + a[1].text + "' (there are " + namesOf(kKinds, recordKindName) + ")");
}

CommandOutcome printAds(ConsoleContext& c, const ConsoleArgs&) {
    CommandOutcome failure;
    AdService* service = serviceOf(c, failure);
    if (!service) return failure;
    // The record arrives as one text with a line per entry; splitting it gives each entry its own
    // prefix. An empty text prints nothing and still counts as done.
    std::istringstream lines(service->record().describe());
    for (std::string line; std::getline(lines, line);) c.print("print: " + line);
    return CommandOutcome::done();
}

}  // namespace

void registerAdServiceCommands(engine::ConsoleCommands& t) {
    // Shared by the three commands that take a single true or false, which their handlers read as
    // a[0].flag.
    const engine::ArgSpec flag{"true|false", engine::ArgKind::Bool};
    t.add(
        {"ad-fill", {flag}, "switches the ad service's fill; false: every load ends in \"No fill\"", adFill});
    t.add({"ad-auto-close",
           {flag},
           "true: each full-screen ad closes by itself at its end (headless, scripts); false: a person "
           "closes it with its close control (a window)",
           adAutoClose});
    t.add({"ad-close",
           {},
           "the viewer closes the full-screen ad that is up (it goes at the next frame)",
           adClose});
    t.add({"click-ad-close",
           {},
           "clicks the full-screen ad's close control, as a player would (it goes at the next frame)",
           clickAdClose});
    t.add({"expect-ad-showing", {flag}, "checks whether a full-screen ad is up", expectAdShowing});
    // The order of the specs fixes the indexes used by the handler and the validator: a[0] is
    // FORMAT, a[1] WHAT and a[2] N.
    t.add(
        {"expect-ad-count",
         {{"FORMAT", engine::ArgKind::Word}, {"WHAT", engine::ArgKind::Word}, {"N", engine::ArgKind::Count}},
         "checks how often the ad record holds WHAT (shown, load-requested, ...) for ads of FORMAT",
         expectAdCount,
         validateAdCount});
    t.add({"print-ads", {}, "prints the ad service's record of requests, shows and events", printAds});
}

}  // namespace adservice
