/*
 * Advance accepts both time steps and leaves the component as it was.
 */
#include "platform/engine/Animator.h"

namespace engine {
void Animator::Advance(float, float) {}
} // namespace engine
