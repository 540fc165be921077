// engine/render/shader.h — shaders: GLSL programs plus the properties their materials offer.
// Every shader is registered once (the built-in "Ostrel/..." shaders at start-up) and lives for
// the whole process; Shader::Find returns a stable pointer or nullptr. The declared property
// list is what Material::HasProperty answers from, headless or not. With a GL device every
// registered shader is compiled for its default values when the window opens (warm-up); the
// variants that keywords and light mixes call for compile on first use (gl/gl_device.h).
// Property ids from PropertyToID are process-wide and stable; resolve them once per class.
// Read ShaderDesc, then material.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"

namespace ostrel {

enum class ShaderPropertyType { Float, Int, Color, Vector, Texture };

// How a texture property reads when no texture was assigned.
enum class DefaultTexture { White, Black, Grey, Clear, Noise };  // Noise: tiling value noise

// How a filtered read of a texture property combines the texels it covers. Max: each channel's
// largest, not their weighted mean (a bilinear read at a texel corner is then the maximum of a
// 2×2 block, four exact reads in one); the property then always reads linearly filtered with
// clamped edges, whatever the texture's own sampling.
enum class TextureReduction { WeightedMean, Max };

struct ShaderProperty {
    std::string name;
    ShaderPropertyType type = ShaderPropertyType::Float;
    Vec4 defaultValue;  // float/int in x; colour as r,g,b,a
    DefaultTexture defaultTexture = DefaultTexture::White;
    TextureReduction reduction = TextureReduction::WeightedMean;  // textures only
};

// A compile-time switch driven by a material value: while the material's `property` is above
// `threshold` (for a colour or vector: its largest x, y, z / r, g, b component) the program is
// compiled with `#define <define>` (several names may be given, separated by spaces), otherwise
// the code behind it is left out. Software rasterisers run both sides of a branch on a uniform, so optional layers
// cost nothing only when they are compiled out. Keywords with the same `define` share one
// switch: the layers are compiled in together while any of their properties is on (one program
// instead of one per mix, where a layer compiled in at amount 0 leaves the picture unchanged).
struct ShaderKeyword {
    std::string property;
    std::string define;
    float threshold = 0.0f;
};

// Blending of the colour output.
enum class BlendMode { Opaque, Alpha, Additive };

// What the vertex stage is fed.
enum class ShaderKind {
    Surface,      // meshes drawn by renderers with the camera's matrices
    ImageEffect,  // a full-screen pass for Graphics::Blit ("_MainTex" is the source image)
    Overlay,      // screen-space UI vertices (the overlay pass)
};

struct ShaderDesc {
    std::string name;
    ShaderKind kind = ShaderKind::Surface;
    // GLSL 330 sources without the #version line; the renderer prepends its common block
    // (frame uniforms, lighting and fog helpers).
    std::string vertexSource;
    std::string fragmentSource;
    std::vector<ShaderProperty> properties;
    int renderQueue = 2000;  // copied into each new material
    BlendMode blend = BlendMode::Opaque;
    bool zWrite = true;         // unless the material has "_ZWriteControl"
    int zTest = 4;              // comparison as in "_ZTestControl": 4 less-or-equal, 8 always
    int cull = 2;               // 0 off, 1 front, 2 back; a material's "_Cull" overrides
    bool castShadows = true;    // drawn into the shadow map (opaque queues only)
    bool fadeInShadow = false;  // the shadow caster dissolves by "_FadeAmount" too
    // Up to 8 material keywords (see ShaderKeyword).
    std::vector<ShaderKeyword> keywords;
    // Lit by the frame's lights (OstrelLighting): compiled per number of lights reaching the
    // object and per shadow mode of its first light (OSTREL_LIGHTS, OSTREL_SHADOW).
    bool lighting = false;
};

class Shader {
public:
    // The registered shader of this name; nullptr (with a warning, once per name) if none.
    static Shader* Find(std::string_view name);
    // Registers a shader; a second registration of a name returns the first one unchanged.
    static Shader* Register(ShaderDesc desc);
    // Every registered shader, in registration order.
    static const std::vector<Shader*>& All();
    // Process-wide id of a property name (the same name always gives the same id).
    static int PropertyToID(std::string_view name);
    static const std::string& PropertyName(int id);

    const std::string& name() const { return desc_.name; }
    const ShaderDesc& desc() const { return desc_; }
    int renderQueue() const { return desc_.renderQueue; }
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }

    struct Declared {
        int id;
        ShaderPropertyType type;
        Vec4 defaultValue;
        DefaultTexture defaultTexture;
        TextureReduction reduction;
    };
    const Declared* FindProperty(int id) const;
    const std::vector<Declared>& properties() const { return declared_; }
    // Keyword i of the description sets bit `bit` of a material's mask while it is on: its own
    // index, or that of the first keyword with the same define (see ShaderKeyword).
    struct KeywordId {
        int property;
        float threshold;
        int bit;
    };
    const std::vector<KeywordId>& keywordIds() const { return keywordIds_; }
    // The value a keyword compares with its threshold: x for numbers, the largest of x, y, z
    // for colours and vectors.
    static float KeywordLevel(ShaderPropertyType type, const Vec4& v);
    static constexpr int kMaxKeywords = 8;
    // False once the GL device failed to compile it (it then draws as the error shader).
    bool isSupported() const { return supported_; }

    // GL device bookkeeping (index into its program table, 0 = not compiled).
    mutable uint32_t gpuProgram = 0;
    mutable bool supported_ = true;

private:
    explicit Shader(ShaderDesc desc);
    ShaderDesc desc_;
    std::vector<Declared> declared_;
    std::vector<KeywordId> keywordIds_;
};

// The built-in shaders; registered on first use of Shader::Find / All.
//   "Ostrel/Lit"          surface: "_MainTex" × "_Color", "_DetailTex" noise detail (or, with
//                         "_DetailInAlpha" 1, the noise baked in "_MainTex"'s alpha),
//                         "_DirtTex" × "_BlendAmount", "_BloodTex" × "_BloodAmount", lights, fog
//   "Ostrel/Creature"     lit + dissolve by "_FadeAmount", "_ZWriteControl", "_ZTestControl"
//   "Ostrel/ShadowFigure" dark translucent figure, "_Visibility" 0 invisible .. 1 visible
//   "Ostrel/Unlit", "Ostrel/UnlitTransparent", "Ostrel/Text", "Ostrel/UI"
//   "Ostrel/Blit", "Ostrel/PostProcess" (image effects)
void RegisterBuiltinShaders();

// The vertex stage of image-effect shaders: one triangle covering the target, `out vec2 vUV`
// running 0..1 across it.
extern const char* const kImageEffectVertex;

}  // namespace ostrel
