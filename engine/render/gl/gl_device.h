// engine/render/gl/gl_device.h — engine-internal: the OpenGL 3.3 device.
// Owns every GL object: compiled programs (per registered Shader and variant key; Initialize
// compiles the overlay's, every other variant compiles on first use or in a scene's warm-up),
// uploaded meshes and textures (found through their gpuHandle and re-uploaded when their
// version changes), render targets, the shadow map, the frame uniform buffer and a small
// state cache. Exactly one device exists while the window is open
// (ActiveDevice()); everything else in the renderer asks it and does nothing when it is null.
// Includes epoxy: only renderer .cpp files include this header.
#pragma once

#include <epoxy/gl.h>

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/gl/draw_census.h"
#include "engine/render/gl/slot_pool.h"
#include "engine/render/shader.h"

namespace ostrel {
class Mesh;
class Texture2D;
class Material;
class RenderTexture;
struct UIDrawList;
}  // namespace ostrel

namespace ostrel::gl {

// std140 mirror of the GLSL OstrelFrame block.
struct FrameUniforms {
    float view[16];
    float proj[16];
    float viewProj[16];
    float shadowMatrix[16];
    float cameraPos[4];
    float ambient[4];
    float fogColor[4];
    float fogParams[4];
    float screen[4];
    float shadowParams[4];
    float shadowBias[4];
};

// Variant keys: the compile-time switches a program was built with. A shader is compiled once
// per key in use (only the bits its description makes relevant count, see Device::Program).
namespace variant {
constexpr uint32_t kKeywords = 0xFFu;  // material keywords, bit i = ShaderDesc::keywords[i]
constexpr int kLightShift = 8;         // 4 bits: lights reaching the object, 0..8
constexpr int kShadowShift = 12;       // 2 bits: the first light's shadow, 0 none, 1 one tap, 2 soft
constexpr uint32_t kLights = 0xFu << kLightShift;
constexpr uint32_t kShadow = 0x3u << kShadowShift;
constexpr uint32_t kFog = 1u << 14;           // surface shaders: RenderSettings::fog
constexpr uint32_t kPixelAligned = 1u << 15;  // image effects: source texel (x, y) is pixel (x, y)
constexpr int kSpotShift = 16;                // 4 bits: how many of the lights (the first ones) are spots
constexpr uint32_t kSpots = 0xFu << kSpotShift;
constexpr uint32_t kTiled = 1u << 20;  // image effects: drawn over a list of rectangles (BlitRects)
constexpr uint32_t Lights(int count, int spots, int shadowMode) {
    return (uint32_t(count) << kLightShift) | (uint32_t(spots) << kSpotShift) | (uint32_t(shadowMode) << kShadowShift);
}
}  // namespace variant

struct ProgramInfo {
    GLuint program = 0;
    const Shader* shader = nullptr;
    uint32_t key = 0;
    struct Prop {
        int id;
        ShaderPropertyType type;  // as declared
        GLint location;           // -1 when the GLSL does not use it
        GLenum glType;            // the GLSL type of the uniform
        int unit;                 // texture unit for samplers, else -1
        DefaultTexture defaultTexture;
        Vec4 defaultValue;
        GLint texelSizeLocation;  // "<name>_TexelSize" if used
        TextureReduction reduction;
    };
    std::vector<Prop> props;
    GLint uModel = -1, uNormalMatrix = -1, uLightCount = -1, uLightShadowed = -1;
    GLint uLightPos = -1, uLightDir = -1, uLightCol = -1;
    GLint uAlphaTexture = -1, uLightViewProj = -1, uFade = -1, uDissolveScale = -1;
    GLint uCameraDepth = -1;
    GLint uRects = -1;
};

// One vertex as uploaded: interleaved position, normal, UV and 8-bit colour.
struct PackedVertex {
    float pos[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};

struct MeshGpu {
    const Mesh* owner = nullptr;
    uint64_t version = 0;
    GLuint vao = 0, vbo = 0, ibo = 0;
    std::vector<std::pair<uint32_t, uint32_t>> subMeshes;  // first index, count
    int64_t lastUsedFrame = 0;
    size_t vboBytes = 0, iboBytes = 0;  // what the GL buffers hold now
    int uploads = 0;
    // Empty, as new, keeping the sub-mesh list's storage for the slot's next mesh.
    void Clear() {
        auto keep = std::move(subMeshes);
        keep.clear();
        *this = MeshGpu{};
        subMeshes = std::move(keep);
    }
};

struct TextureGpu {
    const Texture2D* owner = nullptr;
    uint64_t version = 0;
    int quality = -1;
    GLuint id = 0;
    int64_t lastUsedFrame = 0;
};

struct TargetGpu {
    const RenderTexture* owner = nullptr;
    GLuint fbo = 0, color = 0, depth = 0;
    int width = 0, height = 0;
    bool withDepth = false;
    bool hdr = false;
};

class Device {
public:
    // Compiles every registered shader and creates the fixed resources. False + error text
    // when the context cannot run the renderer.
    bool Initialize(std::string* error);
    void Shutdown();

