#pragma once
// Turns the player's stored best result for a sphere into a one-sentence boast, writes it
// to the log and offers it to the system's share sheet; where there is none, puts it on
// the clipboard and says so on screen for a moment.
#include <optional>
#include <string>

#include "platform/engine/scene/Component.h"

namespace engine {
class GameObject;
} // namespace engine

class Share : public engine::Component {
public:
    // Scene references and editor values: the note that says the text was copied, and how
    // long it stays (real seconds, so a paused game does not keep it up).
    engine::GameObject* CopiedNote = nullptr;
    float CopiedNoteSeconds = 2.0f;

    // The text for a sphere index; nothing when the sphere has no best time.
    std::optional<std::string> UIShareScore(int sphere);
    // The text for the sphere being played.
    std::optional<std::string> ShareScore();

    // The sentence alone, from the stored bests and the current pro-mode setting.
    static std::optional<std::string> ShareText(int sphere);
};
