// game/localisation/text_translator.cpp
#include "game/localisation/text_translator.h"

#include "engine/ui/text.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"

namespace kelvane {

// Keeps one label in step with the text language: registration lets the facade call Retranslate,
// which rebuilds the text from the label and the tail.
void TextTranslator::OnEnable() {
    // Registered once, when first enabled; the facade translates at once if it has started.
    if (registered_) return;
    // The flag is set only when a facade exists, so a later enable can try again.
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) {
        registered_ = true;
        sdk->AddToTranslateQueue(this);
    }
}

void TextTranslator::OnDestroy() {
    if (!registered_) return;
    if (BrevoltGamesSDK* sdk = BrevoltGamesSDK::Instance.get()) sdk->RemoveFromTranslateQueue(this);
}

void TextTranslator::UpdateText() {
    if (!txt || langStrs.empty()) return;
    int lang = GameData::TextLang();
    // With two labels, id 3 shows the second one, as does a negative id.
    const std::string& label = lang >= 0 && size_t(lang) < langStrs.size() ? langStrs[size_t(lang)] : langStrs.back();
    txt->text = label + additionalText;
}

void TextTranslator::AddAdditionalText(const std::string& str) {
    // Replaces the previous tail; calls do not accumulate.
    additionalText = str;
    UpdateText();
}

void TextTranslator::ForceText(const std::string& str) {
    if (txt) txt->text = str;
}

}  // namespace kelvane
