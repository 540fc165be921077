// game/audio/radio_messages.h — what the lost survey team says over the radio.
// Six calls from a team that went down the staircase before the player, in the order a player
// meets them: confident at first, then lost, then warning whoever follows. Each entry is the
// exact text in the four languages (0 Russian, 1 English, 2 Spanish, 3 Portuguese); the sound
// generator speaks these same strings into Sounds/radio/<file>_<lang>.wav and the radio events
// show them as transcripts, so what is heard and what is read can never drift apart.
#pragma once

#include <array>
#include <string_view>

namespace kelvane::radio {

struct RadioMessage {
    std::string_view file;                 // Sounds/radio/<file>_<lang>.wav
    int speaker;                           // 0 the team leader, 1 the second voice
    std::array<std::string_view, 4> text;  // by language id
};

// Suffixes of the recordings by voice language id.
constexpr std::array<std::string_view, 4> kLangSuffix{"ru", "en", "es", "pt"};

constexpr std::array<RadioMessage, 6> kMessages{{
    {"comm_00",
     0,
     {"База, говорит группа два. Прошли двенадцатый этаж. Лестница идёт дальше вниз. Приём.",
      "Base, this is team two. We passed floor twelve. The stairs keep going down. Over.",
      "Base, aquí el equipo dos. Pasamos el piso doce. La escalera sigue bajando. Cambio.",
      "Base, aqui é a equipe dois. Passamos do andar doze. A escada continua descendo. Câmbio."}},
    {"comm_01",
     1,
     {"База, ответьте. Марта говорит, мы уже были на этой площадке. Та же трещина. Та же дверь.",
      "Base, come in. Marta says we have been on this landing before. Same crack. Same door.",
      "Base, responda. Marta dice que ya estuvimos en este rellano. La misma grieta. La misma puerta.",
      "Base, responda. A Marta diz que já passamos por este patamar. A mesma rachadura. A mesma porta."}},
    {"comm_02",
     0,
     {"Мы потеряли Петрова. Он пошёл наверх за верёвкой. Его фонарь ещё горит над нами. Он не отвечает.",
      "We lost Petrov. He went back up for the rope. His light is still on the steps above us. He does not answer.",
      "Perdimos a Petrov. Volvió arriba por la cuerda. Su linterna sigue encendida sobre nosotros. No responde.",
      "Perdemos o Petrov. Ele voltou para buscar a corda. A lanterna dele ainda brilha acima de nós. Ele não "
      "responde."}},
    {"comm_03",
     1,
     {"Внизу кто-то плачет. Кажется, ребёнок. Мы спускаемся, чтобы найти его.",
      "Someone is crying below us. A child, I think. We are going down to find it.",
      "Alguien llora debajo de nosotros. Creo que es un niño. Bajamos a buscarlo.",
      "Alguém está chorando lá embaixo. Acho que é uma criança. Vamos descer para encontrá-la."}},
    {"comm_04",
     0,
     {"Не стойте на площадках. Оно двигается, только когда вы отворачиваетесь. Держите свет на ступенях.",
      "Do not stop on the landings. It only moves when you look away. Keep your light on the stairs.",
      "No se detengan en los rellanos. Solo se mueve cuando apartan la vista. Mantengan la luz en los escalones.",
      "Não parem nos patamares. Ele só se move quando vocês desviam o olhar. Mantenham a luz nos degraus."}},
    {"comm_05",
     1,
     {"Если кто-то это слышит, не спускайтесь. Дна нет. Мы пытались вернуться, но этажи идут только вниз.",
      "If anyone hears this, do not come down. There is no bottom. We tried to go back, but the floors only go down.",
      "Si alguien oye esto, no baje. No hay fondo. Intentamos volver, pero los pisos solo van hacia abajo.",
      "Se alguém ouvir isto, não desça. Não existe fundo. Tentamos voltar, mas os andares só descem."}},
}};

}  // namespace kelvane::radio
