/*
 * Writes, reads and parses JSON so that floats survive a round trip in short form and bad input
 * leaves the caller's output untouched. JsonFromFloat picks the double that prints briefly, and
 * DumpJson walks the tree itself to print it that way. The keyed readers look up a member and pass
 * it to the reader for a single value. ParseJson scans the raw text against the limits before the
 * library builds anything from it.
 */
#include "platform/services/Json.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {
namespace {

// Doubles from here up round to infinity as floats: halfway between the largest float
// and 2^128, where ties go to the even neighbour, infinity.
constexpr double FloatOverflow = 3.4028235677973366e38;

// The pointer refers into the object, so it is good only while the object is neither changed nor
// destroyed. Null covers both a missing key and a value that is not an object.
const Json* member(const Json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

// Shortest text of a double, with ".0" on whole numbers as nlohmann writes them, so the
// reader sees a float where a float was written.
std::string numberText(double d) {
    if (!std::isfinite(d)) return "null";
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, d);
    std::string text(buf, result.ptr);
    // 5 prints as "5" and becomes "5.0", while 41.5 and 1e+22 already read as floats and stay as
    // they are.
    if (text.find_first_of(".e") == std::string::npos) text += ".0";
    return text;
}

// Recurses once per nesting level. With indent 2, {"a":[1]} puts the key after 2 spaces, the 1
// after 4, the "]" after 2 and the "}" at the margin.
void dumpTo(std::string& out, const Json& value, int indent, int depth) {
    auto newline = [&](int level) {
        if (indent < 0) return;
        out += '\n';
        out.append(static_cast<size_t>(indent) * static_cast<size_t>(level), ' ');
    };
    switch (value.type()) {
        case Json::value_t::object: {
            if (value.empty()) {
                out += "{}";
                return;
            }
            out += '{';
            bool first = true;
            for (auto it = value.begin(); it != value.end(); ++it) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                // Wrapping the key in a Json string lets the library do the quoting and escaping,
                // and replace invalid UTF-8 instead of throwing.
                out += Json(it.key()).dump(-1, ' ', false, Json::error_handler_t::replace);
                out += indent < 0 ? ":" : ": ";
                dumpTo(out, it.value(), indent, depth + 1);
            }
            newline(depth);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (value.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            bool first = true;
            for (const auto& element : value) {
                if (!first) out += ',';
                first = false;
                newline(depth + 1);
                dumpTo(out, element, indent, depth + 1);
            }
            newline(depth);
            out += ']';
            return;
        }
        case Json::value_t::number_float:
            out += numberText(value.get<double>());
            return;
        // Strings, integers, booleans and null hold no floats, so the library's own dump is used
        // for them.
        default:
            out += value.dump(-1, ' ', false, Json::error_handler_t::replace);
            return;
    }
}

} // namespace

std::string DumpJson(const Json& value, int indent) {
    std::string out;
    dumpTo(out, value, indent, 0);
    return out;
}

std::string ShortestFloatText(float value) {
    char buf[64];
    auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, result.ptr);
}

// Widening 0.1f directly gives 0.10000000149011612. Going through the text "0.1" gives the double
// 0.1, which prints as 0.1 and narrows back to the same float.
Json JsonFromFloat(float value) {
    if (!std::isfinite(value)) return Json(nullptr);
    std::string text = ShortestFloatText(value);
    double d = std::strtod(text.c_str(), nullptr);
    // The nearest double to the shortest text always narrows back to the float; the
    // exact widening is kept as a guard should that ever fail.
    if (std::bit_cast<uint32_t>(static_cast<float>(d)) != std::bit_cast<uint32_t>(value)) {
        d = static_cast<double>(value);
    }
    return Json(d);
}

bool ReadFloat(const Json& value, float& out) {
    if (value.is_number_integer() || value.is_number_unsigned()) {
        // Every 64-bit integer lies inside float range.
        out = value.is_number_unsigned() ? static_cast<float>(value.get<uint64_t>())
                                         : static_cast<float>(value.get<int64_t>());
        return true;
    }
    if (!value.is_number_float()) return false;
    double d = value.get<double>();
    // Checked before narrowing, since converting a double beyond float range is undefined: 1e39 is
    // refused, while 3.4028235e38 passes and becomes the largest float.
    if (!std::isfinite(d) || std::fabs(d) >= FloatOverflow) return false;
    out = static_cast<float>(d);
    return true;
}

