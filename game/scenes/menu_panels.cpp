// game/scenes/menu_panels.cpp — falling camera, documents reader, credits, wipe countdown, icon.
#include "game/scenes/menu_panels.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/text.h"
#include "game/localisation/auto_expand_text.h"
#include "game/localisation/global_lang_data.h"
#include "game/persistence/brevolt_games_sdk.h"
#include "game/persistence/game_data.h"

namespace kelvane {

using namespace ostrel;

// --- Menu_Camera ---

void Menu_Camera::Update() {
    // The height is worked out in a local copy and written back once at the end, so the fall and a
    // possible jump upwards land in the same frame.
    Transform& t = transform();
    const float dt = Time::deltaTime();
    Vec3 pos = t.position();
    pos.y -= fallSpeed * dt;
    constantZAngle += rotationSpeed * dt;
    const float s = std::sin(Time::time() * pendulumSpeed);
    // A pitch of 90 points the camera down the shaft. The same sine term is added to the pitch and
    // taken from the roll, so with the default amplitude of 5 both swing by up to 5 degrees around
    // the steady spin.
    t.SetLocalEulerAngles({90 + pendulumAmplitude * s, 0, constantZAngle - 90 - pendulumAmplitude * s});
    const int n = int(staircases.size());
    // With the default indices 1 and 2 this needs at least three staircases, both entries set;
    // otherwise the camera keeps falling without a jump.
    if (teleportIndex < n && highestIndex < n && staircases[size_t(teleportIndex)] &&
        staircases[size_t(highestIndex)]) {
        const float lowY = staircases[size_t(teleportIndex)]->position().y;
        const float highY = staircases[size_t(highestIndex)]->position().y;
        // Adding the floor distance, not setting the height to highY, keeps the overshoot. With
        // lowY -10 and highY -5, a camera at -10.2 moves to -5.2, so the view doesn't hitch.
        if (pos.y <= lowY) pos.y += highY - lowY;
    }
    t.SetPosition(pos);
}

// --- documents ---

std::string ReadDocumentText(const Document& doc, int langId) {
    // Four language files exist per document, so ids outside 0 to 3 are turned away before they
    // index the array.
    if (langId < 0 || langId > 3 || doc.langFiles[size_t(langId)].empty()) return {};
    auto text = Resources::LoadText(doc.langFiles[size_t(langId)]);
    if (!text) return {};
    // Windows line ends read as plain line breaks.
    text->erase(std::remove(text->begin(), text->end(), '\r'), text->end());
    return *text;
}

std::string DocumentTitle(const Document& doc, int langId) {
    std::string text = ReadDocumentText(doc, langId);
    // Without a line break find gives npos, and substr then returns the whole text.
    return text.substr(0, text.find('\n'));
}

// Opens on the lowest-numbered document already found, or on document 0 when there is no record or
// nothing is found. SetDocumentId returns early if that id is already active, so the separate
// refresh is what reloads the text for the current language.
void DocumentReader::OnEnable() {
    int first = 0;
    if (GameData* d = GameData::data.get()) {
        for (size_t i = 0; i < d->documentsFound.size(); ++i) {
            if (d->documentsFound[i]) {
                first = int(i);
                break;
            }
        }
    }
    SetDocumentId(first);
    RefreshDocument();
}

void DocumentReader::SetDocumentId(int docId) {
    if (docId == activeDocId_) return;
    if (docId < 0 || size_t(docId) >= documents.size()) return;
    // The old selector is switched off before activeDocId_ is overwritten, since that id is the
    // only note of which one was on. The selector list may be shorter than the document list.
    if (size_t(activeDocId_) < documentSelectors.size() && documentSelectors[size_t(activeDocId_)])
        documentSelectors[size_t(activeDocId_)]->SetActive(false);
    activeDocId_ = docId;
    if (size_t(activeDocId_) < documentSelectors.size() && documentSelectors[size_t(activeDocId_)])
        documentSelectors[size_t(activeDocId_)]->SetActive(true);
    RefreshDocument();
}

void DocumentReader::RefreshDocument() {
    if (size_t(activeDocId_) >= documents.size()) return;
    const float size = (BrevoltGamesSDK::IsMobile ? mobileTextSize : pcTextSize) * kMenuPointScale;
    if (txt) txt->UpdateText(ReadDocumentText(documents[size_t(activeDocId_)], GameData::TextLang()), size);
    // The scroll position is relative to the content's height, so the new text is laid out before
    // the view is sent back to its start.
    Canvas::ForceUpdateCanvases();
    if (scrollRect) {
        scrollRect->StopMovement();
        scrollRect->SetVerticalNormalizedPosition(1.0f);
    }
}

// --- credits ---

std::string CreditsPart(const std::string& fileText, int langId) {
    std::string flat;
    flat.reserve(fileText.size());
    for (size_t i = 0; i < fileText.size(); ++i) {
        // A "\r\n" pair is dropped as a whole and a lone '\n' by the check below; a lone '\r'
        // stays in the text.
        if (fileText[i] == '\r' && i + 1 < fileText.size() && fileText[i + 1] == '\n') {
            ++i;
            continue;
        }
        if (fileText[i] == '\n') continue;
        flat += fileText[i];
    }
    int part = 0;
    size_t begin = 0;
    for (size_t i = 0; i <= flat.size(); ++i) {
        // The end of the text closes the last part, which has no "&" after it. For "a&b&c" and
        // langId 1, the first "&" sets begin to 2 and the second, at 3, returns "b". An id beyond
        // the last part gives "".
        if (i == flat.size() || flat[i] == '&') {
            if (part == langId) return flat.substr(begin, i - begin);
            ++part;
            begin = i + 1;
        }
    }
    return {};
}

void CreditsLoader::Awake() {
    if (!txt) txt = GetComponent<Text>();
}

void CreditsLoader::OnEnable() {
    if (!txt) return;
    const int lang = GameData::TextLang();
    auto text = Resources::LoadText(creditsData);
    // The file's own line-break mark survives the removal of its line ends.
    std::string part = CreditsPart(text.value_or(""), lang);
    // Each mark shrinks to one character, so searching on from at + 1 starts right behind the new
    // line break.
    for (size_t at = part.find("<br>"); at != std::string::npos; at = part.find("<br>", at + 1))
        part.replace(at, 4, "\n");
    txt->text = part;
    // The clamp keeps the table index valid even for a language id outside 0 to 3.
    txt->fontSize = GlobalLangData::CreditsFontSizes[size_t(std::clamp(lang, 0, 3))] * kMenuPointScale;
}

// --- data wipe ---

void DataRemovalPanel::OnEnable() {
    if (confirmRemovalBtn) confirmRemovalBtn->interactable = false;
    if (btnLabel) btnLabel->SetActive(false);
    if (timerLabel) timerLabel->gameObject().SetActive(true);
    countdownRoutine = StartRoutine(CountdownRoutine());
}

// Closing early stops the count and leaves the widgets in their ready state; the next OnEnable
// locks the button again and starts a fresh count from 3.
void DataRemovalPanel::OnDisable() {
    if (countdownRoutine) {
        StopRoutine(countdownRoutine);
        countdownRoutine = {};
    }
    ShowReady();
}

void DataRemovalPanel::ShowReady() {
    if (timerLabel) timerLabel->gameObject().SetActive(false);
    if (btnLabel) btnLabel->SetActive(true);
    if (confirmRemovalBtn) confirmRemovalBtn->interactable = true;
}

Routine DataRemovalPanel::CountdownRoutine() {
    for (int count = 3; count > 0; --count) {
        if (timerLabel) timerLabel->text = std::to_string(count);
        co_await Wait(1.0f);
    }
    ShowReady();
    // A cleared handle makes counting() false and tells OnDisable that nothing is left to stop.
    countdownRoutine = {};
}

// --- loading icon ---

void LoadingIcon::Update() { transform().Rotate({0, 0, rotSpeed * Time::unscaledDeltaTime()}); }

}  // namespace kelvane
