/*
 * Keeps a running average of the frame time and writes it to the text beside it.
 */
#include "ui/FPSDisplay.h"

#include <cstdio>

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/time/Time.h"
#include "platform/engine/widgets/Text.h"

void FPSDisplay::Awake() { _txt = gameObject().GetComponent<engine::Text>(); }

void FPSDisplay::Update() {
    const float dt = engine::Time::deltaTime();
    // Moves a tenth of the way: from 0, steady 0.020 frames give 0.002, then 0.0038.
    deltaTime += (dt - deltaTime) * 0.1f;
    if (!_txt) return;
    if (!Shown) {
        _txt->text.clear();
        return;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%.1f ms (%.0f fps)", deltaTime * 1000.0f, 1.0f / deltaTime);
    _txt->text = line;
}
