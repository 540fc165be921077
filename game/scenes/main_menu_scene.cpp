// game/scenes/main_menu_scene.cpp — builds scene 1: the falling camera in a short shaft of
// stair floors, the menu buttons, the settings, documents, credits and wipe panels, the loading
// panels and the first-start screens, all wired to the MainMenuManager.
#include "game/scenes/main_menu_scene.h"

#include <array>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/render/camera.h"
#include "engine/render/effects/ambient_occlusion.h"
#include "engine/render/effects/fxaa.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/theme.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_factory.h"
#include "game/content/game_sounds.h"
#include "game/content/stair_layout.h"
#include "game/content/stair_materials.h"
#include "game/content/stair_meshes.h"
#include "game/effects/ao_controller.h"
#include "game/effects/cam_overlay.h"
#include "game/effects/camera_effects.h"
#include "game/effects/material_overlay_cntrl.h"
#include "game/localisation/auto_expand_text.h"
#include "game/localisation/global_lang_data.h"
#include "game/localisation/text_translator.h"
#include "game/player/player_prefab.h"
#include "game/scenes/first_start.h"
#include "game/scenes/main_menu_manager.h"
#include "game/scenes/menu_panels.h"
#include "game/scenes/scene_registry.h"
#include "game/scenes/scene_ui.h"
#include "game/ui/settings_panel.h"