    int64_t frame() const { return frame_; }
    void BeginFrame();

    // --- resources ---
    MeshGpu* Mesh(const ostrel::Mesh& mesh);   // uploads when needed
    GLuint Texture(const Texture2D& texture);  // uploads when needed
    GLuint DefaultTexture(ostrel::DefaultTexture d) const;
    TargetGpu& Target(RenderTexture& rt);  // creates / resizes
    void ReleaseTarget(const RenderTexture& rt);
    // The shader's program for a variant key (see namespace variant); each variant, and a
    // shader registered after start-up, is compiled on first use. A variant that fails to
    // compile falls back to the shader's first program; nullptr when there is none.
    const ProgramInfo* Program(const Shader* shader, uint32_t key = 0);
    // Once a scene's warm-up has compiled every variant its frames can reach, the variants are
    // sealed: a variant compiled by a draw after that is a hitch the warm-up missed, and is
    // logged ("[Render] Shader ... compiled while drawing") and counted.
    void SetVariantsSealed(bool sealed) { variantsSealed_ = sealed; }
    bool variantsSealed() const { return variantsSealed_; }
    int lateVariants() const { return lateVariants_; }
    // The key bits that matter to this shader.
    static uint32_t RelevantKeyBits(const ShaderDesc& desc);
    // The variant for the shader's declared default values (what the warm-up compiles).
    static uint32_t DefaultKey(const Shader& shader, bool fog);
    int programCount() const { return int(programStore_.size()); }
    const ProgramInfo& ShadowCaster(bool dissolve) const { return dissolve ? casterFade_ : caster_; }
    const ProgramInfo& Overlay() const;
    GLuint ShadowMap(int size);
    int shadowMapSize() const { return shadowSize_; }
    GLuint shadowFbo() const { return shadowFbo_; }

    // --- state ---
    void UploadFrame(const FrameUniforms& f);
    void UseProgram(GLuint program);
    void SetBlend(BlendMode mode);
    void SetDepth(bool test, int compare, bool write);
    void SetCull(int mode);
    // A texture and, for its unit, the sampling a property asks for (TextureReduction::Max
    // binds a maximum-filtering sampler object; the plain binding leaves the texture's own).
    void BindTexture(int unit, GLuint id, TextureReduction reduction = TextureReduction::WeightedMean);
    // Whether the driver filters by maximum (without it a Max property reads like any other).
    bool maxReduction() const { return maxReduction_; }
    void BindVertexArray(GLuint vao);
    void ResetStateCache();
    // Sets every declared property of `shader` from `mat` (or the defaults).
    void ApplyMaterial(const ProgramInfo& p, const Material* mat);
    // --- targets and draws ---
    // Binds `fbo` (0 the default framebuffer) for drawing, with a viewport covering it.
    void BindFramebuffer(GLuint fbo, int width, int height);
    // Called by BindFramebuffer before each bind of the default framebuffer: the window's
    // late present swaps out the frame still waiting there before anything draws over it.
    void SetDefaultFramebufferHook(void (*hook)()) { defaultFramebufferHook_ = hook; }
    GLuint framebuffer() const { return curFbo_; }
    // Clears the bound framebuffer's colour to (r, g, b, 1) and its depth.
    void ClearColorAndDepth(float r, float g, float b);
    void ClearDepth();
    // Limits later draws and clears to the pixel rectangle (x, y, w, h) of the bound target,
    // until Unclip.
    void ClipTo(int x, int y, int w, int h);
    void Unclip();
    // Limits later draws to (x, y, w, h) within the clip ClipTo set (if any), until
    // EndClipInside puts that clip back: a pass's own scissor never widens an outer one
    // (the warm-up draws whole frames into one pixel).
    void ClipInside(int x, int y, int w, int h);
    void EndClipInside();
    // Fills the rectangle (x, y, w, h) of the bound framebuffer with (r, g, b, 1).
    void FillRect(int x, int y, int w, int h, float r, float g, float b);
    // Depth offset of the shadow casters (keeps lit faces free of self-shadowing).
    void SetShadowDepthOffset(bool on);
    // Front faces clockwise (the meshes' convention), or counter-clockwise for mirrored ones.
    void SetFrontFaceMirrored(bool mirrored);
    // The window-space depth range later draws write into (the first-person arm uses the near part).
    void SetDepthRange(float nearValue, float farValue);
    // Uniforms of the program in use; a location of -1 is ignored.
    void SetMatrix4(GLint location, const float* m);
    void SetMatrix3(GLint location, const float* m);
    void SetFloat(GLint location, float v);
    void SetInt(GLint location, int v);
    void SetVec4(GLint location, float x, float y, float z, float w);
    void SetVec4Array(GLint location, int count, const float* v);
    // Draws sub-mesh `sub` of an uploaded mesh (its vertex array bound first), at most its
    // first `maxIndices` indices (a warm-up sends one triangle).
    void DrawSubMesh(const MeshGpu& mesh, size_t sub, uint32_t maxIndices = UINT32_MAX);
    // Waits for every queued command (pass timing only: it serialises the driver).
    void Finish();
    // Sends the queued commands to the driver without waiting for them.
    void Flush();
    // Full-screen pass into the bound framebuffer.
    void DrawFullscreen();
    // `count` rectangles of the bound target, `rects` holding (x0, y0, x1, y1) in 0..1 units
    // for each; `p` must be a rectangle-list image-effect variant (variant::kTiled) in use.
    static constexpr int kRectsPerDraw = 64;
    void DrawRects(const ProgramInfo& p, const float* rects, int count);
    // The red channel of `fbo`'s colour, one byte per pixel (waits for the GPU).
    void ReadRed(GLuint fbo, int width, int height, std::vector<uint8_t>& out);
    // Draws the overlay list (screen pixels) into the bound framebuffer.
    void DrawOverlay(const UIDrawList& list, int width, int height);

