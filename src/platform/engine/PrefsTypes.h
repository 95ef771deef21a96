#pragma once
// Value types shared by the preferences store, its file and its writer thread.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace engine {

static_assert(sizeof(int) == 4 && sizeof(float) == 4, "saved values are 32-bit ints and floats");

// Where the store's diagnostic lines go. Always called on the main thread (from open, flush,
// commitNow and the destructor), so an engine log that is not thread-safe can be passed.
using PrefsLogSink = std::function<void(std::string_view)>;

// Called after a commit or a checkpoint changed the file, on the thread that wrote it: where
// files live in memory until they are stored (a browser's page), this stores them.
using PrefsWrittenHook = std::function<void()>;

// The numbers are written into the file: never renumber.
enum class PrefType : std::uint8_t { Int = 1, Float = 2 };

// One saved value with the type it was last written with. Equality is bit-for-bit, so writing
// back the same float (even a NaN) counts as unchanged, while 0.0 and -0.0 differ.
struct PrefValue {
    PrefType type = PrefType::Int;
    std::uint32_t bits = 0;

    static PrefValue ofInt(int value) {
        PrefValue v{PrefType::Int};
        std::memcpy(&v.bits, &value, sizeof value);
        return v;
    }
    static PrefValue ofFloat(float value) {
        PrefValue v{PrefType::Float};
        std::memcpy(&v.bits, &value, sizeof value);
        return v;
    }

    // Read as the other type, a value converts numerically: a float becomes an int by truncation
    // toward zero, clamped to the int range, NaN giving 0; an int becomes the nearest float.
    int asInt() const {
        if (type == PrefType::Int) return rawInt();
        const float f = rawFloat();
        if (std::isnan(f)) return 0;
        if (f >= 2147483648.0f) return std::numeric_limits<int>::max();
        if (f <= -2147483648.0f) return std::numeric_limits<int>::min();
        return static_cast<int>(f);
    }
    float asFloat() const { return type == PrefType::Float ? rawFloat() : static_cast<float>(rawInt()); }

    friend bool operator==(const PrefValue&, const PrefValue&) = default;

  private:
    int rawInt() const {
        int i;
        std::memcpy(&i, &bits, sizeof i);
        return i;
    }
    float rawFloat() const {
        float f;
        std::memcpy(&f, &bits, sizeof f);
        return f;
    }
};

// a + b, stopping at the int range instead of wrapping round: saved counters only ever grow by
// sums, and a balance past the top must not turn into a debt.
inline int saturatingSum(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (sum < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(sum);
}

// A changed key on its way to the file. The key views the store's own copy, which lives as long
// as the store and is never deleted or changed.
struct PrefRecord {
    std::string_view key;
    PrefValue value;
};

// A key read back from the file, owning its string.
struct StoredPref {
    std::string key;
    PrefValue value;
};

}  // namespace engine
