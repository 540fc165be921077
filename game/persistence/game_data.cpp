// game/persistence/game_data.cpp — save format and load paths of the record.
#include "game/persistence/game_data.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/application.h"
#include "engine/platform/player_prefs.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/menu_notices.h"

namespace kelvane {

using ostrel::Debug;
using ordered_json = nlohmann::ordered_json;

std::unique_ptr<GameData> GameData::data;
bool GameData::dataLoaded = false;

void GameData::ResetStatics() {
    data.reset();
    dataLoaded = false;
}

int GameData::TextLang() {
    if (!data) return 1;
    if (data->textLang == -1) return BrevoltGamesSDK::AutoLangId;
    return data->textLang;
}

int GameData::VoiceLang() {
    if (!data) return 1;
    if (data->voiceLang != -1) return data->voiceLang;
    int text = TextLang();
    return text == 0 || text == 1 ? text : 1;
}

namespace {
// The shortest decimal that reads back as the same float, as a double for the writer, so 0.1f
// is written "0.1" rather than its widened 0.10000000149011612.
double ShortestFloat(float f) {
    if (!std::isfinite(f)) return GameData::kDefaultSensitivity;
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf), f);
    *res.ptr = 0;
    return std::strtod(buf, nullptr);
}

// Characters, not bytes, of UTF-8 text: every byte but the continuation bytes starts one.
size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return n;
}

bool ReadInt(const ordered_json& j, const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (it->is_number_unsigned()) {
        // Read as unsigned: a huge value must not wrap round to a small negative one.
        const unsigned long long v = it->get<unsigned long long>();
        if (v > static_cast<unsigned long long>(INT32_MAX)) return false;
        out = int(v);
        return true;
    }
    if (it->is_number_integer()) {
        long long v = it->get<long long>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = int(v);
        return true;
    }
    if (it->is_number_float()) {
        double d = it->get<double>();
        if (!std::isfinite(d) || d < INT32_MIN || d > INT32_MAX) return false;
        out = int(d);
        return true;
    }
    return false;
}
void ReadBool(const ordered_json& j, const char* key, bool& out) {
    auto it = j.find(key);
    if (it != j.end() && it->is_boolean()) out = it->get<bool>();
}
}  // namespace

std::string GameData::ToJson() const {
    ordered_json j;
    j["maxFloorsCompleted"] = maxFloorsCompleted;
    j["attemptsCount"] = attemptsCount;
    j["documentsFound"] = ordered_json::array();
    for (bool b : documentsFound) j["documentsFound"].push_back(b);
    j["sensitivity"] = ShortestFloat(sensitivity);
    j["soundEnabled"] = soundEnabled;
    j["textLang"] = textLang;
    j["voiceLang"] = voiceLang;
    j["textureQuality"] = textureQuality;
    j["fxaaEnabled"] = fxaaEnabled;
    j["aoEnabled"] = aoEnabled;
    j["autoAo"] = autoAo;
    j["prevGameVersion"] = prevGameVersion;
    return j.dump();
}

std::optional<GameData> GameData::FromJson(const std::string& text) {
    ordered_json j = ordered_json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded() || !j.is_object()) return std::nullopt;
    GameData r;
    // A field of the wrong kind keeps its default: one odd value must not cost the player the
    // rest of the record.
    ReadInt(j, "maxFloorsCompleted", r.maxFloorsCompleted);
    ReadInt(j, "attemptsCount", r.attemptsCount);
    if (auto it = j.find("documentsFound"); it != j.end() && it->is_array()) {
        // Another length is padded with false or cut to the game's four documents.
        for (size_t i = 0; i < r.documentsFound.size(); ++i)
            r.documentsFound[i] = i < it->size() && (*it)[i].is_boolean() && (*it)[i].get<bool>();
    }
    if (auto it = j.find("sensitivity"); it != j.end() && it->is_number()) {
        double s = it->get<double>();
        // A value the camera cannot turn with (or that is no longer the same float once written
        // back) keeps the default.
        r.sensitivity = std::isfinite(s) && s >= kMinSensitivity && s <= kMaxSensitivity ? float(s)
                                                                                         : kDefaultSensitivity;
    }
    ReadBool(j, "soundEnabled", r.soundEnabled);
    // A language outside -1..3 would index past the language tables: it reads as automatic.
    if (ReadInt(j, "textLang", r.textLang) && (r.textLang < -1 || r.textLang > 3)) r.textLang = -1;
    if (ReadInt(j, "voiceLang", r.voiceLang) && (r.voiceLang < -1 || r.voiceLang > 3)) r.voiceLang = -1;
    // Only the two quality levels exist: anything else keeps the default.
    if (int q = r.textureQuality; ReadInt(j, "textureQuality", q) && (q == 0 || q == 1)) r.textureQuality = q;
    ReadBool(j, "fxaaEnabled", r.fxaaEnabled);
    ReadBool(j, "aoEnabled", r.aoEnabled);
    ReadBool(j, "autoAo", r.autoAo);
    if (auto it = j.find("prevGameVersion"); it != j.end() && it->is_string())
        r.prevGameVersion = it->get<std::string>();
    return r;
}

static void NotifyMainMenu() { menu_notices::Send("DataLoaded", true); }

void GameData::LoadData() {
    if (BrevoltGamesSDK::LoadData()) return;
    LoadLocalData();
}

bool GameData::LoadLocalData() {
    bool result = false;
    if (ostrel::PlayerPrefs::HasKey(kStoreKey)) {
        std::optional<GameData> read = FromJson(ostrel::PlayerPrefs::GetString(kStoreKey));
        if (read) {
            data = std::make_unique<GameData>(std::move(*read));
            Debug::Log("[Save] Local save loaded");
            result = true;
        } else {
            Debug::Log("[Save] Corrupt local data → Blank file created");
            data = std::make_unique<GameData>();
            SaveData();
        }
        dataLoaded = true;
    } else {
        CreateBlankSave();
        Debug::Log("[Save] No local save → Blank file created");
    }
    NotifyMainMenu();
    return result;
}

void GameData::CloudDataLoaded(const std::string& dataStr) {
    if (Utf8Length(dataStr) > 3) {
        std::optional<GameData> read = FromJson(dataStr);
        if (read) {
            data = std::make_unique<GameData>(std::move(*read));
            Debug::Log("[Save] Cloud save loaded");
            dataLoaded = true;
            NotifyMainMenu();
            return;
        }
        Debug::Log("[Save] Corrupt cloud data → Fallback to local");
    } else {
        Debug::Log("[Save] Empty cloud save → Fallback to local");
    }
    if (LoadLocalData()) SaveData();
}

void GameData::SaveData() {
    if (!data) return;
    std::string text = data->ToJson();
    ostrel::PlayerPrefs::SetString(kStoreKey, text);
    Debug::Log("[Save] Local save written");
    BrevoltGamesSDK::SaveData(text);
}

void GameData::CreateBlankSave() {
    data = std::make_unique<GameData>();
    data->prevGameVersion = ostrel::Application::version();
    dataLoaded = true;
    SaveData();
}

}  // namespace kelvane
