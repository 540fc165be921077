// game/ui/storage_notice.cpp — the saved-progress notice.
#include "game/ui/storage_notice.h"

#include <algorithm>
#include <array>

#include "engine/ui/ui.h"
#include "game/persistence/game_data.h"
#include "game/ui/ui_theme.h"

namespace kelvane {

using namespace ostrel;

// Rows of kLines follow the order of the cases in the switch and columns follow the language
// numbers, so a new problem needs both a row and a case, and a new language needs a wider inner
// array and a higher clamp limit.
std::string StorageNotice::Line(PrefsLoadProblem problem, int lang) {
    static constexpr std::array<std::array<const char*, 4>, 3> kLines{{
        {"Сохранение было повреждено и восстановлено из резервной копии.",
         "Your saved progress was damaged and has been restored from the backup.",
         "Tu progreso guardado estaba dañado y se ha restaurado desde la copia de seguridad.",
         "O teu progresso guardado estava danificado e foi restaurado a partir da cópia de segurança."},
        {"Сохранение было повреждено, резервной копии нет. Повреждённый файл сохранён рядом.",
         "Your saved progress was damaged and there was no backup. The damaged file was kept.",
         "Tu progreso guardado estaba dañado y no había copia de seguridad. Se conservó el archivo dañado.",
         "O teu progresso guardado estava danificado e não havia cópia de segurança. O ficheiro danificado foi "
         "mantido."},
        {"Не удалось прочитать сохранение. Эта игра не будет сохранена, файл не тронут.",
         "Your saved progress could not be read. This session will not be saved; the file is untouched.",
         "No se pudo leer tu progreso guardado. Esta sesión no se guardará; el archivo no se ha tocado.",
         "Não foi possível ler o teu progresso guardado. Esta sessão não será guardada; o ficheiro não foi tocado."},
    }};
    // Keeps the column inside the table whatever the setting holds: -1 reads column 0 and 7 reads
    // column 3.
    const size_t l = size_t(std::clamp(lang, 0, 3));
    switch (problem) {
    case PrefsLoadProblem::RestoredFromBackup: return kLines[0][l];
    case PrefsLoadProblem::Lost: return kLines[1][l];
    case PrefsLoadProblem::Unreadable: return kLines[2][l];
    case PrefsLoadProblem::None: break;
    }
    // The empty string is the signal for "nothing to show", which Start tests before it reveals
    // the box.
    return {};
}

void StorageNotice::EnsureCreated() {
    if (GameObject::Find("StorageNotice")) return;  // one per launch, kept across scenes
    // One below the frame-time overlay, so 299: above the HUD, pause and loading canvases.
    GameObject& canvas = UIFactory::CreateCanvas("StorageNotice", ui::kOverlaySortOrder - 1);
    DontDestroyOnLoad(&canvas);
    auto& notice = canvas.AddComponent<StorageNotice>();
    GameObject& box = UIFactory::CreateUIObject("Line", &canvas.transform());
    RectTransform& rt = RectTransform::Of(box);
    // Anchor and pivot share the top centre, so the offset below leaves a gap of 40 units between
    // the screen's top edge and the box.
    rt.anchorMin = rt.anchorMax = rt.pivot = {0.5f, 1};
    rt.anchoredPosition = {0, -40};
    rt.sizeDelta = {1500, 64};
    Image& back = UIFactory::CreateImage(&box.transform(), "Backing", {0, 0, 0, 0.75f});
    back.raycastTarget = false;
    Text& t = UIFactory::CreateText(&box.transform(), "Text", "", ui::kSmallSize, TextAnchor::MiddleCenter);
    RectTransform::Of(t.gameObject()).Stretch(10);
    t.raycastTarget = false;
    notice.label = &t;
    // Only the box is hidden. The component sits on the canvas, which stays active.
    box.SetActive(false);
}

void StorageNotice::Start() {
    const std::string line = Line(PlayerPrefs::loadProblem(), GameData::TextLang());
    if (line.empty() || !label) return;
    label->text = line;
    // The label's parent is the "Line" box, so backing and text appear and disappear together.
    label->transform().parent()->gameObject().SetActive(true);
    remaining_ = kShowSeconds;
}

void StorageNotice::Update() {
    if (remaining_ <= 0) return;
    // Unscaled time keeps the countdown running while the game's time scale is zero.
    remaining_ -= Time::unscaledDeltaTime();
    if (remaining_ <= 0 && label) label->transform().parent()->gameObject().SetActive(false);
}

}  // namespace kelvane
