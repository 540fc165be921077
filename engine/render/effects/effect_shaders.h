// engine/render/effects/effect_shaders.h — the image-effect shaders of the camera effects in
// this folder: "Ostrel/FXAA" (edge anti-aliasing, one pass) and "Ostrel/AmbientOcclusion"
// (estimate pass "_Pass" 0 from the camera depth, composite pass "_Pass" 1 that smooths the
// estimate and darkens the picture). RegisterBuiltinShaders calls RegisterEffectShaders, so
// the window's warm-up compiles them like every other built-in shader. Sources live in the .cpp.
#pragma once

namespace ostrel {

// Registers both shaders (a second call changes nothing).
void RegisterEffectShaders();

}  // namespace ostrel