namespace kelvane {

namespace {

using ostrel::GameObject;
using ostrel::Ref;
using ostrel::UIFactory;
using ostrel::Vec2;
using ostrel::Vec3;
using Labels = std::array<std::string, 4>;

// --- the menu's texts, by language id (ru, en, es, pt) ---
const Labels kPlay{"Играть", "Play", "Jugar", "Jogar"};
// The position in the array is the language id, so the order must stay ru, en, es, pt in each
// table. Labels has a fixed length of four: leaving an entry out still compiles and gives an empty
// string for the last language, with the later entries moved one place up.
const Labels kSettings{"Настройки", "Settings", "Ajustes", "Configurações"};
const Labels kDocuments{"Документы", "Documents", "Documentos", "Documentos"};
const Labels kDocumentsLocked{"Документы (нет)", "Documents (none yet)", "Documentos (ninguno)", "Documentos (nenhum)"};
const Labels kCredits{"Авторы", "Credits", "Créditos", "Créditos"};
const Labels kReset{"Сбросить прогресс", "Reset progress", "Borrar progreso", "Apagar progresso"};
const Labels kChannel{"Канал разработчика", "Developer channel", "Canal del desarrollador", "Canal do desenvolvedor"};
const Labels kMoreGames{"Другие игры", "More games", "Más juegos", "Mais jogos"};
const Labels kQuit{"Выход", "Quit", "Salir", "Sair"};
const Labels kBack{"Назад", "Back", "Atrás", "Voltar"};
const Labels kResetTitle{"Сбросить весь прогресс?", "Reset all progress?", "¿Borrar todo el progreso?",
                         "Apagar todo o progresso?"};
const Labels kResetBody{"Лучшая глубина, найденные документы и статистика будут удалены. Это нельзя отменить.",
                        "Best depth, found documents and statistics will be deleted. This cannot be undone.",
                        "Se borrarán la mejor profundidad, los documentos encontrados y las estadísticas. No se "
                        "puede deshacer.",
                        "A melhor profundidade, os documentos encontrados e as estatísticas serão apagados. Não é "
                        "possível desfazer."};
const Labels kConfirm{"Сбросить", "Reset", "Borrar", "Apagar"};
const Labels kLockedDoc{"— не найден —", "— not found —", "— no encontrado —", "— não encontrado —"};
const Labels kWarningTitle{"Предупреждение", "Warning", "Advertencia", "Aviso"};
// Adjacent string literals join into one, so only the commas divide the languages here. A comma
// lost between two of them would run two translations together and shift those after it to the
// wrong id.
const Labels kWarningBody{
    "В игре есть вспышки, мерцание света и резкие помехи изображения. У некоторых людей они могут вызвать "
    "эпилептический приступ. Если вам станет плохо, немедленно прекратите играть.",
    "This game contains flashes, flickering light and sudden picture glitches. In some people these can trigger "
    "seizures. If you feel unwell, stop playing at once.",
    "Este juego contiene destellos, luces parpadeantes y fallos bruscos de imagen. En algunas personas pueden "
    "provocar convulsiones. Si te encuentras mal, deja de jugar de inmediato.",
    "Este jogo contém clarões, luzes piscando e falhas bruscas de imagem. Em algumas pessoas isso pode provocar "
    "convulsões. Se você se sentir mal, pare de jogar imediatamente."};
const Labels kPhotoMode{"Щадящий режим (меньше вспышек)", "Photosensitivity mode (fewer flashes)",
                        "Modo fotosensible (menos destellos)", "Modo fotossensível (menos clarões)"};
const Labels kContinue{"Продолжить", "Continue", "Continuar", "Continuar"};
const Labels kBrightnessTitle{"Яркость", "Brightness", "Brillo", "Brilho"};
const Labels kBrightnessBody{"Двигайте ползунок, пока знак в квадрате не станет едва заметен.",
                             "Move the slider until the symbol in the square is barely visible.",
                             "Mueve el control hasta que el símbolo del cuadro apenas se vea.",
                             "Mova o controle até que o símbolo no quadro fique quase invisível."};
const Labels kDone{"Готово", "Done", "Listo", "Pronto"};

// Must stay above 6, the deepest landing used as a reference point below. With 12 floors, indices
// 7 to 11 still lie beneath that point, so the shaft goes on below the height at which the camera
// is sent back.
constexpr int kShaftFloors = 12;

// A short shaft of stair floors straight down, lit by a torch on the falling camera.
void BuildShaft(std::vector<Ref<ostrel::Transform>>& points) {
    // The reference gives direct access to the current render settings, so these lines take effect
    // without a separate apply step. With the ambient light at 0.03 per channel, nearly all the
    // visible light comes from the torch and the red lamps built below.
    auto& rs = ostrel::RenderSettings::current();
    rs.ambientLight = {0.03f, 0.03f, 0.03f, 1};
    rs.fog = true;
    rs.fogColor = {0, 0, 0, 1};
    rs.fogDensity = 0.18f;
    rs.fogEndDistance = 16;

    // The twelve floors share one set of meshes and materials; only the game objects are made
    // anew. A change to one of these materials therefore shows on every floor that uses it.
    const auto& mesh = content::Floor();
    const auto& mat = content::Materials();
    auto& shaft = GameObject::Create("MenuShaft");
    for (int k = 0; k < kShaftFloors; ++k) {
        auto& floor = GameObject::Create("Floor" + std::to_string(k), &shaft.transform());
        floor.transform().SetLocalPosition({0, stair::LandingTopY(k), 0});
        // Each piece gets its own child object at the floor's origin, since the meshes are already
        // laid out relative to the landing. The lambda holds the floor by reference and is valid
        // only within this pass of the loop.
        auto part = [&floor](const ostrel::MeshPtr& m, const ostrel::MaterialPtr& mt) {
            GameObject::Create("Part", &floor.transform()).AddComponent<ostrel::MeshRenderer>(m, mt).castShadows =
                false;
        };
        for (const ostrel::MeshPtr& piece : mesh.concrete) part(piece, mat.concrete);
        for (const ostrel::MeshPtr& piece : mesh.walls) part(piece, mat.wall);
        // Naming std::pair in the first entry fixes the element type of the list, and the bare
        // braces after it convert to that type. Without it the compiler could not deduce what to
        // loop over.
        for (auto [m, mt] : {std::pair{mesh.metal, mat.metal},
                             {mesh.handrail, mat.wood},
                             {mesh.door, mat.rust},
                             {mesh.rubbish, mat.rubbish}})
            part(m, mt);
        // Every third floor starting from the second gets a lamp: k = 1, 4, 7 and 10, four in all.
        if (k % 3 == 1) {
            auto& lamp = GameObject::Create("EmergencyLamp", &floor.transform());
            lamp.AddComponent<ostrel::MeshRenderer>(mesh.emergencyLamp, mat.emergency).castShadows = false;
            auto& glow = GameObject::Create("Glow", &lamp.transform());
            // The lamp object itself stays at the floor's origin, so this offset is measured from
            // the landing: 2.4 up and 0.3 in from the landing's low z edge. The light needs its
            // own child object because the lamp's position cannot move without moving its mesh.
            glow.transform().SetLocalPosition({0, 2.4f, stair::kLandingZMin + 0.3f});
            auto& l = glow.AddComponent<ostrel::Light>();
            l.color = {1.0f, 0.12f, 0.08f, 1};
            l.intensity = 0.6f;
            l.range = 4;
        }
    }
    // Reference points: the top, the height the camera is put back to, the height that sends it.
    for (int k : {0, 2, 6}) {
        // The points hang under the same parent as the floors and use the same LandingTopY, so
        // they stay level with the landings if the shaft is moved. They must be appended in the
        // order top, return height, trigger height, because the list carries no other label.
        auto& p = GameObject::Create("StaircasePoint" + std::to_string(k), &shaft.transform());
        p.transform().SetLocalPosition({0, stair::LandingTopY(k), 0});
        points.emplace_back(&p.transform());
    }

    auto& camGo = GameObject::Create("Main Camera");
    camGo.SetTag("MainCamera");
    // Starts one unit above landing 2, the same landing that serves as the return height, and
    // halfway along the flight's run.
    camGo.transform().SetPosition({0, stair::LandingTopY(2) + 1.0f, stair::kFlightRun / 2});
    auto& cam = camGo.AddComponent<ostrel::Camera>();
    cam.fieldOfView = 70;
    cam.nearClipPlane = 0.05f;
    cam.farClipPlane = 60;
    // The game camera's picture (grade, FXAA and AO in one pass): the menu's glitches drive it.
    const CameraEffects effects = AddCameraEffects(cam);
    camGo.AddComponent<AOController>().ao = effects.ao;
    auto& torch = GameObject::Create("Torch", &camGo.transform());
    SetUpTorchBeam(torch.AddComponent<ostrel::Light>());
    auto& fall = camGo.AddComponent<Menu_Camera>();
    // This copies the list, so the points have to be complete by now; anything added to the
    // caller's vector later would not reach the camera.
    fall.staircases = points;
}

// Common frame for the documents, credits and wipe panels: a title, a Back button and a hidden
// start. The caller fills in the content and stores the returned Ref in the manager, which needs
// it to open the panel. The settings panel is not made here and brings its own root.
Ref<GameObject> Panel(ostrel::Transform* parent, const std::string& name, const Labels& title, Vec2 size,
                      MainMenuManager& menu) {
    auto& p = TitledPanel(parent, name, title, size);
    auto& back = TranslatedButton(&p.transform(), "BackButton", kBack, {0.5f, 0}, {0, 64}, {320, 64});
    // The listener keeps a Ref and not a plain reference, and tests it on each click, so once the
    // Ref is empty the click does nothing. The other listeners in this scene follow the same
    // pattern.
    back.onClick.AddListener([m = Ref<MainMenuManager>(&menu)] {
        if (m) m->ClosePanels();
    });
    p.SetActive(false);
    return Ref<GameObject>(&p);
}

// The game's shared settings panel, reporting to the menu.
void BuildSettings(MainMenuManager& menu, ostrel::Transform* root) {
    Ref<MainMenuManager> m(&menu);
    // All callbacks have to be filled in before Build, because the struct is moved into the panel
    // there and later changes to cb would go nowhere.
    SettingsPanelCallbacks cb;
    cb.sensitivity = [m](float v) {
        if (m) m->ChangeSensitivity(v);
    };
    cb.sound = [m](bool v) {
        if (m) m->ChangeSoundState(v);
    };
    cb.textLang = [m](int v) {
        if (m) m->ChangeTextLang(v);
    };
    cb.voiceLang = [m](int v) {
        if (m) m->ChangeVoiceLang(v);
    };
    cb.textureQuality = [m](int v) {
        if (m) m->ChangeTextureQuality(v);
    };
    cb.fxaa = [m](bool v) {
        if (m) m->ToggleFXAA(v);
    };
    cb.ao = [m](bool v) {
        if (!m) return;
        // Only the player's own change ends the automatic choice, not the record being copied in.
        if (!m->initializing) m->DisableAutoAO();
        // Runs for both kinds of change, so the effect follows the toggle while the record is
        // being copied in as well. Only the step that ends the automatic choice depends on the
        // initializing flag, which starts out true.
        m->ToggleAO(v);
    };
    cb.extrasChanged = [m] {
        if (m) m->ExtraSettingsChanged();
    };
    cb.click = [m] {
        if (m) m->PlayClickOption();
    };
    // Applying goes through ClosePanels, the same route as the Back button of the other panels, so
    // there is a single way out of a panel.
    cb.apply = [m] {
        if (m) m->ClosePanels();
    };
    SettingsPanel& panel = SettingsPanel::Build(*root, std::move(cb));
    // The manager gets handles to the shared panel's own controls and not to copies. Writing the
    // saved record into them can therefore raise the callbacks above, which is why the AO callback
    // has to look at the initializing flag.
    menu.settings = &panel;
    menu.settingsPanel = &panel.root();
    menu.sensitivitySlider = panel.sensitivitySlider;
    menu.soundToggle = panel.soundToggle;
    menu.textLanguageDropdown = panel.textLanguageDropdown;
    menu.voiceLanguageDropdown = panel.voiceLanguageDropdown;
    menu.textureQualityDropdown = panel.textureQualityDropdown;
    menu.FXAAToggle = panel.FXAAToggle;
    menu.AOToggle = panel.AOToggle;
}

// Builds a list of four documents on the left and one reader on the right. Row i fills entry i of
// four parallel lists: the reader's documents and selectors, and the menu's open and locked
// buttons. They must be appended together, since the index is all that ties them to each other.
void BuildDocuments(MainMenuManager& menu, ostrel::Transform* root) {
    Ref<GameObject> panel = Panel(root, "DocumentsPanel", kDocuments, {1500, 900}, menu);
    menu.documentsPanel = panel;
    auto* t = &panel->transform();
    const auto& th = ostrel::Theme::current();
    Ref<MainMenuManager> m(&menu);

    // The reader: a scroll view on the right with the document's text.
    auto& scroll = UIFactory::CreateScrollView(t, "DocumentScroll");
    // Positions are centres, so with a width of 1020 the view spans x from -320 to 700. The list
    // buttons, 360 wide around -520, end at -340, which leaves a gap of 20.
    Place(scroll.gameObject(), {0.5f, 0.5f}, {190, 10}, {1020, 640});
    // The text goes under the scroll view's content so that it moves with it; if the view has no
    // content object, the panel itself becomes the parent.
    auto& text = UIFactory::CreateText(scroll.content.get() ? &scroll.content->gameObject().transform() : t,
                                       "DocumentText", "", 30, ostrel::TextAnchor::UpperLeft);
    Stretch(text.gameObject(), 16);
    text.wordWrap = true;
    auto& expand = panel->AddComponent<AutoExpandText>();
    expand.textWidget = &text;
    expand.contentRect = scroll.content;

    auto& reader = panel->AddComponent<DocumentReader>();
    // The reader is given the AutoExpandText and not the bare text widget, so the text and the
    // content rect it scrolls in are handled together.
    reader.txt = &expand;
    reader.scrollRect = &scroll;
    menu.documentReader = &reader;
    for (int i = 0; i < 4; ++i) {
        Document doc;
        for (int lang = 0; lang < 4; ++lang) {
            static constexpr std::array<const char*, 4> kCodes{"ru", "en", "es", "pt"};
            // The inner index is the language id, so the codes must keep the order of the label
            // tables. Document 2 in Spanish, for example, becomes Documents/doc2_es.txt.
            doc.langFiles[size_t(lang)] = "Documents/doc" + std::to_string(i) + "_" + kCodes[size_t(lang)] + ".txt";
        }
        // Gives rows at y = 180, 80, -20 and -120; the buttons are 80 high, so 20 is left between
        // them.
        const float y = 180 - 100.0f * float(i);
        auto& btn = UIFactory::CreateButton(t, "DocumentButton" + std::to_string(i), std::to_string(i + 1));
        Place(btn.gameObject(), {0.5f, 0.5f}, {-520, y}, {360, 80});
        // The button shows the document's name in the text language.
        if (auto* label = btn.GetComponentInChildren<ostrel::Text>(true)) {
            auto& tr = label->gameObject().AddComponent<TextTranslator>();
            tr.txt = label;
            for (int lang = 0; lang < 4; ++lang) {
                std::string title = DocumentTitle(doc, lang);
                // One entry is pushed per language even when no title is found, because a skipped
                // one would shift the later languages. The fallback is the number counted from
                // one, so document 0 shows as #1.
                tr.langStrs.push_back(title.empty() ? "#" + std::to_string(i + 1) : title);
            }
            label->bestFit = true;
            tr.UpdateText();
        }
        // The row number is captured by value, as the loop variable is gone by the time of a
        // click. The reader is looked up through the manager at that moment and tested too.
        btn.onClick.AddListener([m, i] {
            if (m && m->documentReader) m->documentReader->SetDocumentId(i);
        });
        // Occupies exactly the same rectangle as the row's button. The menu receives both under
        // the same index, so that one of the two can be shown for each document.
        auto& locked = TranslatedText(t, "DocumentLocked" + std::to_string(i), kLockedDoc, th.smallSize, {0.5f, 0.5f},
                                      {-520, y}, {360, 80});
        locked.txt->color = th.textDimColor;
        auto& marker = UIFactory::CreateImage(t, "Selector" + std::to_string(i), th.accentBrightColor);
        Place(marker.gameObject(), {0.5f, 0.5f}, {-712, y}, {8, 64});
        marker.gameObject().SetActive(i == 0);
        reader.documents.push_back(doc);
        reader.documentSelectors.emplace_back(&marker.gameObject());
        menu.documentBtns.emplace_back(&btn.gameObject());
        menu.documentLockedBtns.emplace_back(&locked.gameObject());
    }
}

void BuildCredits(MainMenuManager& menu, ostrel::Transform* root) {
    Ref<GameObject> panel = Panel(root, "CreditsPanel", kCredits, {1100, 920}, menu);
    menu.creditsPanel = panel;
    auto& text = UIFactory::CreateText(&panel->transform(), "CreditsText", "", 30, ostrel::TextAnchor::UpperCenter);
    Place(text.gameObject(), {0.5f, 0.5f}, {0, 10}, {960, 640});
    text.wordWrap = true;
    // The text is created empty and handed to the loader component, which sits on the text's own
    // object and not on the panel.
    text.gameObject().AddComponent<CreditsLoader>().txt = &text;
}

void BuildDataRemoval(MainMenuManager& menu, ostrel::Transform* root) {
    // The panel's title is the question itself, and the inherited Back button serves as the
    // refusal, so only the confirming button is added here.
    Ref<GameObject> panel = Panel(root, "DataRemovalPanel", kResetTitle, {1000, 520}, menu);
    menu.dataRemovalPanel = panel;
    auto* t = &panel->transform();
    const auto& th = ostrel::Theme::current();
    auto& body = TranslatedText(t, "Body", kResetBody, th.bodySize, {0.5f, 0.5f}, {0, 60}, {860, 160});
    body.txt->wordWrap = true;
    auto& confirm = UIFactory::CreateButton(t, "ConfirmRemovalButton", "");
    Place(confirm.gameObject(), {0.5f, 0.5f}, {0, -70}, {360, 70});
    auto* caption = confirm.GetComponentInChildren<ostrel::Text>(true);
    auto& tr = caption->gameObject().AddComponent<TextTranslator>();
    tr.txt = caption;
    tr.langStrs.assign(kConfirm.begin(), kConfirm.end());
    tr.UpdateText();
    caption->color = th.accentBrightColor;
    // The timer label is a second child of the same button, next to the caption. DataRemovalPanel
    // gets the caption as a whole object but the timer as a text, so it can switch the one and
    // rewrite the other.
    auto& timer = UIFactory::CreateText(&confirm.transform(), "TimerLabel", "3", th.headingSize,
                                        ostrel::TextAnchor::MiddleCenter);
    auto& wipe = panel->AddComponent<DataRemovalPanel>();
    wipe.confirmRemovalBtn = &confirm;
    wipe.btnLabel = &caption->gameObject();
    wipe.timerLabel = &timer;
    // The only listener in this scene that reaches ResetProgress; the reset button in the main
    // column merely opens this panel.
    confirm.onClick.AddListener([m = Ref<MainMenuManager>(&menu)] {
        if (m) m->ResetProgress();
    });
}

// Returns the panel still active, so the callers can add their children first and then hide it
// themselves, as LoadingPanel and BuildFirstStart both do.
GameObject& FullScreenPanel(ostrel::Transform* root, const std::string& name, float alpha) {
    auto& go = UIFactory::CreateUIObject(name, root);
    Stretch(go);
    UIFactory::CreateImage(&go.transform(), "Shade", {0, 0, 0, alpha});
    return go;
}

// A spinning ring and "Loading…" at the centre of a full-screen shade.
GameObject& LoadingPanel(ostrel::Transform* root, const std::string& name, float alpha) {
    auto& go = FullScreenPanel(root, name, alpha);
    const auto& th = ostrel::Theme::current();
    auto& icon = UIFactory::CreateImage(&go.transform(), "LoadingIcon", th.accentColor);
    icon.type = ostrel::ImageType::Filled;
    icon.fillMethod = ostrel::FillMethod::Radial360;
    // A quarter is left out so that the turning can be seen; a complete ring would look the same
    // at every angle.
    icon.fillAmount = 0.75f;
    icon.texture = th.knobTexture;
    Place(icon.gameObject(), {0.5f, 0.5f}, {0, 90}, {72, 72});
    icon.gameObject().AddComponent<LoadingIcon>().rotSpeed = -240;
    TranslatedText(&go.transform(), "LoadingText", kLoadingLabel, th.headingSize, {0.5f, 0.5f}, {0, -10}, {800, 60});
    go.SetActive(false);
    return go;
}

void BuildFirstStart(MainMenuManager& menu, ostrel::Transform* root) {
    auto& go = FullScreenPanel(root, "FirstStartPanel", 0.96f);
    const auto& th = ostrel::Theme::current();
    auto& panel = go.AddComponent<FirstStartPanel>();
    // The listeners below hold the component and not its pages or controls, so they can be
    // attached before the component's fields are set at the end of this function.
    Ref<FirstStartPanel> p(&panel);

    auto& warning = UIFactory::CreateUIObject("WarningPage", &go.transform());
    Stretch(warning);
    TranslatedText(&warning.transform(), "Title", kWarningTitle, th.titleSize, {0.5f, 0.5f}, {0, 260}, {1200, 80})
        .txt->color = th.accentBrightColor;
    TranslatedText(&warning.transform(), "Body", kWarningBody, th.bodySize, {0.5f, 0.5f}, {0, 90}, {1200, 220})
        .txt->wordWrap = true;
    auto& mode = UIFactory::CreateToggle(&warning.transform(), "PhotosensitivityToggle", "", false);
    Place(mode.gameObject(), {0.5f, 0.5f}, {-360, -90}, {60, 60});
    TranslatedText(&warning.transform(), "ModeLabel", kPhotoMode, th.bodySize, {0.5f, 0.5f}, {60, -90}, {780, 60},
                   ostrel::TextAnchor::MiddleLeft);
    // Attached after the toggle was created with false, so that starting value is not reported as
    // a choice by the player.
    mode.onValueChanged.AddListener([p](bool v) {
        if (p) p->SetPhotosensitivityMode(v);
    });
    auto& next = TranslatedButton(&warning.transform(), "ContinueButton", kContinue, {0.5f, 0.5f}, {0, -240});
    next.onClick.AddListener([p] {
        if (p) p->ContinueToBrightness();
    });

    auto& bright = UIFactory::CreateUIObject("BrightnessPage", &go.transform());
    Stretch(bright);
    TranslatedText(&bright.transform(), "Title", kBrightnessTitle, th.titleSize, {0.5f, 0.5f}, {0, 360}, {1200, 80});
    TranslatedText(&bright.transform(), "Body", kBrightnessBody, th.bodySize, {0.5f, 0.5f}, {0, 280}, {1200, 60});
    // The black square in a thin frame, the faint symbol in its middle.
    auto& frame = UIFactory::CreateUIObject("Frame", &bright.transform());
    Place(frame, {0.5f, 0.5f}, {0, 40}, {380, 380});
    UIFactory::CreatePanel(&frame.transform(), "Border");
    auto& field = UIFactory::CreateImage(&frame.transform(), "Field", {0, 0, 0, 1});
    // An inset of 8 on each side turns the 380 frame into a black field of 364. The symbol, at 0.1
    // grey against 0, is what the player has to bring to the edge of visibility.
    Stretch(field.gameObject(), 8);
    auto& symbol = UIFactory::CreateImage(&field.transform(), "Symbol", {0.1f, 0.1f, 0.1f, 1}, th.knobTexture);
    Place(symbol.gameObject(), {0.5f, 0.5f}, {0, 0}, {200, 200});
    // The range is 0.5 to 2.0 with a start at 1.0, which is a third of the way along the slider
    // and not its middle.
    auto& gamma = UIFactory::CreateSlider(&bright.transform(), "GammaSlider", 0.5f, 2.0f, 1.0f);
    Place(gamma.gameObject(), {0.5f, 0.5f}, {0, -210}, {700, 60});
    gamma.onValueChanged.AddListener([p](float v) {
        if (p) p->SetGamma(v);
    });
    auto& done = TranslatedButton(&bright.transform(), "DoneButton", kDone, {0.5f, 0.5f}, {0, -320});
    done.onClick.AddListener([p] {
        if (p) p->Finish();
    });

    panel.warningPage = &warning;
    panel.brightnessPage = &bright;
    panel.photosensitivityToggle = &mode;
    panel.gammaSlider = &gamma;
    panel.symbol = &symbol;
    menu.firstStartPanel = &panel;
    go.SetActive(false);
}

}  // namespace

// Creates the manager before anything that belongs to it, because the builders write their objects
// straight into its fields and the listeners capture a Ref to it. The order is services, manager,
// shaft and sound, then the canvas with its buttons, and last the panels.
void BuildMainMenuScene() {
    EnsurePersistentServices();
    auto& mgrGo = GameObject::Create("MainMenuManager");
    auto& menu = mgrGo.AddComponent<MainMenuManager>();
    Ref<MainMenuManager> m(&menu);

    std::vector<Ref<ostrel::Transform>> points;
    BuildShaft(points);
    GameObject::Create("CamOverlay").AddComponent<CamOverlay>();
    GameObject::Create("MaterialOverlays").AddComponent<MaterialOverlayCntrl>().mats = content::OverlayMaterials();
    auto& click = mgrGo.AddComponent<ostrel::AudioSource>();
    click.clip = content::GameSound("ui_click");
    click.playOnAwake = false;
    // The manager's object carries two audio sources, this one and the drone below, so the click
    // source is handed over explicitly and not left to be looked up by type.
    menu.clickAudio = &click;
    // The stairwell's low drone under the menu.
    auto& drone = mgrGo.AddComponent<ostrel::AudioSource>();
    drone.clip = content::GameSound("ambience_loop");
    drone.loop = true;
    drone.volume = 0.55f;
    drone.bus = ostrel::AudioBus::Music;
    drone.playOnAwake = true;

    auto& canvas = UIFactory::CreateCanvas("MenuCanvas", 10);
    auto* root = &canvas.transform();
    const auto& th = ostrel::Theme::current();

    // The main buttons, a column on the left, under the title; a panel replaces them all.
    auto& buttons = UIFactory::CreateUIObject("MainButtons", root);
    Stretch(buttons);
    menu.mainButtons = &buttons;
    PlacedText(&buttons.transform(), "Title", "K E L V A N E", 88, {0, 1}, {560, -150}, {900, 120},
               ostrel::TextAnchor::MiddleLeft);
    // Lines up with the title: 340 minus half of 460 gives a left edge of 110, the same as 560
    // minus half of 900 above.
    auto& rule = UIFactory::CreateImage(&buttons.transform(), "TitleRule", th.accentColor);
    Place(rule.gameObject(), {0, 1}, {340, -222}, {460, 3});
    float y = 200;
    // Hands out the current slot and then moves 84 down, so the order of the calls is the order on
    // screen: Play at 200, Settings at 116, Documents at 32, Credits at -52, Reset at -136 and
    // Channel at -220.
    auto next = [&y] {
        float v = y;
        y -= 84;
        return v;
    };
    auto* bt = &buttons.transform();
    auto onClick = [](ostrel::Button& b, std::function<void()> f) { b.onClick.AddListener(std::move(f)); };
    onClick(TranslatedButton(bt, "PlayButton", kPlay, {0, 0.5f}, {330, next()}), [m] {
        if (m) m->PlayGame();
    });
    // The panel is read from the manager at the moment of the click. It has to be, since
    // BuildSettings runs further down and the field is still empty here; the same holds for the
    // other buttons that open panels.
    onClick(TranslatedButton(bt, "SettingsButton", kSettings, {0, 0.5f}, {330, next()}), [m] {
        if (m) m->OpenPanel(m->settingsPanel.get());
    });
    // The slot is taken once and kept, because the usable and the locked documents button stand in
    // the same place. Calling next() for each would leave a hole in the column.
    const float docsY = next();
    auto& docs = TranslatedButton(bt, "DocumentsButton", kDocuments, {0, 0.5f}, {330, docsY});
    onClick(docs, [m] {
        if (m) m->OpenPanel(m->documentsPanel.get());
    });
    auto& docsLocked = TranslatedButton(bt, "DocumentsLockedButton", kDocumentsLocked, {0, 0.5f}, {330, docsY});
    docsLocked.interactable = false;
    menu.docsBtn = &docs.gameObject();
    menu.docsLockedBtn = &docsLocked.gameObject();
    onClick(TranslatedButton(bt, "CreditsButton", kCredits, {0, 0.5f}, {330, next()}), [m] {
        if (m) m->OpenPanel(m->creditsPanel.get());
    });
    onClick(TranslatedButton(bt, "ResetButton", kReset, {0, 0.5f}, {330, next()}), [m] {
        if (m) m->OpenPanel(m->dataRemovalPanel.get());
    });
    auto& channel = TranslatedButton(bt, "ChannelButton", kChannel, {0, 0.5f}, {330, next()});
    onClick(channel, [m] {
        if (m) m->DevChannel();
    });
    menu.channelBtn = &channel.gameObject();
    // Uses y without advancing it, so the Quit button below takes the same slot at -304. The
    // manager holds a handle to each of the two.
    auto& more = TranslatedButton(bt, "MoreGamesButton", kMoreGames, {0, 0.5f}, {330, y});
    onClick(more, [m] {
        if (m) m->MoreGames();
    });
    menu.moreGamesBtn = &more;
    auto& quit = TranslatedButton(bt, "QuitButton", kQuit, {0, 0.5f}, {330, next()});
    onClick(quit, [m] {
        if (m) m->QuitTheGame();
    });
    menu.quitBtn = &quit;

    // Best depth top right; statistics and version along the bottom.
    menu.maxFloorCompletedTxt = &TranslatedText(&buttons.transform(), "BestDepth", kBestDepthLabel, th.headingSize,
                                                {1, 1}, {-420, -110}, {760, 64}, ostrel::TextAnchor::MiddleRight);
    // Parented to the canvas root and not to the main buttons, as is the version line, so both
    // stay when a panel replaces the column. The best depth belongs to the buttons and goes with
    // them.
    auto& stats = PlacedText(root, "Statistics", "", th.smallSize, {1, 0}, {-620, 60}, {1160, 40},
                             ostrel::TextAnchor::MiddleRight);
    stats.color = th.textDimColor;
    menu.statisticsTxt = &stats;
    auto& version = PlacedText(root, "Version", "", th.smallSize, {0, 0}, {300, 60}, {520, 40},
                               ostrel::TextAnchor::MiddleLeft);
    version.color = th.textDimColor;
    menu.versionTxt = &version;

    BuildSettings(menu, root);
    BuildDocuments(menu, root);
    BuildCredits(menu, root);
    BuildDataRemoval(menu, root);

    // The panel comes back already hidden, and the progress bar is added to it afterwards. The
    // manager needs the bar as well as the panel, since the load routine fills the bar directly.
    auto& loadingGame = LoadingPanel(root, "LoadingGamePanel", 0.75f);
    menu.loadingBar = &LoadingBar(&loadingGame.transform(), {0, -110}, {900, 18});
    menu.loadingGamePanel = &loadingGame;
    menu.loadingPanel = &LoadingPanel(root, "LoadingPanel", 0.9f);
    BuildFirstStart(menu, root);

    BlackFadeCanvas(true);
}

}  // namespace kelvane
