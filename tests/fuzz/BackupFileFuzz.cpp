// The backup reader, as a player's file picker would hand it anything: it never faults, a
// refused file leaves the store as it was, and a file it takes is one it writes back and
// takes again.
#include <memory>
#include <string>
#include <string_view>

#include "content/StandaloneSphere.h"
#include "core/Sphere.h"
#include "core/SphereState.h"
#include "platform/services/PlayerPrefs.h"
#include "platform/services/PreferencesStore.h"
#include "tests/fuzz/FuzzTarget.h"
#include "ui/ProgressBackup.h"

ZS_FUZZ_TARGET(backup_file)(const std::uint8_t* data, std::size_t size) {
    static content::StandaloneSphere* spheres[3] = {
        new content::StandaloneSphere(LevelType::TwoColors),
        new content::StandaloneSphere(LevelType::FourColors),
        new content::StandaloneSphere(LevelType::EightColors)};
    static const ProgressBackup::SavedGameCheck fits = [](int type, const SphereState& state, std::string& why) {
        return type >= 1 && type <= 3 && spheres[type - 1]->sphere().Fits(state, &why);
    };
    engine::PreferencesStore store;  // in memory, fresh for each input
    engine::PlayerPrefs::SetStore(&store);
    store.SetInt("Regular0", 1);
    const std::string before = ProgressBackup::Write();
    std::string message;
    const auto refusal =
        ProgressBackup::Restore(std::string_view(reinterpret_cast<const char*>(data), size), fits, message);
    if (refusal != ProgressBackup::Refusal::None) {
        if (ProgressBackup::Write() != before) __builtin_trap();  // a refused file changes nothing
    } else {
        std::vector<ProgressBackup::Value> again;
        std::string detail;
        if (ProgressBackup::Read(ProgressBackup::Write(), fits, again, detail) != ProgressBackup::Refusal::None)
            __builtin_trap();
    }
    engine::PlayerPrefs::SetStore(nullptr);
    return 0;
}
