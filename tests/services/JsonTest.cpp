/*
 * Checks the JSON helpers: writing floats as short text, typed reads with range checks, dumping,
 * and the limits on parsed input. Float tests send a value through JsonFromFloat, DumpJson,
 * ParseJson and ReadFloat and compare bit patterns at the end. Read tests start their outputs at
 * known values, so a refused read that writes anyway is noticed. The limit tests build texts just
 * inside and far outside the permitted size and depth.
 */
#include "platform/services/Json.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <random>

using engine::Json;

namespace {

// Comparing bits tells -0.0f from 0.0f, which operator== treats as equal.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Significant digits of a decimal text: "0.00120" and "1.2e-3" both have 2.
size_t significantDigits(const std::string& text) {
    // The exponent is cut off first, otherwise the 38 in "3.4028235e+38" would count as two more
    // digits.
    std::string mantissa = text.substr(0, text.find_first_of("eE"));
    std::string digits;
    for (char c : mantissa) {
        if (c >= '0' && c <= '9') digits += c;
    }
    size_t first = digits.find_first_not_of('0');
    // A text made of zeros, such as "-0.0", counts as one digit. This also keeps npos out of the
    // subtraction below.
    if (first == std::string::npos) return 1;
    size_t last = digits.find_last_not_of('0');
    // Zeros at both ends are left out, so "16777216.0" gives the digits 167772160 and a count of
    // 8, the same as without the ".0".
    return last - first + 1;
}

// Writes the float as a saved text would hold it, reads it back, and checks both the
// value and that the text is as short as the float allows.
void expectRoundTrip(float f) {
    // The ASSERT macros return from this helper but not from its caller, so the long loops below
    // check HasFatalFailure after calling it.
    const std::string text = engine::DumpJson(engine::JsonFromFloat(f));
    Json parsed;
    ASSERT_TRUE(engine::ParseJson(text, parsed)) << text;
    float back = 0;
    ASSERT_TRUE(engine::ReadFloat(parsed, back)) << text;
    ASSERT_EQ(bits(back), bits(f)) << "bits " << std::hex << bits(f) << " written as " << text;
    // Digit counts are compared rather than whole texts, so a different layout of the same digits,
    // such as a trailing ".0" or an exponent, still passes.
    ASSERT_EQ(significantDigits(text), significantDigits(engine::ShortestFloatText(f)))
        << text << " vs " << engine::ShortestFloatText(f);
}

} // namespace

