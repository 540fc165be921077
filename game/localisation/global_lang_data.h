// game/localisation/global_lang_data.h — the fixed four-language tables the code composes texts
// from. Every table is indexed by language id: 0 Russian, 1 English, 2 Spanish, 3 Portuguese.
// Callers pick the entry of GameData::TextLang() at the moment they show the text; Get() clamps
// an id outside the table to the last entry, like the translators do.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kelvane {

// Holds constant texts in four languages, plus one table of font sizes, and a lookup that turns a
// language id into a string. The position in a table is the language, so the order of entries must
// be the same in all of them. A table given fewer than four initialisers still compiles and leaves
// empty entries at its end, so a new text needs all four. The tables are views of string literals
// and need no set-up; Get returns a copy that the caller owns.
struct GlobalLangData {
    // Each language is named in its own language, so these entries are not translations of one
    // another.
    static constexpr std::array<std::string_view, 4> LangNames{"Русский", "English", "Español", "Português (Br)"};
    // The trailing space is part of each label, so that text can be appended directly.
    static constexpr std::array<std::string_view, 4> RadioLabelStrs{"Радио: ", "Radio: ", "Radio: ", "Rádio: "};
    // {DOC_NAME} is a literal marker that Get returns unchanged; the code showing the message has
    // to replace it. It must stay spelled the same in all four entries, quotes around it included
    // in the text.
    static constexpr std::array<std::string_view, 4> DocumentAddedTemplates{
        "Документ \"{DOC_NAME}\" добавлен в главное меню", "Document \"{DOC_NAME}\" added to main menu",
        "Documento \"{DOC_NAME}\" añadido al menú principal", "Documento \"{DOC_NAME}\" adicionado ao menu principal"};
    static constexpr std::array<std::string_view, 4> DoorLockedStrs{"Дверь заперта", "Door is locked",
                                                                    "La puerta está cerrada con llave",
                                                                    "A porta está trancada"};
    // The writing on the stairwell's walls.
    static constexpr std::array<std::string_view, 4> GoAwayStrs{"УХОДИ", "GO AWAY", "VETE", "VÁ EMBORA"};
    static constexpr std::array<std::string_view, 4> NewRecordStrs{"Новый рекорд!", "New record!", "¡Nuevo récord!",
                                                                   "Novo recorde!"};
    static constexpr std::array<std::string_view, 4> LowQualityStrs{"Низкое Качество", "Low Quality", "Calidad baja",
                                                                    "Baixa qualidade"};
    static constexpr std::array<std::string_view, 4> HighQualityStrs{"Высокое Качество", "High Quality", "Alta calidad",
                                                                     "Alta qualidade"};
    // Equal entries are still written out, since a lookup by id needs all four positions filled.
    static constexpr std::array<std::string_view, 4> AutoStrs{"Авто", "Auto", "Auto", "Auto"};
    static constexpr std::array<std::string_view, 4> HoleInteractStrs{
        "Нет, я не ни за что не буду совать туда свою руку.", "No, I will never put my hand there.",
        "No, nunca pondré mi mano allí.", "Não, eu nunca colocarei minha mão aí."};
    static constexpr std::array<std::string_view, 4> PhoneInteractStrs{"Странно, кто тут оставил телефон?",
                                                                       "It's strange, who left the phone here?",
                                                                       "Es extraño, ¿quién dejó el teléfono aquí?",
                                                                       "Estranho, quem deixou o telefone aqui?"};
    static constexpr std::array<std::string_view, 4> LookAwayStrs{"НЕ ОБОРАЧИВАЙСЯ", "DON'T LOOK AWAY",
                                                                  "NO MIRES HACIA OTRO LADO", "NÃO DESVIE O OLHAR"};
    static constexpr std::array<std::string_view, 4> BehindYouStrs{"ПОЗАДИ ТЕБЯ", "BEHIND YOU", "DETÁS DE TI",
                                                                   "ATRÁS DE VOCÊ"};
    // The table's name and its text point in opposite directions: the front rush tells the player
    // to run back, and the back rush below tells them to run forward.
    static constexpr std::array<std::string_view, 4> FrontRushStrs{"О нет! Мне нужно бежать назад!",
                                                                   "Oh no! I need to run back!",
                                                                   "¡Oh no! ¡Necesito correr hacia atrás!",
                                                                   "Ah não! Preciso correr para trás!"};
    static constexpr std::array<std::string_view, 4> BackRushStrs{"О нет! Мне нужно бежать вперед!",
                                                                  "Oh no! I need to run forward!",
                                                                  "¡Oh no! ¡Necesito correr hacia adelante!",
                                                                  "Ah não! Preciso correr para frente!"};

    // These are numbers, so Get does not accept this table. Code that indexes it directly gets no
    // clamping and must bring the id into 0..3 itself.
    static constexpr std::array<float, 4> CreditsFontSizes{15.5f, 15.0f, 15.5f, 15.5f};

    // The entry for a language id; ids outside 0..3 give the last entry (negative: the first).
    static std::string Get(const std::array<std::string_view, 4>& table, int langId) {
        // Clamping comes before the cast to size_t, which would turn a negative id into a huge
        // index. For example, −1 becomes 0 and gives Russian, while 7 becomes 3 and gives
        // Portuguese.
        if (langId < 0) langId = 0;
        if (langId > 3) langId = 3;
        return std::string(table[size_t(langId)]);
    }
};

}  // namespace kelvane
