/*
 * Joins the device's file transfer to ProgressBackup and shows the outcome in one message. A
 * restore comes in two halves: Restore opens the picker, and restoreFrom goes on once it answers.
 * The text is checked in full before the first hook runs, so a refused file disturbs neither the
 * running game nor the store.
 */
#include "ui/UIBackupButtons.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/system/FileTransfer.h"
#include "platform/engine/widgets/Text.h"
#include "platform/services/Log.h"
#include "platform/services/PlayerPrefs.h"

void UIBackupButtons::BackUp() {
    engine::FileTransfer* files = engine::FileTransfer::Current();
    if (!files) {
        say("This device cannot keep a backup file.");
        return;
    }
    // Write sees only the store, so this hook is the last chance to put progress there that the
    // scene still holds.
    if (BeforeBackUp) BeforeBackUp();
    std::string where;
    // `where` names the place on success and the reason on failure.
    if (files->Offer(ProgressBackup::FileName, ProgressBackup::Write(), where)) {
        engine::Log::Info("Progress backed up: " + where);
        say("Progress backed up: " + where + ".");
    } else {
        engine::Log::Error("The backup could not be made: " + where);
        say("The backup could not be made. Nothing was changed.");
    }
}

void UIBackupButtons::Restore() {
    engine::FileTransfer* files = engine::FileTransfer::Current();
    if (!files) {
        say("This device cannot read a backup file.");
        return;
    }
    // The answer calls back into this component, so it must still exist by then.
    files->Pick(ProgressBackup::FileName,
                [this](std::optional<std::string> text, std::string why) { restoreFrom(std::move(text), why); });
}

void UIBackupButtons::restoreFrom(std::optional<std::string> text, const std::string& why) {
    if (!text) {
        // No file is the player's choice (or a folder without one), not a fault.
        if (!why.empty()) engine::Log::Info("No backup was restored: " + why);
        say(why.empty() ? "No backup was restored." : why);
        return;
    }
    std::vector<ProgressBackup::Value> values;
    std::string detail;
    const ProgressBackup::Refusal refusal = ProgressBackup::Read(*text, SavedGameFits, values, detail);
    if (refusal != ProgressBackup::Refusal::None) {
        engine::Log::Error("The backup was not restored: " + detail + ".");
        say(ProgressBackup::RefusalMessage(refusal));
        return;
    }
    // The order matters: the hook runs while the old values are still stored, and AfterRestore
    // runs once the new ones are set and saved, so it can read them.
    if (BeforeRestore) BeforeRestore();
    ProgressBackup::Apply(values);
    engine::PlayerPrefs::Save();
    engine::Log::Info("Progress restored from a backup.");
    if (AfterRestore) AfterRestore();
    say(ProgressBackup::RefusalMessage(ProgressBackup::Refusal::None));
}

// Hides the message of an earlier visit.
void UIBackupButtons::OnEnable() {
    if (Message) Message->gameObject().SetActive(false);
}

void UIBackupButtons::say(const std::string& text) {
    if (!Message) return;
    Message->text = text;
    Message->gameObject().SetActive(true);
}

std::string UIBackupButtons::MessageText() const { return Message ? Message->text : std::string(); }

bool UIBackupButtons::InspectField(std::string_view field, std::string& out) const {
    if (field != "message") return false;
    out = MessageText();
    return true;
}
