#pragma once
// One stored preference as the store keeps it: its type and its value. A float travels as
// its bit pattern, so single precision reads back bit for bit.
#include <cstdint>
#include <map>
#include <string>

namespace engine {

struct PreferenceValue {
    // Unknown: a row of no type the game reads (a hand-edited file); it exists, but every
    // typed read gives the default.
    enum class Type : int { Unknown = -1, Int = 0, Float = 1, String = 2 };

    Type type = Type::Int;
    int64_t number = 0;  // the int, or the float's bits
    std::string text;    // the string

    bool operator==(const PreferenceValue&) const = default;
};

// Key to value; std::less<> lets a string_view look a key up without a copy.
using PreferenceValues = std::map<std::string, PreferenceValue, std::less<>>;

} // namespace engine
