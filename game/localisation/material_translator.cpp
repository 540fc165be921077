// game/localisation/material_translator.cpp
#include "game/localisation/material_translator.h"

#include "engine/render/material.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"

namespace kelvane {

// Registers once with the platform facade, which calls back through Retranslate to set the
// texture; if no facade exists yet, the next enable tries again.
void MaterialTranslator::OnEnable() {
    if (registered_) return;
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) {
        registered_ = true;
        sdk->AddToTranslateMatQueue(this);
    }
}

void MaterialTranslator::OnDestroy() {
    if (!registered_) return;
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->RemoveFromTranslateMatQueue(this);
}

void MaterialTranslator::UpdateMaterial() {
    if (!mat || langTexs.empty()) return;
    int lang = GameData::TextLang();
    // With two textures, language 3 gets the second one, and so does a negative id.
    mat->SetMainTexture(lang >= 0 && size_t(lang) < langTexs.size() ? langTexs[size_t(lang)] : langTexs.back());
}

}  // namespace kelvane
