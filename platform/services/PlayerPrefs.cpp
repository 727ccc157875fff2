/*
 * Forwards each static call to the store held in one atomic pointer, or to a memory store while
 * that pointer is null, looking it up anew on every call.
 */
#include "platform/services/PlayerPrefs.h"

#include <atomic>

namespace engine {
namespace {

std::atomic<PreferencesStore*> installed{nullptr};

// Built on first use and shared from then on; values written here are not carried over to a store
// installed later.
PreferencesStore& fallback() {
    static PreferencesStore memory;
    return memory;
}

} // namespace

void PlayerPrefs::SetStore(PreferencesStore* store) { installed.store(store); }

void PlayerPrefs::Uninstall(PreferencesStore* store) {
    // Clears the pointer only if it still holds this store, so an old store going away leaves a
    // newer one installed.
    installed.compare_exchange_strong(store, nullptr);
}

PreferencesStore& PlayerPrefs::Store() {
    PreferencesStore* store = installed.load();
    return store ? *store : fallback();
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    return Store().GetInt(key, defaultValue);
}
float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}
std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}
void PlayerPrefs::SetInt(std::string_view key, int32_t value) { Store().SetInt(key, value); }
void PlayerPrefs::SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void PlayerPrefs::SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
bool PlayerPrefs::HasKey(std::string_view key) { return Store().HasKey(key); }
void PlayerPrefs::Save() { Store().Flush(); }

} // namespace engine
