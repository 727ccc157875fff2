#pragma once
// One of the game's spheres in an engine and scene of its own, with no window, sound or
// input: for tools that compute with a sphere (start arrangements, analysis). It may be
// made while the game's own scene runs or loads; the game's inner colour controller is
// left as it was.
#include "content/SphereBuilder.h"
#include "platform/engine/scene/Engine.h"
#include "platform/engine/scene/NullBackend.h"

class SphereInnerColorController;

namespace content {

class StandaloneSphere {
public:
    explicit StandaloneSphere(LevelType kind);
    ~StandaloneSphere();
    StandaloneSphere(const StandaloneSphere&) = delete;
    StandaloneSphere& operator=(const StandaloneSphere&) = delete;

    Sphere& sphere() { return *built_.sphere; }
    const BuiltSphere& built() const { return built_; }
    engine::Engine& engine() { return engine_; }
    // Milliseconds the scene objects took to build.
    double buildMilliseconds() const { return buildMs_; }

private:
    SphereInnerColorController* gameInnerColor_;
    engine::NullBackend backend_;
    engine::Engine engine_;
    BuiltSphere built_;
    double buildMs_ = 0.0;
};

} // namespace content
