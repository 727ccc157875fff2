#pragma once
// A sphere of one level kept for replaying solve records, outside any game scene. Building
// one needs the scene content, which the puzzle core cannot see, so whoever starts a replay
// service is handed a factory by the program above it.
#include <functional>
#include <memory>

#include "core/Levels.h"

class Sphere;

class ReplaySphere {
public:
    virtual ~ReplaySphere() = default;
    // Silent: it tells the game nothing, so it may be replayed on another thread.
    virtual Sphere& sphere() = 0;
};

// Never called while another thread builds a scene (building one changes which engine is current
// and the inner colour controller): on the thread that builds the game's, or before
// it starts; the sphere may then be used on any one thread at a time.
using ReplaySphereFactory = std::function<std::unique_ptr<ReplaySphere>(LevelType)>;
