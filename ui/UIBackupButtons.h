#pragma once
// The settings' "Back up progress" and "Restore": the first hands the player a backup
// file of their progress (ProgressBackup), the second takes one back and, once it has
// been checked and stored, shows the restored progress at once. A line under the buttons
// says what happened.
#include <functional>
#include <optional>
#include <string>

#include "platform/engine/scene/Component.h"
#include "ui/ProgressBackup.h"

namespace engine {
class Text;
}

class UIBackupButtons : public engine::Component {
public:
    // Scene references: the line that reports the outcome.
    engine::Text* Message = nullptr;
    // Whether a saved game fits the scene's sphere of its type.
    ProgressBackup::SavedGameCheck SavedGameFits;
    // Runs before a backup is written: the level being played is saved as it stands, its
    // clock included, not as it was at its last move.
    std::function<void()> BeforeBackUp;
    // Runs after the file has passed its checks and before it is stored: a level being
    // played is left, so it cannot be saved over the restored games.
    std::function<void()> BeforeRestore;
    // Runs once the restored values are stored: the screens read them again.
    std::function<void()> AfterRestore;

    void BackUp();
    void Restore();
    // A panel opened again starts without the last outcome's line.
    void OnEnable() override;
    // What the line says now.
    std::string MessageText() const;

    bool InspectField(std::string_view field, std::string& out) const override;

private:
    void restoreFrom(std::optional<std::string> text, const std::string& why);
    void say(const std::string& text);
};
