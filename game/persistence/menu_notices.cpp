// game/persistence/menu_notices.cpp
#include "game/persistence/menu_notices.h"

#include "engine/core/game_object.h"
#include "engine/core/ref.h"

namespace kelvane::menu_notices {

namespace {
// Holds one receiver for the whole process and passes each named notice on to it; a later
// SetReceiver replaces the earlier object, and Send returns false when none is held.
ostrel::Ref<ostrel::GameObject>& Current() {
    static ostrel::Ref<ostrel::GameObject> receiver;
    return receiver;
}
}  // namespace

void SetReceiver(ostrel::GameObject* menu) { Current() = menu; }

ostrel::GameObject* Receiver() { return Current().get(); }

bool Send(std::string_view message, const ostrel::MessageArg& arg) {
    ostrel::GameObject* menu = Current().get();
    return menu && menu->SendMessage(message, arg);
}

}  // namespace kelvane::menu_notices
