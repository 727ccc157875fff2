// The saved-game reader and the eight-colour sphere taking what it read, as a damaged
// store would hand it over.
#include <memory>
#include <string_view>

#include "content/StandaloneSphere.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "tests/fuzz/FuzzTarget.h"

ZS_FUZZ_TARGET(saved_game)(const std::uint8_t* data, std::size_t size) {
    static content::StandaloneSphere* stage = new content::StandaloneSphere(LevelType::EightColors);
    SphereState state;
    if (!SphereState::FromJson(std::string_view(reinterpret_cast<const char*>(data), size), state)) return 0;
    Sphere& sphere = stage->sphere();
    sphere.Reset();
    const std::string before = sphere.Save().ToJson();
    if (!sphere.Load(state)) {
        if (sphere.Save().ToJson() != before) __builtin_trap();  // a refused record changes nothing
        return 0;
    }
    // What was taken is a sphere as play leaves it: it saves, and the save loads again.
    SphereState again;
    if (!SphereState::FromJson(sphere.Save().ToJson(), again) || !sphere.Load(again)) __builtin_trap();
    return 0;
}
