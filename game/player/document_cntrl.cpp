// game/player/document_cntrl.cpp
#include "game/player/document_cntrl.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/resources.h"
#include "game/audio/ambience_manager.h"
#include "game/audio/subtitle_cntrl.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/game_data.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Indexed by language id, so the order must match the ids used by docLangNames and
// GameData::TextLang.
constexpr const char* kLangCodes[4] = {"ru", "en", "es", "pt"};

// Replaces each occurrence of `what`. The search resumes behind the inserted text, so a
// replacement that itself contains `what` is not expanded again. `what` must not be empty: find
// would match at every position and the loop would not end.
std::string ReplaceAll(std::string text, const std::string& what, const std::string& with) {
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
    return text;
}

}  // namespace

void DocumentCntrl::Start() {
    // The id is checked before it is used as an index into documentsFound; a page left at the
    // default -1 only logs the warning and stays in the scene.
    if (!ValidId()) {
        Debug::LogWarning("Document '" + gameObject().name() + "' has docId " + std::to_string(docId) + " outside 0.." +
                          std::to_string(kDocumentCount - 1));
        return;
    }
    // Found in an earlier run: it is not here any more.
    if (GameData::dataLoaded && GameData::data && GameData::data->documentsFound[size_t(docId)]) Destroy(&gameObject());
}

void DocumentCntrl::Interact() {
    // A page that has been taken but not yet removed ignores a second call, which would otherwise
    // save, show the line and play the sound again.
    if (isDestroying() || gameObject().isDestroying()) return;
    if (ValidId() && GameData::dataLoaded && GameData::data) {
        GameData::data->documentsFound[size_t(docId)] = true;
        GameData::SaveData();
    }
    const int lang = GameData::TextLang();
    std::string name;
    // Clamping keeps a short list usable: with two names, language 3 gets the last one, index 1.
    // An empty list must be skipped, since its upper bound would be -1; the name then stays empty.
    if (!docLangNames.empty()) name = docLangNames[size_t(std::clamp(lang, 0, int(docLangNames.size()) - 1))];
    if (SubtitleCntrl* subs = SubtitleCntrl::Instance.get())
        subs->ShowSubtitle(ReplaceAll(GlobalLangData::Get(GlobalLangData::DocumentAddedTemplates, lang), "{DOC_NAME}",
                                      name),
                           3.0f, false, false);
    AmbienceManager* ambience = AmbienceManager::Instance.get();
    // Played on the ambience manager's effects source and not on the page, which is destroyed on
    // the next line.
    if (ambience && ambience->sfxAudio && pickupClip) ambience->sfxAudio->PlayOneShot(pickupClip);
    Destroy(&gameObject());
}

std::string DocumentFile(int docId, int langId) {
    // An id outside the table falls back to its nearest end, so -1 reads the "ru" file and 7 the
    // "pt" file.
    const int lang = std::clamp(langId, 0, 3);
    return "Documents/doc" + std::to_string(docId) + "_" + kLangCodes[lang] + ".txt";
}

Document Document::ForId(int docId) {
    Document d;
    for (int lang = 0; lang < 4; ++lang) d.langFiles[size_t(lang)] = DocumentFile(docId, lang);
    return d;
}

std::vector<std::string> DocumentLangNames(int docId) {
    std::vector<std::string> names;
    for (int lang = 0; lang < 4; ++lang) {
        std::string name;
        if (auto text = Resources::LoadText(DocumentFile(docId, lang))) {
            // Without a line break find gives npos, and substr then takes the whole text as the
            // name.
            name = text->substr(0, text->find('\n'));
            if (name.rfind("\xEF\xBB\xBF", 0) == 0) name.erase(0, 3);  // a byte-order mark
            while (!name.empty() && (name.back() == '\r' || name.back() == ' ')) name.pop_back();
        }
        // Also covers a file whose first line is blank, so page 0 is called "#1" and the list has
        // a name for each of the four languages.
        if (name.empty()) name = "#" + std::to_string(docId + 1);
        names.push_back(std::move(name));
    }
    return names;
}

}  // namespace kelvane
