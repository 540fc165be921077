// game/localisation/text_translator.h — a fixed UI text shown in the current text language.
// `langStrs` (one label per language id, set with the scene) is written into `txt` followed by
// the tail `additionalText`; a shorter list falls back to its last entry. It registers with the
// platform facade when first enabled (and leaves when destroyed), so RefreshLang re-translates
// every live text at once. ForceText shows raw text until the next UpdateText.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "game/persistence/translatable.h"

namespace ostrel {
class Text;
}

namespace kelvane {

class TextTranslator : public Translatable {
public:
    ostrel::Ref<ostrel::Text> txt;
    std::vector<std::string> langStrs;

    void OnEnable() override;
    void OnDestroy() override;

    void UpdateText();
    void Retranslate() override { UpdateText(); }
    void AddAdditionalText(const std::string& str);
    void ForceText(const std::string& str);
    void SetAdditionalText(const std::string& str) { additionalText = str; }

private:
    std::string additionalText;
    bool registered_ = false;
};

}  // namespace kelvane
