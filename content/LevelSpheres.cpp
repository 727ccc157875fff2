/*
 * Makes each level's sphere at most once and hands it to the two handler lists, opening a load of
 * its own when the scene is not already loading.
 */
#include "content/LevelSpheres.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Scene.h"

namespace content {

void LevelSpheres::MakeAll() {
    for (int i = 0; i < Levels::Count; ++i) Make(i);
}

const BuiltSphere& LevelSpheres::Make(int level) {
    static const BuiltSphere none;
    if (!Levels::Contains(level)) return none;
    const size_t at = static_cast<size_t>(level);
    BuiltSphere& slot = built_.ByLevel[at];
    if (slot.object) return slot;
    const bool ownLoad = !scene_->loading();
    if (ownLoad) scene_->BeginLoad();
    slot = BuildSphere(*scene_, Levels::At(level).Type);
    // The spheres are the scene's first objects, in level order.
    int index = 0;
    // Counts only the earlier levels already made: level 2 with just level 0 made gets index 1.
    for (size_t i = 0; i < at; ++i)
        if (built_.ByLevel[i].object) ++index;
    slot.object->transform().SetSiblingIndex(index);
    (at == 0 ? built_.Sphere2Colors : at == 1 ? built_.Sphere4Colors : built_.Sphere8Colors) = slot;
    // These run before EndLoad, so objects they create join the same load.
    for (const Handler& h : WhileMaking) h(level, slot);
    if (ownLoad) {
        scene_->EndLoad();
        slot.object->SetActive(false);
    }
    for (const Handler& h : OnceMade) h(level, slot);
    return slot;
}

} // namespace content
