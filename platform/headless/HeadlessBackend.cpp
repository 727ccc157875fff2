/*
 * Gives the recording audio device a lambda that reads this backend's clock.
 */
#include "platform/headless/HeadlessBackend.h"

namespace engine {

HeadlessBackend::HeadlessBackend(int width, int height, double frameTime)
    : ScriptedInput(width, height, frameTime), audio_([this] { return clock(); }) {}

} // namespace engine
