// game/persistence/menu_notices.h — how the saved record and the platform facade tell the main
// menu what arrived, without knowing the menu: the menu names its object as the receiver while
// it lives, and each notice is a message sent to it by name — "DataLoaded" (true: a load path
// has just finished), "DevLinkLoaded", "PromoIsActive". No receiver: the notice is dropped (the
// menu reads the record itself when it opens).
#pragma once

#include <string_view>

#include "engine/core/component.h"

namespace ostrel {
class GameObject;
}

namespace kelvane::menu_notices {

// The object whose components take the notices; nullptr (or the receiver's destruction) ends it.
void SetReceiver(ostrel::GameObject* menu);
ostrel::GameObject* Receiver();
// Sends `message` to the receiver; false when there is none or nothing there takes it.
bool Send(std::string_view message, const ostrel::MessageArg& arg = {});

}  // namespace kelvane::menu_notices
