#pragma once
// What the backup tests share: a store's whole content to compare before and after, and a
// backup file changed and signed again, as a careful forger (or a newer game) would make it.
#include <bit>
#include <cstdint>
#include <limits>
#include <map>
#include <string>

#include "platform/services/Json.h"
#include "platform/services/PreferencesStore.h"
#include "ui/ProgressBackup.h"

namespace backup_testing {

// Every key with its value in each typed reading, so any change shows.
inline std::map<std::string, std::string> Snapshot(const engine::PreferencesStore& store) {
    std::map<std::string, std::string> all;
    for (const std::string& key : store.Keys()) {
        const int32_t i = store.GetInt(key, std::numeric_limits<int32_t>::min());
        const uint32_t f = std::bit_cast<uint32_t>(store.GetFloat(key, -1.5f));
        all[key] = std::to_string(i) + "|" + std::to_string(f) + "|" + store.GetString(key, "(none)");
    }
    return all;
}

// The backup `text` with `edit` applied to its document, and its checksum made right again.
template <class Edit>
std::string Resigned(const std::string& text, Edit edit) {
    engine::Json doc;
    if (!engine::ParseJson(text, doc)) return {};
    edit(doc);
    doc.erase("checksum");
    const std::string sum = ProgressBackup::Checksum(engine::DumpJson(doc));
    doc["checksum"] = sum;
    return engine::DumpJson(doc, 2);
}

} // namespace backup_testing
