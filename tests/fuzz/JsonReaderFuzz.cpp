// The engine's JSON reader, both kinds of document, and the value readers on what it built.
#include <string_view>

#include "platform/services/Json.h"
#include "tests/fuzz/FuzzTarget.h"

ZS_FUZZ_TARGET(json_reader)(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::Json ordered;
    if (engine::ParseJson(text, ordered)) {
        engine::Json back;
        if (!engine::ParseJson(engine::DumpJson(ordered), back)) __builtin_trap();  // what it writes it reads
        float f = 0;
        int32_t i = 0;
        std::string s;
        bool b = false;
        const engine::Json& first = ordered.is_structured() && !ordered.empty() ? *ordered.begin() : ordered;
        engine::ReadFloat(first, f);
        engine::ReadInt32(first, i);
        engine::ReadString(first, s);
        engine::ReadBool(first, b);
        engine::ReadFloat(ordered, "x", f);
    }
    nlohmann::json plain;
    engine::ParseJson(text, plain, nullptr, {4096, 8});
    return 0;
}
