// engine/render/gl/glsl_common.h — engine-internal: the GLSL prepended to every shader stage.
// The frame block (std140, binding 0) must match FrameUniforms in gl_device.h field by field.
#pragma once

namespace ostrel::gl {

extern const char* const kGlslFrameBlock;     // #version + the frame uniforms
extern const char* const kGlslSurfaceVertex;  // vertex inputs, uModel, OstrelShadowCoord
extern const char* const kGlslFragment;       // OstrelLighting, OstrelFog, OstrelNoise3, bump

}  // namespace ostrel::gl
