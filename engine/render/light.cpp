/*
 * Lists a light while it is enabled; the destructor also removes it, so no dangling pointer
 * remains.
 */
#include "engine/render/light.h"

#include "engine/render/render_registry.h"

namespace ostrel {

Light::~Light() { detail::LiveLights().Remove(this); }
void Light::OnEnable() { detail::LiveLights().Add(this); }
void Light::OnDisable() { detail::LiveLights().Remove(this); }

}  // namespace ostrel
