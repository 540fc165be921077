// engine/platform/player_prefs.cpp — the key-value API over one engine's settings store.
#include "engine/platform/player_prefs.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

#include "engine/core/engine.h"
#include "engine/platform/data_dir.h"
#include "engine/platform/prefs_store.h"

namespace ostrel {

namespace {

using detail::PrefsStore;
using json = nlohmann::json;

// A float kept as the shortest decimal that reads back as the same float (0.1f stays 0.1).
double FloatForStorage(float v) {
    // JSON has no NaN or infinity; they would be written as null, which the store ignores at load.
    if (!std::isfinite(v)) return 0.0;
    char buf[32];
    // Widening 0.1f directly would store 0.10000000149011612; going through the text "0.1" gives
    // the double 0.1.
    auto res = std::to_chars(buf, buf + sizeof buf, v);
    double d = 0;
    std::from_chars(buf, res.ptr, d);
    return d;
}

// The store of one engine: flushes changes at the end of each frame and when the engine ends.
// Ordered early, so it is destroyed late: other modules may still store settings while they
// shut down.
class PrefsModule final : public EngineModule {
public:
    PrefsModule() : store(CurrentDataDir()) {}
    ~PrefsModule() override { store.FlushAtExit(); }
    int order() const override { return -900000; }
    void EndFrame(double) override { store.FlushIfDirty(); }
    PrefsStore store;
};

struct Access {
    PrefsStore& store;
    bool writeThrough;  // no engine: no frame end to flush at
};

// Picks the store for this call. With an engine, its module is created on first use and flushes at
// frame end; without one, a single store in the default folder serves until the process exits, and
// each change is flushed at once.
Access Store() {
    if (Engine::exists()) return {Engine::current().GetOrAddModule<PrefsModule>().store, false};
    static std::unique_ptr<PrefsStore> detached;
    if (!detached) detached = std::make_unique<PrefsStore>(DefaultDataDir());
    return {*detached, true};
}

void Set(const std::string& key, json value) {
    Access a = Store();
    json& values = a.store.values();
    auto it = values.find(key);
    // Numbers compare equal across JSON types, so the type is checked too: otherwise SetFloat(1)
    // over a stored integer 1 would leave the integer in place.
    if (it != values.end() && *it == value && it->type() == value.type()) return;
    values[key] = std::move(value);
    a.store.Changed();
    if (a.writeThrough) a.store.FlushIfDirty();
}

// The pointer refers into the store's own values and holds only until they are next changed; the
// getters copy from it at once.
const json* Find(const std::string& key) {
    json& values = Store().store.values();
    auto it = values.find(key);
    return it == values.end() ? nullptr : &*it;
}

}  // namespace

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const json* v = Find(key);
    return v && v->is_string() ? v->get<std::string>() : defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Set(key, value); }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const json* v = Find(key);
    // A stored 2.5 gives the default here and is not rounded, while GetFloat accepts integers as
    // well.
    if (!v || !v->is_number_integer()) return defaultValue;
    // The JSON parser keeps non-negative integers as unsigned, while SetInt stores signed ones, so
    // both forms occur. Values out of range are clamped: 3000000000 reads as 2147483647.
    if (v->is_number_unsigned()) {
        auto u = v->get<uint64_t>();
        return u > uint64_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(u);
    }
    auto i = v->get<int64_t>();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(i);
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Set(key, int64_t(value)); }

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const json* v = Find(key);
    return v && v->is_number() ? v->get<float>() : defaultValue;
}

void PlayerPrefs::SetFloat(const std::string& key, float value) { Set(key, FloatForStorage(value)); }

bool PlayerPrefs::HasKey(const std::string& key) { return Find(key) != nullptr; }

void PlayerPrefs::DeleteKey(const std::string& key) {
    Access a = Store();
    // Deleting an absent key changes nothing, so the store is not marked changed and no flush
    // follows.
    if (a.store.values().erase(key) == 0) return;
    a.store.Changed();
    if (a.writeThrough) a.store.FlushIfDirty();
}

void PlayerPrefs::DeleteAll() {
    Access a = Store();
    if (a.store.values().empty()) return;
    // Assigning an empty object, not null, keeps the values a JSON object, as the loader requires
    // of the file.
    a.store.values() = json::object();
    a.store.Changed();
    if (a.writeThrough) a.store.FlushIfDirty();
}

// Goes straight to the store without waiting for the frame end; the store loads first if needed
// and skips the write when the text matches the current file.
bool PlayerPrefs::Save() { return Store().store.Save(); }

std::string PlayerPrefs::filePath() { return Store().store.path().string(); }

std::string PlayerPrefs::storageProblem() { return Store().store.problem(); }

PrefsLoadProblem PlayerPrefs::loadProblem() { return Store().store.problemKind(); }

}  // namespace ostrel
