// game/scenes/menu_panels.h — the small components of the main menu scene: the falling
// background camera (Menu_Camera), the documents reader (DocumentReader), the credits text
// (CreditsLoader), the data-wipe confirmation (DataRemovalPanel) and the spinning loading icon
// (LoadingIcon). Each reads the saved record, the platform kind and the language tables; none
// writes anything (the wipe's confirm button calls the main menu's ResetProgress).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace ostrel {
class Button;
class ScrollRect;
class Text;
}  // namespace ostrel

namespace kelvane {

class AutoExpandText;

// Menu texts are sized in points of a 960×540 layout; the menu canvas is 1920×1080.
inline constexpr float kMenuPointScale = 2.0f;

// Falls down the shaft, spinning and swaying; jumps back up by whole floors so the fall never ends.
class Menu_Camera : public ostrel::Component {
public:
    std::vector<ostrel::Ref<ostrel::Transform>> staircases;
    float fallSpeed = 5.0f;
    float rotationSpeed = 10.0f;
    float pendulumAmplitude = 5.0f;
    float pendulumSpeed = 1.0f;

    void Update() override;
    float spin() const { return constantZAngle; }

private:
    int highestIndex = 1;
    int teleportIndex = 2;
    float constantZAngle = 0.0f;
};

// One document: its text file (a path under assets/) for each language id.
struct Document {
    std::array<std::string, 4> langFiles;
};

// The text of a document file in a language, or "" when the file is missing.
std::string ReadDocumentText(const Document& doc, int langId);
// The document's name: the first line of its file ("" when missing).
std::string DocumentTitle(const Document& doc, int langId);

class DocumentReader : public ostrel::Component {
public:
    ostrel::Ref<AutoExpandText> txt;
    std::vector<Document> documents;
    std::vector<ostrel::Ref<ostrel::GameObject>> documentSelectors;
    ostrel::Ref<ostrel::ScrollRect> scrollRect;
    float pcTextSize = 15.0f;
    float mobileTextSize = 20.0f;

    void OnEnable() override;
    void SetDocumentId(int docId);
    int activeDocId() const { return activeDocId_; }

private:
    void RefreshDocument();
    int activeDocId_ = 0;
};

// The credits: one text file holding the four language versions separated by "&". Its line
// ends are dropped; "<br>" marks where a line breaks.
class CreditsLoader : public ostrel::Component {
public:
    std::string creditsData = "Credits/credits.txt";  // under assets/
    ostrel::Ref<ostrel::Text> txt;

    void Awake() override;
    void OnEnable() override;
};

// The credits text for a language: line breaks removed, split at "&", part `langId`.
std::string CreditsPart(const std::string& fileText, int langId);

// The wipe confirmation: the confirm button stays locked for three seconds after opening,
// counting 3, 2, 1 in its caption's place; closing the panel stops the count.
class DataRemovalPanel : public ostrel::Component {
public:
    ostrel::Ref<ostrel::Button> confirmRemovalBtn;
    ostrel::Ref<ostrel::GameObject> btnLabel;
    ostrel::Ref<ostrel::Text> timerLabel;

    void OnEnable() override;
    void OnDisable() override;
    bool counting() const { return bool(countdownRoutine); }

private:
    ostrel::Routine CountdownRoutine();
    void ShowReady();
    ostrel::RoutineHandle countdownRoutine;
};

// Spins about its forward axis in unscaled time (keeps turning while the game is paused).
class LoadingIcon : public ostrel::Component {
public:
    float rotSpeed = 1.0f;
    void Update() override;
};

}  // namespace kelvane
