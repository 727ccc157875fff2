#pragma once
// The game's view of the preferences store. The app (or a test) installs the store to use;
// until then, and after SetStore(nullptr), a store in memory answers so nothing fails.
#include "platform/services/PreferencesStore.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class PlayerPrefs {
public:
    // The store is not owned and must outlive its installation.
    static void SetStore(PreferencesStore* store);
    static PreferencesStore& Store();
    // Goes back to the memory store if this one is installed (a store does it as it dies).
    static void Uninstall(PreferencesStore* store);

    static int32_t GetInt(std::string_view key, int32_t defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int32_t value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    // Waits until every write so far is in the file (the app losing focus or quitting).
    static void Save();

    // The writes made while one lives reach the installed store's file together.
    class Batch {
    public:
        Batch() : batch_(Store()) {}

    private:
        PreferencesStore::Batch batch_;
    };
};

} // namespace engine
