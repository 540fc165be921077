// game/ui/settings_strs.h — the words of the settings, pause and loading panels, in the four
// languages (0 Russian, 1 English, 2 Spanish, 3 Portuguese). Dropdown entries for the quality
// and the automatic language come from GlobalLangData like everywhere else.
#pragma once

#include <array>
#include <string_view>

namespace kelvane::ui {

using Strs = std::array<std::string_view, 4>;

// Holds the captions as compile-time rows, one string per language, for panels that can switch
// language without being rebuilt. The settings panel keeps pointers to these rows and asks Str for
// the right entry whenever it translates. A string's position in its row is the language id, so
// swapped strings compile and simply show in the wrong language, and a row with too few strings
// leaves blank captions. Str sends ids outside 0 to 3 to the last entry: -1 gives the Portuguese
// text.
struct SettingsStrs {
    // Panel and tabs.
    static constexpr Strs Title{"Настройки", "Settings", "Ajustes", "Configurações"};
    // The four tab names are used in the order game, audio, display, controls, which is also the
    // page number ShowTab expects.
    static constexpr Strs TabGame{"Игра", "Game", "Juego", "Jogo"};
    // Shares its Russian word with the Sound switch below, but the other three languages differ,
    // so the two rows cannot be merged.
    static constexpr Strs TabAudio{"Звук", "Audio", "Audio", "Áudio"};
    static constexpr Strs TabDisplay{"Графика", "Display", "Pantalla", "Tela"};
    static constexpr Strs TabControls{"Управление", "Controls", "Controles", "Controles"};
    // Names both effects of the button: it calls the owner's `apply` and then closes the panel.
    static constexpr Strs Apply{"Применить и закрыть", "Apply and close", "Aplicar y cerrar", "Aplicar e fechar"};
    // Game tab.
    static constexpr Strs Sensitivity{"Чувствительность", "Look sensitivity", "Sensibilidad", "Sensibilidade"};
    static constexpr Strs InvertY{"Инвертировать ось Y", "Invert vertical look", "Invertir eje vertical",
                                  "Inverter eixo vertical"};
    static constexpr Strs TextLanguage{"Язык текста", "Text language", "Idioma del texto", "Idioma do texto"};
    static constexpr Strs VoiceLanguage{"Язык озвучки", "Voice language", "Idioma de las voces", "Idioma das vozes"};
    static constexpr Strs FieldOfView{"Поле зрения", "Field of view", "Campo de visión", "Campo de visão"};
    static constexpr Strs HeadBob{"Покачивание камеры", "Head bob", "Balanceo de cámara", "Balanço da câmera"};
    static constexpr Strs SubtitleSize{"Размер субтитров", "Subtitle size", "Tamaño de subtítulos",
                                       "Tamanho das legendas"};
    static constexpr Strs SubtitleBackground{"Фон субтитров", "Subtitle background", "Fondo de subtítulos",
                                             "Fundo das legendas"};
    static constexpr Strs SoundCaptions{"Подписи к звукам", "Sound captions", "Subtítulos de sonidos",
                                        "Legendas de sons"};
    // Small, Medium and Large are dropdown entries 0, 1 and 2, and that number is what
    // GameSettings::subtitleSize stores. Reordering their use would change the meaning of stored
    // values.
    static constexpr Strs Small{"Маленький", "Small", "Pequeño", "Pequeno"};
    static constexpr Strs Medium{"Средний", "Medium", "Mediano", "Médio"};
    static constexpr Strs Large{"Большой", "Large", "Grande", "Grande"};
    // Audio tab.
    static constexpr Strs Sound{"Звук", "Sound", "Sonido", "Som"};
    // The volume rows label sliders from 0 to 1, whose value is shown beside them as a percentage.
    static constexpr Strs MasterVolume{"Общая громкость", "Master volume", "Volumen general", "Volume geral"};
    static constexpr Strs MusicVolume{"Музыка и атмосфера", "Music and ambience", "Música y ambiente",
                                      "Música e ambiente"};
    static constexpr Strs EffectsVolume{"Эффекты", "Effects", "Efectos", "Efeitos"};
    static constexpr Strs VoiceVolume{"Голоса", "Voices", "Voces", "Vozes"};
    // Display tab.
    static constexpr Strs TextureQuality{"Качество текстур", "Texture quality", "Calidad de texturas",
                                         "Qualidade das texturas"};
    static constexpr Strs Fxaa{"Сглаживание (FXAA)", "Anti-aliasing (FXAA)", "Suavizado (FXAA)", "Suavização (FXAA)"};
    static constexpr Strs Ao{"Затенение (AO)", "Ambient occlusion", "Oclusión ambiental", "Oclusão de ambiente"};
    static constexpr Strs CameraHud{"Интерфейс камеры", "Camera HUD", "Interfaz de cámara", "Interface da câmera"};
    static constexpr Strs Brightness{"Яркость", "Brightness", "Brillo", "Brilho"};
    static constexpr Strs Photosensitivity{"Режим светочувствительности", "Photosensitivity mode", "Modo fotosensible",
                                           "Modo fotossensível"};
    static constexpr Strs WindowMode{"Режим окна", "Window mode", "Modo de ventana", "Modo de janela"};
    // Windowed is entry 0 and Borderless entry 1 of the window mode list; the panel converts
    // between these numbers and WindowMode.
    static constexpr Strs Windowed{"В окне", "Windowed", "Ventana", "Janela"};
    static constexpr Strs Borderless{"Без рамки на весь экран", "Borderless fullscreen", "Pantalla completa sin bordes",
                                     "Tela cheia sem bordas"};
    static constexpr Strs Resolution{"Разрешение", "Resolution", "Resolución", "Resolução"};
    static constexpr Strs Vsync{"Вертикальная синхронизация", "Vertical sync", "Sincronización vertical",
                                "Sincronização vertical"};
    static constexpr Strs FrameCap{"Ограничение кадров", "Frame cap", "Límite de fotogramas", "Limite de quadros"};
    // Shown for a frame cap of 0. The other entries are built from the number and "FPS", so they
    // need no row here.
    static constexpr Strs Unlimited{"Без ограничения", "Unlimited", "Sin límite", "Sem limite"};
    // Controls tab.
    static constexpr Strs Forward{"Вперёд", "Walk forward", "Avanzar", "Andar para frente"};
    // The action names reach the controls tab through a table in the settings panel, in the order
    // forward, back, left, right, use, pause; the order of declaration here does not matter.
    static constexpr Strs Back{"Назад", "Walk back", "Retroceder", "Andar para trás"};
    static constexpr Strs Left{"Влево", "Step left", "Izquierda", "Esquerda"};
    static constexpr Strs Right{"Вправо", "Step right", "Derecha", "Direita"};
    static constexpr Strs Use{"Взаимодействие", "Use", "Usar", "Usar"};
    // Names the key action, while Paused below is the state. Russian and Spanish use one word for
    // both, but English and Portuguese do not.
    static constexpr Strs Pause{"Пауза", "Pause", "Pausa", "Pausa"};
    // Replaces the key's name on the button that is waiting for a press, until a key is chosen or
    // the wait is cancelled.
    static constexpr Strs PressKey{"Нажмите клавишу…", "Press a key…", "Pulsa una tecla…", "Pressione uma tecla…"};
    static constexpr Strs ResetKeys{"Сбросить клавиши", "Reset keys", "Restablecer teclas", "Redefinir teclas"};
    // Pause and loading panels.
    static constexpr Strs Paused{"Пауза", "Paused", "Pausa", "Pausado"};
    static constexpr Strs Resume{"Продолжить", "Resume", "Continuar", "Continuar"};
    // Has the same words as Title in all four languages but is a separate row, so either can be
    // reworded without touching the other.
    static constexpr Strs OpenSettings{"Настройки", "Settings", "Ajustes", "Configurações"};
    static constexpr Strs ToMenu{"В главное меню", "Main menu", "Menú principal", "Menu principal"};
    // Ends in the single ellipsis character, like PressKey, not three dots, so the font needs a
    // glyph for it.
    static constexpr Strs Loading{"Загрузка…", "Loading…", "Cargando…", "Carregando…"};
};

// The entry of `table` for a language id (ids outside 0..3 take the last entry).
inline std::string_view Str(const Strs& table, int lang) { return table[lang >= 0 && lang < 4 ? lang : 3]; }

}  // namespace kelvane::ui
