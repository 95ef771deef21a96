// The one JSON reader every data file goes through (and the weapon and map data to come): any
// bytes give a document or a DataError with its place, and every value reads back or is refused.
#include "FuzzSupport.h"
#include "platform/engine/scenefile/FieldLoader.h"
#include "platform/engine/scenefile/Json.h"

namespace {

void readEverything(const engine::Json& value, const engine::JsonPlace& place) {
    (void)engine::describeJson(value);
    for (auto read : {+[](const engine::Json& v, const engine::JsonPlace& p) { (void)engine::jsonToInt(v, p); },
                      +[](const engine::Json& v, const engine::JsonPlace& p) { (void)engine::jsonToFloat(v, p); },
                      +[](const engine::Json& v, const engine::JsonPlace& p) { (void)engine::jsonToString(v, p); }}) {
        try {
            read(value, place);
        } catch (const engine::DataError&) {
        }
    }
    if (value.is_array())
        for (std::size_t i = 0; i < value.size(); ++i) readEverything(value[i], place.index(i));
    if (value.is_object())
        for (auto it = value.begin(); it != value.end(); ++it) readEverything(it.value(), place.key(it.key()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        readEverything(engine::parseJsonText(fuzz::textOf(data, size)), engine::JsonPlace());
    } catch (const engine::DataError&) {
    }
    return 0;
}
