#pragma once
// JSON for saved records and event lines. Objects keep their keys in the order written,
// because stored texts are compared and read by people.
// Floats go through JsonFromFloat, and texts are written with DumpJson, so that 0.1f is
// written as 0.1 and reads back to the very same float. (nlohmann's own dump() also reads
// back exactly but writes a few floats in seventeen digits.) The Read functions check a value before anything is changed: they
// fail, leaving the output alone, on a wrong type or a value out of range.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace engine {

using Json = nlohmann::ordered_json;

// Shortest decimal text that reads back (strtof) to exactly this float, e.g. "0.1",
// "-0", "3.4028235e+38"; "nan", "inf", "-inf" for the non-finite ones.
std::string ShortestFloatText(float value);

// A JSON number that is written in the float's shortest form and reads back to the same
// float. JSON has no NaN or infinity: those become null, which ReadFloat refuses.
Json JsonFromFloat(float value);

// The text of a value, like dump() but with every float in its shortest form and never
// throwing: bytes that are not UTF-8 are written as U+FFFD. indent < 0: one line.
std::string DumpJson(const Json& value, int indent = -1);

// Any JSON number form (integer, fraction, exponent) within float range.
bool ReadFloat(const Json& value, float& out);
// An integer within the 32-bit range; a number with a fraction is refused.
bool ReadInt32(const Json& value, int32_t& out);
bool ReadString(const Json& value, std::string& out);
bool ReadBool(const Json& value, bool& out);

// The same for a member of an object; a missing member or a non-object fails.
bool ReadFloat(const Json& object, std::string_view key, float& out);
bool ReadInt32(const Json& object, std::string_view key, int32_t& out);
bool ReadString(const Json& object, std::string_view key, std::string& out);
bool ReadBool(const Json& object, std::string_view key, bool& out);

// What a document from outside may hold. The DOM copies and frees nested values
// recursively, so a deep one overflows the stack; both bounds are checked on the text
// before anything is built.
struct JsonLimits {
    std::size_t MaxBytes = 1024 * 1024;
    int MaxDepth = 64;  // arrays and objects inside one another
};

// Parses text without throwing; false (with a short reason) on malformed text or text
// beyond the limits.
bool ParseJson(std::string_view text, Json& out, std::string* error = nullptr, JsonLimits limits = {});
// The same into the unordered kind of document (the service's).
bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error = nullptr, JsonLimits limits = {});
// Whether a text stays within the limits; it need not be valid JSON. False with the reason.
bool WithinJsonLimits(std::string_view text, JsonLimits limits, std::string* error = nullptr);

} // namespace engine