    // Frees uploads that have not been used for a while (their owners are probably gone).
    void CollectGarbage();

    GLuint cameraDepthTexture = 0;  // bound as "_CameraDepthTexture" for image effects
    std::string rendererName;

private:
    struct Clip {
        bool on = false;
        int x = 0, y = 0, w = 0, h = 0;
    };
    Clip clip_;
    // Mip levels being built (UploadLevels), kept with room for the first level of a 1024²
    // map: uploads reuse them.
    std::vector<uint8_t> mipAbove_, mipBelow_;
    bool BuildProgram(const ShaderDesc& desc, ProgramInfo& out, std::string* log, const std::string& defines = {});
    static std::string VariantDefines(const ShaderDesc& desc, uint32_t key);
    // Compiles (shader, key) into the store; nullptr on failure (logged).
    ProgramInfo* CompileVariant(const Shader* shader, uint32_t key);
    GLuint MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    GLuint MakeNoiseTexture();
    void SampleSolidsLikeTextures();
    // Level 0 of the bound texture (1 or 4 bytes a texel) and, with `mips`, every level below.
    void UploadLevels(int channels, int w, int h, const uint8_t* src, bool mips);

    int64_t frame_ = 0;
    struct ShaderPrograms {
        const Shader* shader = nullptr;
        uint32_t keyBits = 0;
        std::vector<std::pair<uint32_t, ProgramInfo*>> variants;  // nullptr: failed to compile
        ProgramInfo* first = nullptr;                             // fallback for failed variants
    };
    std::deque<ProgramInfo> programStore_;        // stable addresses: draws hold pointers
    std::vector<ShaderPrograms> shaderPrograms_;  // index = Shader::gpuProgram - 1
    ProgramInfo caster_, casterFade_;
    SlotPool<MeshGpu> meshes_;
    std::vector<PackedVertex> uploadVertices_;
    std::vector<uint32_t> uploadIndices_;
    SlotPool<TextureGpu> textures_;
    SlotPool<TargetGpu> targets_;
    void FreeTargetSlot(uint32_t index);
    GLuint white_ = 0, black_ = 0, grey_ = 0, clear_ = 0, overlayWhite_ = 0, noise_ = 0;
    int solidsQuality_ = -1;
    GLuint frameUbo_ = 0;
    GLuint emptyVao_ = 0;
    GLuint overlayVao_ = 0, overlayVbo_ = 0, overlayIbo_ = 0;
    size_t overlayVboSize_ = 0, overlayIboSize_ = 0;
    GLuint shadowTex_ = 0, shadowFbo_ = 0;
    int shadowSize_ = 0;
    const ProgramInfo* overlayProgram_ = nullptr;

    // state cache
    GLuint curProgram_ = 0, curVao_ = 0, curFbo_ = 0;
    void (*defaultFramebufferHook_)() = nullptr;
    bool variantsSealed_ = false;
    int lateVariants_ = 0;
    int curBlend_ = -1, curDepthTest_ = -1, curDepthFunc_ = -1, curDepthWrite_ = -1, curCull_ = -1;
    GLuint curTex_[16] = {};
    GLuint curSampler_[16] = {};
    GLuint maxSampler_ = 0;  // made on first use
    bool maxReduction_ = false;
    int activeUnit_ = -1;
    DrawCensus census_;
    friend class DrawCensus;
};

// The live device, nullptr headless or before the window opens.
Device* ActiveDevice();
void SetActiveDevice(Device* d);

// GL enum of a comparison code (1 never .. 8 always; 0 counts as always, since it disables
// the test).
GLenum CompareFunc(int code);

}  // namespace ostrel::gl
