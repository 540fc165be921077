// game/persistence/game_data.h — the one saved record of settings and progress.
// Exactly one live record per process sits in `GameData::data`; it is written as compact JSON
// under the key "GAME_DATA" of the stored settings and handed to the platform facade as the
// cloud copy. The twelve fields below, in this order, are the whole save format; reading starts
// from the constructor's defaults, takes every known key present and ignores the rest.
// Load paths: LoadData → (facade cloud load | LoadLocalData); CloudDataLoaded for cloud text.
// Read TextLang / VoiceLang for the language in effect. Main thread only.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace kelvane {

class GameData {
public:
    // --- the saved fields, in save order ---
    int maxFloorsCompleted = 0;
    int attemptsCount = 0;
    std::array<bool, 4> documentsFound{false, false, false, false};
    float sensitivity = 2.0f;
    bool soundEnabled = true;
    int textLang = -1;   // 0..3, or -1 for automatic
    int voiceLang = -1;  // 0..3, or -1 for automatic
    int textureQuality = 1;
    bool fxaaEnabled = true;
    bool aoEnabled = false;
    bool autoAo = true;
    std::string prevGameVersion;

    // --- process-wide state ---
    static std::unique_ptr<GameData> data;  // the live record; empty until a load path ran
    static bool dataLoaded;                 // set by every path that puts a record into `data`

    // Text language id in effect: 1 before any record; the facade's automatic choice for -1.
    static int TextLang();
    // Voice language id: an explicit choice, else the text language when it is 0 or 1, else 1.
    static int VoiceLang();

    static void LoadData();
    static bool LoadLocalData();
    static void CloudDataLoaded(const std::string& dataStr);
    static void SaveData();
    // Stores `value` in the live record's `field`. False, and nothing done, when there is no live
    // record or it already holds the value: the settings handlers then neither mark nor save.
    template <typename T, typename V> static bool Store(T GameData::*field, V value) {
        GameData* d = data.get();
        if (!d || d->*field == T(value)) return false;
        d->*field = T(value);
        return true;
    }
    static void CreateBlankSave();

    // The compact JSON text of a record (the save format).
    std::string ToJson() const;
    // A record from saved text; nullopt when the text is empty or not a JSON object.
    static std::optional<GameData> FromJson(const std::string& text);

    // Forgets the live record (a fresh process, for tests).
    static void ResetStatics();

    static constexpr const char* kStoreKey = "GAME_DATA";
    static constexpr float kDefaultSensitivity = 2.0f;
    // Stored sensitivities outside this range read as the default.
    static constexpr float kMinSensitivity = 0.01f;
    static constexpr float kMaxSensitivity = 100.0f;
};

}  // namespace kelvane
