/*
 * Passes the pulse length on unchanged when the running backend has a vibrator, and otherwise
 * drops it.
 */
#include "platform/engine/system/Vibrator.h"

#include "platform/engine/scene/Backend.h"
#include "platform/engine/scene/Engine.h"

namespace engine {

void Vibrator::Pulse(int milliseconds) {
    if (!Engine::HasCurrent()) return;
    if (Vibrator* v = Engine::Current().backend().DeviceVibrator()) v->Vibrate(milliseconds);
}

} // namespace engine