bool ReadInt32(const Json& value, int32_t& out) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min();
    constexpr int64_t hi = std::numeric_limits<int32_t>::max();
    // Tested first because is_number_integer() is also true for unsigned values, and a large one
    // read as int64_t would turn negative. 3000000000 is refused here, being above 2147483647.
    if (value.is_number_unsigned()) {
        uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(hi)) return false;
        out = static_cast<int32_t>(u);
        return true;
    }
    if (value.is_number_integer()) {
        int64_t i = value.get<int64_t>();
        if (i < lo || i > hi) return false;
        out = static_cast<int32_t>(i);
        return true;
    }
    if (value.is_number_float()) {
        // "5.0" or "5e0" is still the integer 5.
        double d = value.get<double>();
        // 5.5 fails because truncation changes it to 5. The range test must pass before the cast,
        // which is undefined for values an int32_t cannot hold.
        if (!std::isfinite(d) || d != std::trunc(d) || d < static_cast<double>(lo) ||
            d > static_cast<double>(hi)) {
            return false;
        }
        out = static_cast<int32_t>(d);
        return true;
    }
    return false;
}

bool ReadString(const Json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

bool ReadBool(const Json& value, bool& out) {
    if (!value.is_boolean()) return false;
    out = value.get<bool>();
    return true;
}

// Success needs both a present member and a fitting value; on failure `out` keeps what it held, so
// callers can preset a default.
bool ReadFloat(const Json& object, std::string_view key, float& out) {
    const Json* v = member(object, key);
    return v && ReadFloat(*v, out);
}

bool ReadInt32(const Json& object, std::string_view key, int32_t& out) {
    const Json* v = member(object, key);
    return v && ReadInt32(*v, out);
}

bool ReadString(const Json& object, std::string_view key, std::string& out) {
    const Json* v = member(object, key);
    return v && ReadString(*v, out);
}

bool ReadBool(const Json& object, std::string_view key, bool& out) {
    const Json* v = member(object, key);
    return v && ReadBool(*v, out);
}

bool WithinJsonLimits(std::string_view text, JsonLimits limits, std::string* error) {
    // A text of exactly MaxBytes still passes.
    if (text.size() > limits.MaxBytes) {
        if (error) *error = "the text is larger than " + std::to_string(limits.MaxBytes) + " bytes";
        return false;
    }
    // Brackets inside strings do not nest. Where the text is malformed the parser stops
    // at the fault, and up to there this scan reads it as the parser does.
    int depth = 0;
    bool inString = false, escaped = false;
    for (char c : text) {
        if (inString) {
            // The character after a backslash is skipped, so an escaped quote does not end the
            // string and the second of two backslashes does not escape what follows.
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The depth is raised before the test, so with a limit of 64 the 64th open bracket
            // passes and the 65th is refused.
            if (++depth > limits.MaxDepth) {
                if (error) *error = "the text nests deeper than " + std::to_string(limits.MaxDepth) + " levels";
                return false;
            }
        } else if (c == ']' || c == '}') {
            // A stray closing bracket must not take the depth below zero, or later nesting would
            // be undercounted.
            if (depth > 0) --depth;
        }
    }
    return true;
}

namespace {

// One template serves both the ordered and the unordered document type.
template <class Document>
bool parseWithin(std::string_view text, Document& out, std::string* error, JsonLimits limits) {
    if (!WithinJsonLimits(text, limits, error)) return false;
    // With exceptions off, a syntax error yields a discarded value instead of a throw. Parsing
    // into a local means `out` is replaced only on success.
    Document parsed = Document::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (parsed.is_discarded()) {
        if (error) *error = "the text is not valid JSON";
        return false;
    }
    out = std::move(parsed);
    return true;
}

} // namespace

bool ParseJson(std::string_view text, Json& out, std::string* error, JsonLimits limits) {
    return parseWithin(text, out, error, limits);
}

bool ParseJson(std::string_view text, nlohmann::json& out, std::string* error, JsonLimits limits) {
    return parseWithin(text, out, error, limits);
}

} // namespace engine
