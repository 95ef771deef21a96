#pragma once

namespace engine {
class ConsoleCommands;
}
namespace adservice {

// Console and scenario commands of the ad service (the engine must have an AdServiceSystem):
//   ad-fill true|false            fill on or off: off, every load ends in "No fill"
//   ad-close                      the viewer closes the full-screen ad that is up
//   expect-ad-showing true|false  whether a full-screen ad is up
//   expect-ad-count FORMAT WHAT N how often the record holds WHAT for ads of FORMAT
//                                 (banner|interstitial|rewarded; shown, load-requested, ...)
//   print-ads                     the record, one "print: " line per entry
void registerAdServiceCommands(engine::ConsoleCommands& commands);

}  // namespace adservice
