// Fuzz target: the saved record's text. A record that reads must write back to a text that
// reads as the same record, with every field inside its range.
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "game/persistence/game_data.h"

using kelvane::GameData;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string text(reinterpret_cast<const char*>(data), size);
    auto record = GameData::FromJson(text);
    if (!record) return 0;
    if (record->textLang < -1 || record->textLang > 3 || record->voiceLang < -1 || record->voiceLang > 3)
        fuzz::Fail("language outside -1..3");
    if (!(record->sensitivity >= GameData::kMinSensitivity && record->sensitivity <= GameData::kMaxSensitivity))
        fuzz::Fail("sensitivity outside its range");
    if (record->textureQuality != 0 && record->textureQuality != 1) fuzz::Fail("texture quality not 0 or 1");
    const std::string written = record->ToJson();
    auto again = GameData::FromJson(written);
    if (!again) fuzz::Fail("a written record does not read back");
    if (again->ToJson() != written) fuzz::Fail("the round trip changed the record");
    return 0;
}
