#include "content/ReplaySpheres.h"

#include "content/StandaloneSphere.h"
#include "core/Sphere.h"

namespace content {
namespace {

class StandaloneReplaySphere : public ReplaySphere {
public:
    explicit StandaloneReplaySphere(LevelType kind) : sphere_(kind) { sphere_.sphere().Silent = true; }
    Sphere& sphere() override { return sphere_.sphere(); }

private:
    StandaloneSphere sphere_;
};

} // namespace

ReplaySphereFactory ReplaySpheres() {
    return [](LevelType kind) -> std::unique_ptr<ReplaySphere> { return std::make_unique<StandaloneReplaySphere>(kind); };
}

} // namespace content
