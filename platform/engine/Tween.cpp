/*
 * Both calls return at once; no tween state is kept here.
 */
#include "platform/engine/Tween.h"

namespace engine {
void TweenManager::Update(float, float) {}
void TweenManager::KillAll() {}
} // namespace engine
