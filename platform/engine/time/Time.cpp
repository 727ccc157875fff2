/*
 * Reads and writes the clock and pacing fields of the current engine. Nothing is kept here, so a
 * value set through one accessor is what the next read returns. The running clocks are doubles in
 * the engine and are narrowed to float on return, so small differences blur as they grow: past
 * 65536 s neighbouring floats lie 1/128 s apart.
 */
#include "platform/engine/time/Time.h"

#include "platform/engine/scene/Engine.h"

namespace engine {

static TimeState& ts() { return Engine::Current().time(); }

float Time::deltaTime() { return ts().deltaTime; }
float Time::unscaledDeltaTime() { return ts().unscaledDeltaTime; }
float Time::time() { return static_cast<float>(ts().time); }
float Time::unscaledTime() { return static_cast<float>(ts().unscaledTime); }
float Time::realtimeSinceStartup() { return static_cast<float>(ts().realtimeSinceStartup); }
float Time::timeScale() { return ts().timeScale; }
// A negative scale is stored as 0, which stops game time instead of reversing it.
void Time::setTimeScale(float scale) { ts().timeScale = scale < 0.0f ? 0.0f : scale; }
float Time::fixedDeltaTime() { return ts().fixedDeltaTime; }
// The step is at least 0.0001 s; zero and negative values end up there.
void Time::setFixedDeltaTime(float step) { ts().fixedDeltaTime = step > 0.0001f ? step : 0.0001f; }
float Time::fixedTime() { return static_cast<float>(ts().fixedTime); }
long long Time::frameCount() { return ts().frameCount; }

int Application::targetFrameRate() { return Engine::Current().pacing().targetFrameRate; }
void Application::setTargetFrameRate(int fps) { Engine::Current().pacing().targetFrameRate = fps; }
void Application::Quit() { Engine::Current().RequestQuit(); }

int QualitySettings::vSyncCount() { return Engine::Current().pacing().vSyncCount; }
void QualitySettings::setVSyncCount(int count) { Engine::Current().pacing().vSyncCount = count; }
int QualitySettings::maxQueuedFrames() { return Engine::Current().pacing().maxQueuedFrames; }
void QualitySettings::setMaxQueuedFrames(int frames) { Engine::Current().pacing().maxQueuedFrames = frames; }

} // namespace engine
