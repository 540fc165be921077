// engine/input/sdl_event_hook.h — engine-internal: the one SDL event pump and its listeners.
// The input module polls SDL events at the start of every frame (when SDL video is up) and
// hands each event first to its own handling (keys, mouse, touch, controllers, focus, quit)
// and then to every listener here (the window/renderer uses it for resize, fullscreen toggles,
// screenshots). Engine .cpp files only: this header includes SDL and must never reach game/.
#pragma once

#include <SDL.h>

#include <functional>

namespace ostrel::detail {

using SdlEventListener = std::function<void(const SDL_Event&)>;
int AddSdlEventListener(SdlEventListener listener);
void RemoveSdlEventListener(int id);
// Called by the input module for each polled event.
void DispatchSdlEvent(const SDL_Event& e);

}  // namespace ostrel::detail
