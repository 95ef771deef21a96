#pragma once
// What a fixture helper needs to go on: the object it found, or a failure of the running test
// that says what was missing. A helper that returns a reference cannot ASSERT; dereferencing the
// null would crash the whole test program instead of failing one test with a message.
#include <stdexcept>
#include <string>
#include <string_view>

namespace test {

template <class T>
T& require(T* found, std::string_view what) {
    if (!found) throw std::runtime_error("fixture: " + std::string(what));
    return *found;
}

}  // namespace test