TEST(JsonFloat, WritesTheShortestText) {
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {0.1f, "0.1"},
        {1.0f, "1.0"},
        {-0.0f, "-0.0"},
        {12.3f, "12.3"},
        {1.0f / 3.0f, "0.33333334"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        {std::numeric_limits<float>::min(), "1.1754944e-38"},
        {16777216.0f, "16777216.0"},
        {-1.1872045e+20f, "-1.1872045e+20"},  // nlohmann's dump() writes 17 digits here
        {599987.6875f, "599987.7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(engine::DumpJson(engine::JsonFromFloat(c.value)), c.text) << c.text;
        expectRoundTrip(c.value);
    }
}

TEST(JsonFloat, RoundTripsRandomFiniteFloats) {
    // The fixed seed produces the same sequence on each run, so a failure can be repeated.
    std::mt19937 generator(20240501);
    int tested = 0;
    while (tested < 200000) {
        // Random bits rather than random values spread the samples over all exponents, including
        // very small and very large ones.
        float f = std::bit_cast<float>(static_cast<uint32_t>(generator()));
        // NaN and infinity have no JSON number, so they are skipped without being counted. The
        // loop still tests 200,000 finite values.
        if (!std::isfinite(f)) continue;
        expectRoundTrip(f);
        if (::testing::Test::HasFatalFailure()) return;
        ++tested;
    }
}

TEST(JsonFloat, RoundTripsDenormalsAndTheEdgesOfTheRange) {
    // 0x00800000 is the smallest normal float, so the patterns below it are the denormals.
    // Stepping by 997 samples 8,414 of them, each with both signs.
    for (uint32_t b = 1; b < 0x00800000u; b += 997) {
        expectRoundTrip(std::bit_cast<float>(b));
        expectRoundTrip(std::bit_cast<float>(b | 0x80000000u));
        if (::testing::Test::HasFatalFailure()) return;
    }
    // Covers both zeros, the smallest and largest denormal, the smallest normal, the largest
    // finite value with both signs and its lower neighbour, then 1.0 and the float just below it.
    const uint32_t edges[] = {0x00000000u, 0x80000000u, 0x00000001u, 0x007fffffu, 0x00800000u,
                              0x7f7fffffu, 0xff7fffffu, 0x7f7ffffeu, 0x3f800000u, 0x3f7fffffu};
    for (uint32_t b : edges) expectRoundTrip(std::bit_cast<float>(b));
}

TEST(JsonFloat, NonFiniteBecomesNullWhichReadsAsAFailure) {
    for (float f : {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                    -std::numeric_limits<float>::infinity()}) {
        Json j = engine::JsonFromFloat(f);
        EXPECT_TRUE(j.is_null());
        // Starts at a value no read would produce here, so the last check proves that a failed
        // read leaves it alone.
        float out = 7.0f;
        EXPECT_FALSE(engine::ReadFloat(j, out));
        EXPECT_EQ(out, 7.0f);
    }
}

TEST(JsonRead, ChecksTypeAndRange) {
    struct Case {
        const char* json;
        bool isFloat;
        bool isInt;
        double value;  // when accepted
    };
    // Integers are judged by value, not spelling: "1e2" and "5.0" pass while "5.5" fails, and the
    // limits of int32_t are exact. For floats, "3.4028235e38" rounds to the largest finite float.
    // "3.4028235677973366e38" lies halfway between that and 2^128, where rounding would give
    // infinity, so it is refused.
    const Case cases[] = {
        {"1", true, true, 1},
        {"-7", true, true, -7},
        {"1e2", true, true, 100},
        {"5.0", true, true, 5},
        {"5.5", true, false, 5.5},
        {"0.1", true, false, 0.1f},
        {"-0.0", true, true, 0},
        {"2147483647", true, true, 2147483647.0},
        {"2147483648", true, false, 2147483648.0},
        {"-2147483648", true, true, -2147483648.0},
        {"-2147483649", true, false, -2147483649.0},
        {"18446744073709551615", true, false, 18446744073709551615.0},
        {"3.4028235e38", true, false, 3.4028234663852886e38},
        {"3.4028235677973366e38", false, false, 0},
        {"3.5e38", false, false, 0},
        {"-1e39", false, false, 0},
        {"1e400", false, false, 0},
        {"\"1\"", false, false, 0},
        {"true", false, false, 0},
        {"null", false, false, 0},
        {"[1]", false, false, 0},
        {"{\"x\":1}", false, false, 0},
    };
    for (const auto& c : cases) {
        Json j;
        if (!engine::ParseJson(c.json, j)) {
            // Text that cannot be parsed never reaches the readers; that is a refusal too.
            EXPECT_FALSE(c.isFloat || c.isInt) << c.json;
            continue;
        }
        // No accepted row holds -123, so finding it afterwards means that nothing was written.
        float f = -123.0f;
        int32_t i = -123;
        EXPECT_EQ(engine::ReadFloat(j, f), c.isFloat) << c.json;
        EXPECT_EQ(engine::ReadInt32(j, i), c.isInt) << c.json;
        // The expected double is narrowed in the same way as the parsed number. For example,
        // -2147483649 is expected as the float -2147483648.
        if (c.isFloat) EXPECT_EQ(f, static_cast<float>(c.value)) << c.json;
        else EXPECT_EQ(f, -123.0f) << c.json << ": a refused read leaves the output alone";
        if (c.isInt) EXPECT_EQ(i, static_cast<int32_t>(c.value)) << c.json;
        else EXPECT_EQ(i, -123) << c.json;
    }
}

TEST(JsonRead, MembersStringsAndBools) {
    Json j;
    ASSERT_TRUE(engine::ParseJson(R"({"name":"seg","n":3,"x":0.5,"on":true})", j));
    std::string s = "old";
    int32_t n = 0;
    float x = 0;
    bool on = false;
    EXPECT_TRUE(engine::ReadString(j, "name", s));
    EXPECT_EQ(s, "seg");
    EXPECT_TRUE(engine::ReadInt32(j, "n", n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(engine::ReadFloat(j, "x", x));
    EXPECT_EQ(x, 0.5f);
    EXPECT_TRUE(engine::ReadBool(j, "on", on));
    EXPECT_TRUE(on);

    // These reads fail on a wrong type or a missing key. The variables already hold good values,
    // and the checks at the end show that they keep them.
    EXPECT_FALSE(engine::ReadString(j, "n", s));
    EXPECT_FALSE(engine::ReadString(j, "missing", s));
    EXPECT_FALSE(engine::ReadBool(j, "n", on));
    // A member lookup on an array must return false rather than throw.
    EXPECT_FALSE(engine::ReadInt32(Json::array({1}), "n", n));
    EXPECT_EQ(s, "seg");
    EXPECT_EQ(n, 3);
}

TEST(JsonText, KeepsKeyOrderAndNeverThrows) {
    // The keys go in out of alphabetical order, and the expected text lists them in that same
    // order, so a sorting document type would fail here.
    Json j = Json::object();
    j["SegmentStates"] = Json::array();
    j["GroupStates"] = Json::array({Json{{"ID", 2}, {"Angle", engine::JsonFromFloat(90.0f)}}});
    j["Rotations"] = 3;
    j["TimeElapsed"] = engine::JsonFromFloat(0.1f);
    EXPECT_EQ(engine::DumpJson(j),
              R"({"SegmentStates":[],"GroupStates":[{"ID":2,"Angle":90.0}],"Rotations":3,"TimeElapsed":0.1})");
    EXPECT_EQ(engine::DumpJson(j, 2), j.dump(2)) << "indented text is laid out as nlohmann does";

    // A lone 0xFF byte is not valid UTF-8. It comes out as EF BF BD, the encoding of U+FFFD, and
    // the text around it is kept.
    Json bad = std::string("bad \xff byte");
    EXPECT_EQ(engine::DumpJson(bad), "\"bad \xEF\xBF\xBD byte\"");

    Json parsed;
    std::string error;
    EXPECT_FALSE(engine::ParseJson("{\"a\":", parsed, &error));
    EXPECT_FALSE(error.empty());
}

namespace {

// Wraps inner in depth pairs, so nested(2, "[", "]", "{}") gives "[[{}]]". An inner container adds
// a level of its own, making three here.
std::string nested(int depth, const std::string& open, const std::string& close, const std::string& inner = "1") {
    std::string text;
    text.reserve(static_cast<size_t>(depth) * (open.size() + close.size()) + inner.size());
    for (int i = 0; i < depth; ++i) text += open;
    text += inner;
    for (int i = 0; i < depth; ++i) text += close;
    return text;
}

} // namespace

TEST(JsonLimits, ADeepOrLargeTextIsRefusedBeforeAnyDocumentIsBuilt) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    const std::string brackets(100000, '[');
    // The limits are met at 64 levels and passed at 65: 63 arrays around "{}" make 64. The
    // mebibyte of x gains two quotes, giving 1,048,578 bytes. In the string case the escaped quote
    // does not end the string, so the braces after it must not count as nesting either.
    const Case cases[] = {
        // A later key makes the object grow, and the DOM copied the deep value recursively.
        {"70,000 arrays deep, then another key", "{\"a\": " + nested(70000, "[", "]") + ", \"b\": 1}", false},
        {"70,000 objects deep", nested(70000, "{\"a\":", "}"), false},
        {"an unclosed run of brackets", brackets, false},
        {"64 levels", nested(63, "[", "]", "{}"), true},
        {"65 levels", nested(64, "[", "]", "{}"), false},
        {"brackets inside a string do not nest", "[\"" + std::string(1000, '[') + "\\\"{{{\"]", true},
        {"more than a mebibyte", "\"" + std::string(1024 * 1024, 'x') + "\"", false},
    };
    for (const Case& c : cases) {
        // Each text is parsed into both document types, so the limits must hold for the two alike.
        Json ordered;
        nlohmann::json plain;
        std::string why;
        EXPECT_EQ(engine::ParseJson(c.text, ordered, &why), c.accepted) << c.what;
        EXPECT_EQ(engine::ParseJson(c.text, plain), c.accepted) << c.what;
        if (!c.accepted) {
            EXPECT_FALSE(why.empty()) << c.what;
        }
    }
    std::string why;
    Json out = Json::array();
    // The last argument gives the byte limit and then the depth limit. Three arrays exceed 2
    // levels here, and the six bytes of "[1, 2]" exceed 4 below. The output starts as an empty
    // array so that a refusal which reset it to null would show.
    EXPECT_FALSE(engine::ParseJson("[[[1]]]", out, &why, {1024, 2}));
    EXPECT_EQ(why, "the text nests deeper than 2 levels");
    EXPECT_EQ(out, Json::array()) << "nothing is changed on a refusal";
    EXPECT_FALSE(engine::ParseJson("[1, 2]", out, &why, {4, 64}));
    EXPECT_EQ(why, "the text is larger than 4 bytes");
}
