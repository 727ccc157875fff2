// The preferences store in the browser: the page's localStorage, one item per key, each
// value written as "<type>:<text>" ("i:3", "f:0.5", "s:text"). localStorage writes are
// kept by the browser as soon as setItem returns, so every write is durable at once. A
// store made without a path keeps its values in the page's memory only. Values are held
// on the JavaScript side under the store's address, so the native store's header serves.
//
// A stored value that cannot be read (unknown type, a number that does not parse) reads
// as the default, as a value of another type does on the desktop.
//
// The page has one thread and setItem returns once the value is kept, so there is no
// writer thread here, and a batch needs nothing: no kill can fall between the writes of
// one event handler and leave the page to run on.
#include "platform/services/PreferencesStore.h"

#include <emscripten.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/services/Log.h"

namespace {

// clang-format off
EM_JS(int, zs_prefs_open, (const void* store, const char* prefix, int persistent), {
    var stores = Module.zsPrefStores || (Module.zsPrefStores = {});
    var storage = null;
    if (persistent) {
        try { storage = window.localStorage; storage.getItem("zs-probe"); } catch (e) { storage = null; }
    }
    stores[store] = { prefix: UTF8ToString(prefix), storage: storage, memory: new Map() };
    return persistent && !storage ? 0 : 1;
});
EM_JS(void, zs_prefs_close, (const void* store), {
    if (Module.zsPrefStores) delete Module.zsPrefStores[store];
});
EM_JS(int, zs_prefs_is_open, (const void* store), {
    return Module.zsPrefStores && Module.zsPrefStores[store] ? 1 : 0;
});
// Returns a malloc'd copy of the item's text, or 0 when absent.
EM_JS(char*, zs_prefs_get, (const void* store, const char* key), {
    var s = Module.zsPrefStores && Module.zsPrefStores[store];
    if (!s) return 0;
    var k = UTF8ToString(key);
    var v = s.storage ? s.storage.getItem(s.prefix + k) : (s.memory.has(k) ? s.memory.get(k) : null);
    if (v === null || v === undefined) return 0;
    var n = lengthBytesUTF8(v) + 1;
    var p = _malloc(n);
    stringToUTF8(v, p, n);
    return p;
});
// 1 when stored, 0 when the browser refused (full, or storage switched off).
EM_JS(int, zs_prefs_set, (const void* store, const char* key, const char* value), {
    var s = Module.zsPrefStores && Module.zsPrefStores[store];
    if (!s) return 0;
    var k = UTF8ToString(key);
    var v = UTF8ToString(value);
    if (!s.storage) { s.memory.set(k, v); return 1; }
    try { s.storage.setItem(s.prefix + k, v); return 1; } catch (e) { return 0; }
});
// The store's keys, one a line, malloc'd.
EM_JS(char*, zs_prefs_keys, (const void* store), {
    var s = Module.zsPrefStores && Module.zsPrefStores[store];
    var keys = [];
    if (s && s.storage) {
        for (var i = 0; i < s.storage.length; ++i) {
            var k = s.storage.key(i);
            if (k !== null && k.startsWith(s.prefix)) keys.push(k.substring(s.prefix.length));
        }
    } else if (s) {
        s.memory.forEach(function(v, k) { keys.push(k); });
    }
    var text = keys.join("\n");
    var n = lengthBytesUTF8(text) + 1;
    var p = _malloc(n);
    stringToUTF8(text, p, n);
    return p;
});
// clang-format on

struct Raw {
    bool found = false;
    char type = 0;
    std::string text;
};

Raw read(const void* store, std::string_view key) {
    Raw r;
    char* p = zs_prefs_get(store, std::string(key).c_str());
    if (!p) return r;
    std::string v(p);
    std::free(p);
    r.found = true;
    if (v.size() >= 2 && v[1] == ':') {
        r.type = v[0];
        r.text = v.substr(2);
    }
    return r;
}

} // namespace

namespace engine {

PreferencesStore::PreferencesStore() { zs_prefs_open(this, "", 0); }

PreferencesStore::PreferencesStore(const std::string& path) : path_(path) {
    if (!zs_prefs_open(this, (path + ":").c_str(), 1)) {
        Log::Error("The browser keeps no saved data for this page (storage is switched off); progress lasts until "
                   "the page is closed");
        zs_prefs_close(this);
        zs_prefs_open(this, "", 0);
    }
}

PreferencesStore::~PreferencesStore() { zs_prefs_close(this); }

void PreferencesStore::WriterDeleter::operator()(PreferencesWriter*) const {}

PreferencesStore::Batch::Batch(PreferencesStore& store) : store_(store) { store_.beginBatch(); }
PreferencesStore::Batch::~Batch() { store_.endBatch(); }
// Each write is kept as it is made; a batch only counts itself.
void PreferencesStore::beginBatch() { ++batchDepth_; }
void PreferencesStore::endBatch() {
    if (batchDepth_ > 0) --batchDepth_;
}

int32_t PreferencesStore::GetInt(std::string_view key, int32_t defaultValue) const {
    Raw r = read(this, key);
    if (r.type != 'i') return defaultValue;
    int32_t v = 0;
    auto [end, ec] = std::from_chars(r.text.data(), r.text.data() + r.text.size(), v);
    return ec == std::errc{} && end == r.text.data() + r.text.size() ? v : defaultValue;
}

float PreferencesStore::GetFloat(std::string_view key, float defaultValue) const {
    Raw r = read(this, key);
    if (r.type != 'f' || r.text.empty()) return defaultValue;
    char* end = nullptr;
    float v = std::strtof(r.text.c_str(), &end);
    return end == r.text.c_str() + r.text.size() ? v : defaultValue;
}

std::string PreferencesStore::GetString(std::string_view key, std::string_view defaultValue) const {
    Raw r = read(this, key);
    return r.type == 's' ? r.text : std::string(defaultValue);
}

bool PreferencesStore::write(std::string_view key, ValueType type, int64_t number, std::string_view text) {
    std::string value;
    if (type == ValueType::Int) value = "i:" + std::to_string(number);
    else if (type == ValueType::Float) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(std::bit_cast<float>(static_cast<uint32_t>(number))));
        value = std::string("f:") + buf;
    } else value = "s:" + std::string(text);
    if (!IsOpen()) {
        reportError("The preference \"" + std::string(key) + "\" was not stored: the preferences are closed.");
        return false;
    }
    if (zs_prefs_set(this, std::string(key).c_str(), value.c_str())) return true;
    reportError("The preference \"" + std::string(key) + "\" could not be stored (the browser refused it; its storage may be full).");
    return false;
}

bool PreferencesStore::SetInt(std::string_view key, int32_t value) { return write(key, ValueType::Int, value, {}); }
bool PreferencesStore::SetFloat(std::string_view key, float value) {
    return write(key, ValueType::Float, std::bit_cast<uint32_t>(value), {});
}
bool PreferencesStore::SetString(std::string_view key, std::string_view value) {
    return write(key, ValueType::String, 0, value);
}

bool PreferencesStore::HasKey(std::string_view key) const { return read(this, key).found; }

std::vector<std::string> PreferencesStore::Keys() const {
    std::vector<std::string> keys;
    char* p = zs_prefs_keys(this);
    std::string all(p ? p : "");
    std::free(p);
    size_t at = 0;
    while (at < all.size()) {
        size_t nl = all.find('\n', at);
        if (nl == std::string::npos) nl = all.size();
        keys.push_back(all.substr(at, nl - at));
        at = nl + 1;
    }
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Every write is in the browser's storage already.
bool PreferencesStore::Flush() { return true; }
// Afterwards reads give defaults and writes are refused, as on the desktop.
void PreferencesStore::Close() { zs_prefs_close(this); }
bool PreferencesStore::IsOpen() const { return zs_prefs_is_open(this) != 0; }

void PreferencesStore::reportError(const std::string& what) const { Log::Error(what); }

} // namespace engine
