/*
 * Turns meshes, textures, render targets and shader variants into GL objects on first use and
 * issues the draw calls. Mesh, Texture and Target find a record through the handle stored on the
 * asset and renew it when its version, size or quality no longer fits; Program looks variants up
 * by key. Program, blend, depth, cull and texture changes go through setters that skip what the
 * cache shows as set, so direct GL calls must keep the cache true or be followed by
 * ResetStateCache. BeginFrame advances the frame count by which CollectGarbage frees unused meshes
 * and textures.
 */
#include "engine/render/gl/gl_device.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/core/log.h"
#include "engine/render/gl/glsl_common.h"
#include "engine/render/gl/mip_chain.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/overlay.h"
#include "engine/render/procedural/detail_noise.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/texture.h"

namespace ostrel::gl {
namespace {

Device* gDevice = nullptr;

// BuildProgram numbers a shader's own textures from 0, so 13 of them fit below the units reserved
// here.
constexpr int kShadowUnit = 15;
constexpr int kCameraDepthUnit = 14;
// Uploads and target creation bind here, never on a unit a material has just filled.
constexpr int kScratchUnit = 13;
constexpr int64_t kUnusedFramesBeforeFree = 1800;

// Eight floats (position 3, normal 3, uv 2) and four colour bytes: 32 + 4.
static_assert(sizeof(PackedVertex) == 36);

// Clamps, then rounds to the nearest byte: 0.5 gives 127.5 + 0.5, so 128, and a colour above 1 is
// stored as 255.
uint8_t ToByte(float v) { return uint8_t(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); }

// Returns 0 on failure, after adding the driver's message to `log` and deleting the shader object,
// so the caller has nothing to release.
GLuint Compile(GLenum stage, const std::string& src, std::string* log) {
    GLuint s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetShaderInfoLog(s, sizeof buf, nullptr, buf);
        if (log) *log += buf;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Device* ActiveDevice() { return gDevice; }
void SetActiveDevice(Device* d) { gDevice = d; }

// Codes 1 to 8 run from never to always; 0 and unknown codes also give always. The clears use 4,
// less or equal.
GLenum CompareFunc(int code) {
    switch (code) {
    case 1: return GL_NEVER;
    case 2: return GL_LESS;
    case 3: return GL_EQUAL;
    case 4: return GL_LEQUAL;
    case 5: return GL_GREATER;
    case 6: return GL_NOTEQUAL;
    case 7: return GL_GEQUAL;
    default: return GL_ALWAYS;
    }
}

// The key bits that can change this shader's source. Program masks each requested key with them,
// so keys that differ only in ignored bits share one program. A surface shader with three keywords
// and no lighting gets 0b111 plus kFog.
uint32_t Device::RelevantKeyBits(const ShaderDesc& desc) {
    uint32_t bits = 0;
    const size_t keywords = std::min(desc.keywords.size(), size_t(Shader::kMaxKeywords));
    for (size_t i = 0; i < keywords; ++i) bits |= 1u << i;
    if (desc.lighting) bits |= variant::kLights | variant::kSpots | variant::kShadow;
    if (desc.kind == ShaderKind::Surface) bits |= variant::kFog;
    if (desc.kind == ShaderKind::ImageEffect) bits |= variant::kPixelAligned | variant::kTiled;
    return bits;
}

// The variant for a material that overrides nothing: a keyword's bit is set when the level of its
// property's default value exceeds the threshold. The final mask drops fog or pixel alignment
// where the shader's kind has no use for them.
uint32_t Device::DefaultKey(const Shader& shader, bool fog) {
    uint32_t key = 0;
    const auto& ids = shader.keywordIds();
    for (size_t i = 0; i < ids.size(); ++i)
        if (const auto* d = shader.FindProperty(ids[i].property);
            d && Shader::KeywordLevel(d->type, d->defaultValue) > ids[i].threshold)
            key |= 1u << ids[i].bit;
    if (fog) key |= variant::kFog;
    key |= variant::kPixelAligned;
    return key & RelevantKeyBits(shader.desc());
}

// Turns a key into the #define lines that BuildProgram puts ahead of the shader's own source. A
// lit shader gets its light, spot and shadow numbers even when they are 0, so the source can
// compare them in #if.
std::string Device::VariantDefines(const ShaderDesc& desc, uint32_t key) {
    std::string d;
    auto define = [&](const std::string& names) {
        // A keyword may switch on several names, separated by spaces.
        size_t at = 0;
        while (at < names.size()) {
            const size_t end = std::min(names.find(' ', at), names.size());
            // An empty piece, from a doubled or trailing space, defines nothing. "A B" gives A at
            // 0 and B at 2, then `at` is 4 and the loop ends.
            if (end > at) d += "#define " + names.substr(at, end - at) + "\n";
            at = end + 1;
        }
    };
    // A keyword past kMaxKeywords has no bit in the key, so it is defined in every variant;
    // testing that first also avoids shifting by its index.
    for (size_t i = 0; i < desc.keywords.size(); ++i)
        if (i >= size_t(Shader::kMaxKeywords) || (key >> i) & 1u) define(desc.keywords[i].define);
    if (desc.lighting) {
        d += "#define OSTREL_LIGHTS " + std::to_string((key & variant::kLights) >> variant::kLightShift) + "\n";
        d += "#define OSTREL_SPOTS " + std::to_string((key & variant::kSpots) >> variant::kSpotShift) + "\n";
        d += "#define OSTREL_SHADOW " + std::to_string((key & variant::kShadow) >> variant::kShadowShift) + "\n";
    }
    if (key & variant::kFog) d += "#define OSTREL_FOG\n";
    if (key & variant::kPixelAligned) d += "#define OSTREL_PIXEL_ALIGNED\n";
    if (key & variant::kTiled) d += "#define OSTREL_TILED\n";
    return d;
}

// Compiles and links one program, then records its uniform locations in `out`. On failure it
// returns false with the driver's message in `log`, leaves no GL object behind and does not touch
// `out`. With out.shader null, as for the shadow casters, only the fixed uniforms are looked up.
bool Device::BuildProgram(const ShaderDesc& desc, ProgramInfo& out, std::string* log, const std::string& defines) {
    // The frame block comes first because GLSL wants the #version line ahead of other code. The
    // defines follow it, in front of the sources that test them.
    std::string vs = std::string(kGlslFrameBlock) + defines;
    std::string fs = std::string(kGlslFrameBlock) + defines;
    if (desc.kind == ShaderKind::Surface) vs += kGlslSurfaceVertex;
    vs += desc.vertexSource;
    fs += kGlslFragment;
    fs += desc.fragmentSource;
    GLuint v = Compile(GL_VERTEX_SHADER, vs, log);
    GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, log) : 0;
    if (!v || !f) {
        if (v) glDeleteShader(v);
        return false;
    }
    GLuint prog = glCreateProgram();
    glAttachShader(prog, v);
    glAttachShader(prog, f);
    glLinkProgram(prog);
    // Attached shaders live until the program is deleted, so from here on the program alone holds
    // them.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        char buf[4096];
        glGetProgramInfoLog(prog, sizeof buf, nullptr, buf);
        if (log) *log += buf;
        glDeleteProgram(prog);
        return false;
    }
    out.program = prog;
    // Initialize binds the frame's uniform buffer to point 0, so one UploadFrame reaches each
    // program that declares this block.
    GLuint block = glGetUniformBlockIndex(prog, "OstrelFrame");
    if (block != GL_INVALID_INDEX) glUniformBlockBinding(prog, block, 0);

    // GLSL types of the active uniforms, so ints and floats are sent the way the source wants.
    GLint count = 0;
    glGetProgramiv(prog, GL_ACTIVE_UNIFORMS, &count);
    std::vector<std::pair<std::string, GLenum>> active;
    for (GLint i = 0; i < count; ++i) {
        char name[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(prog, GLuint(i), sizeof name, nullptr, &size, &type, name);
        std::string n = name;
        // GL reports an array as "uLightPos[0]"; cut at the bracket, the name compares equal to
        // the plain one.
        if (auto b = n.find('['); b != std::string::npos) n.resize(b);
        active.emplace_back(n, type);
    }
    auto glTypeOf = [&](const std::string& n) -> GLenum {
        for (auto& a : active)
            if (a.first == n) return a.second;
        return 0;
    };

    glUseProgram(prog);  // the previous program is restored below (the state cache stays right)
    int unit = 0;
    if (const Shader* s = out.shader) {
        for (const auto& d : s->properties()) {
            const std::string& name = Shader::PropertyName(d.id);
            ProgramInfo::Prop p{d.id,
                                d.type,
                                glGetUniformLocation(prog, name.c_str()),
                                glTypeOf(name),
                                -1,
                                d.defaultTexture,
                                d.defaultValue,
                                glGetUniformLocation(prog, (name + "_TexelSize").c_str()),
                                d.reduction};
            // Only textures the linked program samples take a unit. If the second of three is
            // unused, the first gets 0 and the third 1. The sampler uniform is set once, since a
            // program keeps its uniform values.
            if (d.type == ShaderPropertyType::Texture && p.location >= 0) {
                p.unit = unit++;
                glUniform1i(p.location, p.unit);
            }
            out.props.push_back(p);
        }
    }
    out.uModel = glGetUniformLocation(prog, "uModel");
    out.uNormalMatrix = glGetUniformLocation(prog, "uNormalMatrix");
    out.uLightCount = glGetUniformLocation(prog, "uLightCount");
    out.uLightShadowed = glGetUniformLocation(prog, "uLightShadowed");
    out.uLightPos = glGetUniformLocation(prog, "uLightPos");
    out.uLightDir = glGetUniformLocation(prog, "uLightDir");
    out.uLightCol = glGetUniformLocation(prog, "uLightCol");
    out.uAlphaTexture = glGetUniformLocation(prog, "uAlphaTexture");
    out.uLightViewProj = glGetUniformLocation(prog, "uLightViewProj");
    out.uFade = glGetUniformLocation(prog, "uFade");
    out.uDissolveScale = glGetUniformLocation(prog, "uDissolveScale");
    out.uCameraDepth = glGetUniformLocation(prog, "_CameraDepthTexture");
    out.uRects = glGetUniformLocation(prog, "uRects");
    if (GLint sm = glGetUniformLocation(prog, "uShadowMap"); sm >= 0) glUniform1i(sm, kShadowUnit);
    if (out.uCameraDepth >= 0) glUniform1i(out.uCameraDepth, kCameraDepthUnit);
    if (out.uLightCount >= 0) glUniform1i(out.uLightCount, 0);
    glUseProgram(curProgram_);
    return true;
}

// Needs a current GL context. Returns false, with a message in `error`, when the overlay's or a
// shadow caster's program does not build.
bool Device::Initialize(std::string* error) {
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    rendererName = renderer ? renderer : "OpenGL";
    maxReduction_ = epoxy_gl_version() >= 46 || epoxy_has_gl_extension("GL_ARB_texture_filter_minmax") ||
                    epoxy_has_gl_extension("GL_EXT_texture_filter_minmax");

    // Mesh records with room for a few sub-meshes each: the first upload of a mesh during play
    // takes one (a few hundred meshes: the stairwell's, the creatures', every text).
    meshes_.Reserve(512, [](MeshGpu& m) { m.subMeshes.reserve(8); });
    // Room for the first halved level of a 1024 × 1024 RGBA texture.
    mipAbove_.reserve(size_t(512) * 512 * 4);
    mipBelow_.reserve(size_t(512) * 512 * 4);
    white_ = MakeSolidTexture(255, 255, 255, 255);
    black_ = MakeSolidTexture(0, 0, 0, 255);
    grey_ = MakeSolidTexture(128, 128, 128, 255);
    clear_ = MakeSolidTexture(0, 0, 0, 0);
    overlayWhite_ = MakeSolidTexture(255, 255, 255, 255);
    SampleSolidsLikeTextures();
    noise_ = MakeNoiseTexture();

    glGenBuffers(1, &frameUbo_);
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferData(GL_UNIFORM_BUFFER, sizeof(FrameUniforms), nullptr, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, frameUbo_);
    // The core profile refuses to draw without a vertex array, even when the shader reads no
    // attributes; DrawFullscreen and DrawRects bind this empty one.
    glGenVertexArrays(1, &emptyVao_);

    // Only the overlay's program is compiled now. Every other variant is compiled on first use:
    // a scene's warm-up draws the states its frames can reach before play (RenderModule::WarmUp),
    // and a default variant compiled here would mostly never be drawn (a lit surface is drawn
    // with its lights' variant), yet cost every launch a few milliseconds per shader.
    for (Shader* s : Shader::All()) {
        // Clears a handle or failure mark left by an earlier device; Program will not start on a
        // shader marked unsupported.
        s->gpuProgram = 0;
        s->supported_ = true;
        if (s->name() == "Ostrel/UI") overlayProgram_ = Program(s, 0);
    }
    if (!overlayProgram_) {
        if (error) *error = "The renderer's built-in shaders did not compile on this OpenGL driver.";
        return false;
    }

    // Shadow maps need depth alone, so the fragment stage is empty. The object-space position is
    // there for the fading variant below, which reuses this vertex source.
    ShaderDesc caster;
    caster.name = "Hidden/Ostrel/ShadowCaster";
    caster.vertexSource = R"(
uniform mat4 uLightViewProj;
out vec3 vObjectPos;
void main() { vObjectPos = aPosition; gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";
    caster.fragmentSource = R"(
in vec3 vObjectPos;
void main() {}
)";
    std::string log;
    if (!BuildProgram(caster, caster_, &log)) {
        if (error) *error = "Shadow caster shader failed: " + log;
        return false;
    }
    // With noise from 0 to 1 the compared value runs from 0.01 to 0.99, so a fade of 0 discards
    // nothing and a fade of 1 everything. Object space keeps the holes fixed to the mesh as it
    // moves.
    ShaderDesc casterFade = caster;
    casterFade.fragmentSource = R"(
in vec3 vObjectPos;
uniform float uFade;
uniform float uDissolveScale;
void main() { if (OstrelNoise3(vObjectPos * uDissolveScale) * 0.98 + 0.01 < uFade) discard; }
)";
    if (!BuildProgram(casterFade, casterFade_, &log)) {
        if (error) *error = "Shadow caster shader failed: " + log;
        return false;
    }

    glGenVertexArrays(1, &overlayVao_);
    glGenBuffers(1, &overlayVbo_);
    glGenBuffers(1, &overlayIbo_);
    // The vertex array remembers the attribute layout and the index buffer, so DrawOverlay gets
    // both back by binding it. The buffers have no storage until DrawOverlay sizes them.
    glBindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, overlayIbo_);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UIVertex), reinterpret_cast<void*>(offsetof(UIVertex, uv)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UIVertex),
                          reinterpret_cast<void*>(offsetof(UIVertex, color)));
    glBindVertexArray(0);

    glFrontFace(GL_CW);  // clockwise front faces, the left-handed convention of every mesh
    // The setup above bound objects directly, past the cached setters; this brings GL and the
    // cache back into agreement.
    ResetStateCache();
    return true;
}

// Needs the context still current. The overlay's program lies in programStore_ and goes with it,
// while the two casters were built outside it and are deleted on their own. The assignment at the
// end returns the members to their starting values.
void Device::Shutdown() {
    for (auto& p : programStore_)
        if (p.program) glDeleteProgram(p.program);
    // The shaders outlive the device, and a handle kept by one would point into the table cleared
    // below.
    for (const Shader* s : Shader::All()) s->gpuProgram = 0;
    programStore_.clear();
    shaderPrograms_.clear();
    if (caster_.program) glDeleteProgram(caster_.program);
    if (casterFade_.program) glDeleteProgram(casterFade_.program);
    caster_ = casterFade_ = {};
    for (auto& m : meshes_) {
        if (m.vao) glDeleteVertexArrays(1, &m.vao);
        if (m.vbo) glDeleteBuffers(1, &m.vbo);
        if (m.ibo) glDeleteBuffers(1, &m.ibo);
    }
    meshes_.Clear();
    for (auto& t : textures_)
        if (t.id) glDeleteTextures(1, &t.id);
    textures_.Clear();
    for (uint32_t i = 0; i < targets_.size(); ++i) FreeTargetSlot(i);
    targets_.Clear();
    GLuint tex[] = {white_, black_, grey_, clear_, overlayWhite_, noise_, shadowTex_};
    // GL ignores the name 0, so a shadow map that was never made needs no test.
    glDeleteTextures(7, tex);
    if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
    glDeleteBuffers(1, &frameUbo_);
    glDeleteVertexArrays(1, &emptyVao_);
    glDeleteVertexArrays(1, &overlayVao_);
    glDeleteBuffers(1, &overlayVbo_);
    glDeleteBuffers(1, &overlayIbo_);
    if (maxSampler_) glDeleteSamplers(1, &maxSampler_);
    *this = Device();
}

// Call once per frame, before drawing: the frame number stamps each mesh and texture used. A
// quality change re-filters the one-colour textures here; the others follow when Texture next
// meets them.
void Device::BeginFrame() {
    ++frame_;
    if (solidsQuality_ != QualitySettings::GetQualityLevel()) SampleSolidsLikeTextures();
    if (frame_ % 600 == 0) CollectGarbage();
}

GLuint Device::MakeSolidTexture(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    // 2×2 with its 1×1 level: a mipmapped texture, like the maps it stands in for.
    const uint8_t px[16] = {r, g, b, a, r, g, b, a, r, g, b, a, r, g, b, a};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

void Device::SampleSolidsLikeTextures() {
    // The software driver builds a shader variant per sampler state of the bound textures, so
    // a one-colour texture standing in for a material's missing map is sampled the way the
    // maps themselves are (filtered, mipmapped, repeating; the overlay's white clamps like the
    // UI's images): the same program then needs no variant of its own. One texel reads the
    // same through any filter.
    solidsQuality_ = QualitySettings::GetQualityLevel();
    const GLint minF = QualitySettings::trilinearFiltering() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST;
    for (GLuint id : {white_, black_, grey_, clear_, overlayWhite_}) {
        const GLint wrap = id == overlayWhite_ ? GL_CLAMP_TO_EDGE : GL_REPEAT;
        BindTexture(kScratchUnit, id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    }
}

GLuint Device::MakeNoiseTexture() {
    // The default of detail-noise slots (procedural/detail_noise.h), grey in RGB.
    constexpr int N = procedural::kDetailNoiseSize;
    const std::vector<uint8_t> noise = procedural::DetailNoise();
    std::vector<uint8_t> px(size_t(N) * N * 4);
    for (size_t i = 0; i < noise.size(); ++i) {
        uint8_t* p = &px[i * 4];
        p[0] = p[1] = p[2] = noise[i];
        p[3] = 255;
    }
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    UploadLevels(4, N, N, px.data(), true);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return id;
}

// Fills the texture bound to the active unit. The caller must have bound it and set the unpack
// alignment to 1, since rows of one-channel data need not be a multiple of four bytes.
void Device::UploadLevels(int channels, int w, int h, const uint8_t* src, bool mips) {
    const GLint internal = channels == 1 ? GL_R8 : GL_RGBA8;
    const GLenum format = channels == 1 ? GL_RED : GL_RGBA;
    glTexImage2D(GL_TEXTURE_2D, 0, internal, w, h, 0, format, GL_UNSIGNED_BYTE, src);
    if (!mips) return;
    if (!PowerOfTwo(w, h)) {
        glGenerateMipmap(GL_TEXTURE_2D);
        return;
    }
    // The chain built here is the driver's own, without its stalls (mip_chain.h), in the
    // device's scratch levels: a texture first drawn during play grows nothing.
    std::vector<uint8_t>& above = mipAbove_;
    std::vector<uint8_t>& below = mipBelow_;
    // An 8 × 2 texture gets 4 × 1, 2 × 1 and 1 × 1 as levels 1 to 3. The chain must reach 1 × 1,
    // or GL treats a texture with a mipmap filter as incomplete.
    for (int level = 1; w > 1 || h > 1; ++level) {
        HalveLevel(src, w, h, channels, below);
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
        glTexImage2D(GL_TEXTURE_2D, level, internal, w, h, 0, format, GL_UNSIGNED_BYTE, below.data());
        // The level just made becomes the source of the next, and the older buffer is free to be
        // overwritten.
        above.swap(below);
        src = above.data();
    }
}

GLuint Device::DefaultTexture(ostrel::DefaultTexture d) const {
    switch (d) {
    case ostrel::DefaultTexture::Black: return black_;
    case ostrel::DefaultTexture::Grey: return grey_;
    case ostrel::DefaultTexture::Clear: return clear_;
    case ostrel::DefaultTexture::Noise: return noise_;
    default: return white_;
    }
}

// Returns the mesh's GPU record, uploading when it is new or out of date. The const is cast away
// because the handle, the version and missing normals are written back to the mesh. Both stored
// versions must match, so resetting either one forces an upload.
MeshGpu* Device::Mesh(const ostrel::Mesh& cmesh) {
    auto& mesh = const_cast<ostrel::Mesh&>(cmesh);
    MeshGpu* rec = meshes_.Find(mesh.gpuHandle, &mesh);
    if (!rec) {
        mesh.gpuHandle = meshes_.Allocate(&mesh);
        mesh.gpuVersion = 0;
        rec = meshes_.Find(mesh.gpuHandle, &mesh);
        glGenVertexArrays(1, &rec->vao);
        glGenBuffers(1, &rec->vbo);
        glGenBuffers(1, &rec->ibo);
    }
    rec->lastUsedFrame = frame_;
    if (rec->version == mesh.version() && mesh.gpuVersion == mesh.version()) return rec;

    // Upload: interleaved vertices, all sub-meshes in one index buffer.
    const size_t n = mesh.positions.size();
    // The loop below reads one normal per position, so a list of another length is rebuilt first.
    if (mesh.normals.size() != n) mesh.RecalculateNormals();
    mesh.RecalculateBounds();
    // Scratch arrays kept by the device: meshes re-uploaded every frame (skinned bodies, text)
    // allocate nothing once they have reached their size.
    std::vector<PackedVertex>& verts = uploadVertices_;
    verts.resize(n);
    for (size_t i = 0; i < n; ++i) {
        PackedVertex& v = verts[i];
        const Vec3 p = mesh.positions[i], nr = mesh.normals[i];
        v.pos[0] = p.x;
        v.pos[1] = p.y;
        v.pos[2] = p.z;
        v.normal[0] = nr.x;
        v.normal[1] = nr.y;
        v.normal[2] = nr.z;
        // Uvs and colours may be shorter than the positions: the rest read as zero and white.
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2{};
        v.uv[0] = uv.x;
        v.uv[1] = uv.y;
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color::White();
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }
    std::vector<uint32_t>& indices = uploadIndices_;
    indices.clear();
    rec->subMeshes.clear();
    for (const auto& sub : mesh.subMeshes) {
        // Each sub-mesh becomes a range (first index, count) in the shared buffer: sizes 6 and 9
        // give (0, 6) and (6, 9).
        const uint32_t first = uint32_t(indices.size());
        for (uint32_t idx : sub)
            indices.push_back(idx < n ? idx : 0);  // out-of-range indices are clamped, never read past the buffer
        rec->subMeshes.emplace_back(first, uint32_t(sub.size()));
    }
    // Must come before the index buffer is bound, because the bound vertex array records that
    // binding; another mesh's array would otherwise take these indices.
    BindVertexArray(rec->vao);
    // A buffer that keeps its size is rewritten in place; one uploaded again is marked dynamic.
    auto upload = [&](GLenum target, GLuint buffer, size_t& bytesNow, const void* data, size_t bytes) {
        glBindBuffer(target, buffer);
        if (bytes == bytesNow && bytes > 0) {
            glBufferSubData(target, 0, GLsizeiptr(bytes), data);
        } else {
            glBufferData(target, GLsizeiptr(bytes), data, rec->uploads > 0 ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
            bytesNow = bytes;
        }
    };
    upload(GL_ARRAY_BUFFER, rec->vbo, rec->vboBytes, verts.data(), verts.size() * sizeof(PackedVertex));
    upload(GL_ELEMENT_ARRAY_BUFFER, rec->ibo, rec->iboBytes, indices.data(), indices.size() * sizeof(uint32_t));
    ++rec->uploads;
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, pos)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(PackedVertex),
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    // Unbound so that a later index buffer binding cannot land in this mesh's vertex array.
    BindVertexArray(0);
    // Read after normals and bounds were recalculated, so if those calls raise the version, the
    // raised one is remembered.
    rec->version = mesh.version();
    mesh.gpuVersion = mesh.version();
    return rec;
}

// Returns the GL texture, uploading when the version or the quality level changed. A texture
// without a size, or with fewer than width × height × 4 bytes, gives white, so the upload does not
// read past the pixels.
GLuint Device::Texture(const Texture2D& ctex) {
    auto& tex = const_cast<Texture2D&>(ctex);
    if (tex.width() <= 0 || tex.height() <= 0 || tex.pixels().size() < size_t(tex.width()) * size_t(tex.height()) * 4)
        return white_;
    TextureGpu* rec = textures_.Find(tex.gpuHandle, &tex);
    if (!rec) {
        tex.gpuHandle = textures_.Allocate(&tex);
        tex.gpuVersion = 0;
        rec = textures_.Find(tex.gpuHandle, &tex);
        glGenTextures(1, &rec->id);
    }
    rec->lastUsedFrame = frame_;
    const int quality = QualitySettings::GetQualityLevel();
    if (rec->version == tex.version() && tex.gpuVersion == tex.version() && rec->quality == quality) return rec->id;

    int w = tex.width(), h = tex.height();
    const uint8_t* src = tex.pixels().data();
    std::vector<uint8_t> halved;
    const int threshold = QualitySettings::textureHalvingThreshold();
    // Halves once, not down to the threshold: if that is 512, a 2048 × 512 texture becomes 1024 ×
    // 256. Single-channel textures keep their size.
    if (threshold > 0 && !tex.singleChannel && (w > threshold || h > threshold) && w >= 2 && h >= 2) {
        // Low quality: a 2×2 box-filtered half-size copy.
        const int hw = w / 2, hh = h / 2;
        halved.resize(size_t(hw) * size_t(hh) * 4);
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < hw; ++x)
                for (int c = 0; c < 4; ++c) {
                    auto at = [&](int xx, int yy) {
                        return int(src[(size_t(yy) * size_t(w) + size_t(xx)) * 4 + size_t(c)]);
                    };
                    // The 2 added before dividing by 4 rounds to nearest: 10, 10, 11 and 11 sum to
                    // 42, and 44 / 4 is 11. An odd last row or column is left out.
                    halved[(size_t(y) * size_t(hw) + size_t(x)) * 4 + size_t(c)] = uint8_t(
                        (at(2 * x, 2 * y) + at(2 * x + 1, 2 * y) + at(2 * x, 2 * y + 1) + at(2 * x + 1, 2 * y + 1) +
                         2) /
                        4);
                }
        w = hw;
        h = hh;
        src = halved.data();
    }
    BindTexture(kScratchUnit, rec->id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<uint8_t> r;
    // The pixels are RGBA even here; the red bytes are packed together for a GL_R8 upload, a
    // quarter of the size.
    if (tex.singleChannel) {
        r.resize(size_t(w) * size_t(h));
        for (size_t i = 0; i < r.size(); ++i) r[i] = src[i * 4];
        src = r.data();
    }
    const bool mips = tex.mipmaps && tex.filter != TextureFilter::Nearest;
    UploadLevels(tex.singleChannel ? 1 : 4, w, h, src, mips);
    GLint minF = GL_NEAREST, magF = GL_NEAREST;
    if (tex.filter == TextureFilter::Bilinear) {
        minF = mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR;
        magF = GL_LINEAR;
    } else if (tex.filter == TextureFilter::Trilinear) {
        // Blending two mip levels costs a software rasteriser about a millisecond per 720p
        // frame: the low quality level samples the nearest one.
        minF = mips ? (QualitySettings::trilinearFiltering() ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                    : GL_LINEAR;
        magF = GL_LINEAR;
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magF);
    const GLint wrap = tex.wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    rec->version = tex.version();
    rec->quality = quality;
    tex.gpuVersion = tex.version();
    return rec->id;
}

// Returns the framebuffer and textures of a render texture, making them anew when its size, depth
// or format changed. The old picture does not survive that, and the new one is undefined until
// drawn or cleared.
TargetGpu& Device::Target(RenderTexture& rt) {
    if (!targets_.Find(rt.gpuHandle, &rt)) rt.gpuHandle = targets_.Allocate(&rt);
    TargetGpu& t = *targets_.Find(rt.gpuHandle, &rt);
    if (t.fbo && t.width == rt.width() && t.height == rt.height() && t.withDepth == rt.hasDepth() && t.hdr == rt.hdr())
        return t;
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteTextures(1, &t.depth);
        t = TargetGpu{};
        t.owner = &rt;
    }
    t.width = std::max(1, rt.width());
    t.height = std::max(1, rt.height());
    t.withDepth = rt.hasDepth();
    t.hdr = rt.hdr();
    // Creation happens in the middle of passes (a material samples a new target): keep the
    // caller's framebuffer bound.
    GLint previous = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &previous);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    glGenTextures(1, &t.color);
    BindTexture(kScratchUnit, t.color);
    // Packed floats: light above 1 survives at the bandwidth of 8-bit RGBA (no alpha needed).
    if (t.hdr) glTexImage2D(GL_TEXTURE_2D, 0, GL_R11F_G11F_B10F, t.width, t.height, 0, GL_RGB, GL_FLOAT, nullptr);
    else glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.color, 0);
    if (t.withDepth) {
        glGenTextures(1, &t.depth);
        BindTexture(kScratchUnit, t.depth);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, t.width, t.height, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                     nullptr);
        // Depth is read texel by texel: a filtered mix across an edge would be a distance at which
        // nothing lies.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, t.depth, 0);
    }
    // An incomplete target is logged and still returned; draws into it only raise GL errors.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("Render target " + std::to_string(t.width) + "x" + std::to_string(t.height) + " is incomplete");
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    return t;
}

// Does nothing for a render texture without a slot. Handles count from 1 and slots from 0, hence
// the minus one.
void Device::ReleaseTarget(const RenderTexture& rt) {
    if (!targets_.Find(rt.gpuHandle, &rt)) return;
    FreeTargetSlot(rt.gpuHandle - 1);
}

void Device::FreeTargetSlot(uint32_t index) {
    TargetGpu& t = targets_[index];
    if (t.fbo) {
        glDeleteFramebuffers(1, &t.fbo);
        glDeleteTextures(1, &t.color);
        if (t.depth) glDeleteTextures(1, &t.depth);
        // GL may give a deleted name out again. The cached units get a name no texture has, so
        // BindTexture does not take the new texture for already bound.
        for (GLuint& c : curTex_)
            if (c == t.color || c == t.depth) c = GLuint(-1);
    }
    targets_.Free(index);
}

ProgramInfo* Device::CompileVariant(const Shader* shader, uint32_t key) {
    ProgramInfo info;
    info.shader = shader;
    info.key = key;
    std::string log;
    if (!BuildProgram(shader->desc(), info, &log, VariantDefines(shader->desc(), key))) {
        Debug::LogError("Shader " + shader->name() + " (variant " + std::to_string(key) +
                        ") failed to compile: " + log);
        return nullptr;
    }
    programStore_.push_back(std::move(info));
    return &programStore_.back();
}

// Finds the program for a shader and key, compiling on first use. gpuProgram is the shader's place
// in shaderPrograms_ plus one, 0 meaning none; the stored shader is compared too, so a stale
// handle is not followed. Null means that no shader was given or that none of its variants has
// compiled.
const ProgramInfo* Device::Program(const Shader* shader, uint32_t key) {
    if (!shader) return nullptr;
    if (!shader->gpuProgram || shader->gpuProgram > shaderPrograms_.size() ||
        shaderPrograms_[shader->gpuProgram - 1].shader != shader) {
        if (!shader->supported_) return nullptr;
        ShaderPrograms sp;
        sp.shader = shader;
        sp.keyBits = RelevantKeyBits(shader->desc());
        shaderPrograms_.push_back(std::move(sp));
        shader->gpuProgram = uint32_t(shaderPrograms_.size());
    }
    ShaderPrograms& sp = shaderPrograms_[shader->gpuProgram - 1];
    key &= sp.keyBits;
    // A variant that failed is stored as null and answered with the first one that compiled, so it
    // costs one compile and one logged error instead of one per draw.
    for (const auto& v : sp.variants)
        if (v.first == key) return v.second ? v.second : sp.first;
    // Sealing does not block the compile; it counts the variant and logs its key in hex, the form
    // the census prints.
    if (variantsSealed_) {
        ++lateVariants_;
        char hex[16];
        std::snprintf(hex, sizeof hex, "%#x", key);
        Debug::LogWarning("[Render] Shader " + shader->name() + " variant " + hex +
                          " compiled while drawing: the scene's warm-up missed it");
    }
    const DrawCensus::Clock compile = census_.Start();
    ProgramInfo* p = CompileVariant(shader, key);
    census_.Compiled(*shader, key, compile);
    sp.variants.emplace_back(key, p);
    if (!sp.first) sp.first = p;
    // A shader none of whose variants compiles draws as the error shader.
    shader->supported_ = sp.first != nullptr;
    return p ? p : sp.first;
}

const ProgramInfo& Device::Overlay() const { return *overlayProgram_; }

// Creates the shadow map, or gives the same texture new storage when the size changes. In both
// cases the shadow framebuffer is left bound, so the caller must bind its own target afterwards;
// the early return binds nothing.
GLuint Device::ShadowMap(int size) {
    if (shadowTex_ && shadowSize_ == size) return shadowTex_;
    if (!shadowTex_) {
        glGenTextures(1, &shadowTex_);
        glGenFramebuffers(1, &shadowFbo_);
    }
    shadowSize_ = size;
    BindTexture(kScratchUnit, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // Outside the map the depth reads 1, and with the LEQUAL compare a lookup past the edge then
    // counts as lit.
    const float border[4] = {1, 1, 1, 1};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    curFbo_ = shadowFbo_;
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment; older GL versions call the framebuffer incomplete unless
    // colour drawing and reading are off.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Debug::LogError("Shadow map framebuffer is incomplete");
    return shadowTex_;
}

void Device::UploadFrame(const FrameUniforms& f) {
    glBindBuffer(GL_UNIFORM_BUFFER, frameUbo_);
    glBufferSubData(GL_UNIFORM_BUFFER, 0, sizeof f, &f);
}

// An equal name skips the GL call, so code that calls glUseProgram itself must restore
// curProgram_, as BuildProgram does.
void Device::UseProgram(GLuint program) {
    if (program != curProgram_) {
        glUseProgram(program);
        curProgram_ = program;
    }
}

void Device::SetBlend(BlendMode mode) {
    const int m = int(mode);
    if (m == curBlend_) return;
    curBlend_ = m;
    if (mode == BlendMode::Opaque) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage adds up: 0.5 over 0.5 gives 0.5 + 0.5 × 0.5 =
        // 0.75, where the colour factors would give 0.5. The remaining mode adds the source,
        // weighted by its alpha.
        if (mode == BlendMode::Alpha)
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        else glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    }
}

// Compare 0 also turns the test off. GL writes depth only while the test is enabled, so "always"
// with writing keeps it on. The function is left alone while the test is off.
void Device::SetDepth(bool test, int compare, bool write) {
    // "Always" with no write is the same as no test; skipping it saves the depth read.
    const bool enable = test && !(compare == 8 && !write) && compare != 0;
    if (int(enable) != curDepthTest_) {
        if (enable) glEnable(GL_DEPTH_TEST);
        else glDisable(GL_DEPTH_TEST);
        curDepthTest_ = enable;
    }
    const int func = int(CompareFunc(compare == 0 ? 8 : compare));
    if (enable && func != curDepthFunc_) {
        glDepthFunc(GLenum(func));
        curDepthFunc_ = func;
    }
    if (int(write) != curDepthWrite_) {
        glDepthMask(write ? GL_TRUE : GL_FALSE);
        curDepthWrite_ = write;
    }
}

// 0 draws both sides, 1 culls front faces, other values cull back faces.
void Device::SetCull(int mode) {
    if (mode == curCull_) return;
    curCull_ = mode;
    if (mode == 0) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        glCullFace(mode == 1 ? GL_FRONT : GL_BACK);
    }
}

void Device::BindTexture(int unit, GLuint id, TextureReduction reduction) {
    if (unit < 0 || unit >= 16) return;
    GLuint sampler = 0;
    // A sampler object overrides the texture's own filter and wrap, so one texture can be read by
    // maximum in one pass and normally in another. It is made on the first request; without driver
    // support sampler 0 leaves the texture's own settings in force.
    if (reduction == TextureReduction::Max && maxReduction_) {
        if (!maxSampler_) {
            glGenSamplers(1, &maxSampler_);
            glSamplerParameteri(maxSampler_, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glSamplerParameteri(maxSampler_, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glSamplerParameteri(maxSampler_, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(maxSampler_, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            glSamplerParameteri(maxSampler_, GL_TEXTURE_REDUCTION_MODE_ARB, GL_MAX);
        }
        sampler = maxSampler_;
    }
    // Compared apart from the texture, since a sampler left on the unit would also act on the next
    // texture bound there.
    if (curSampler_[unit] != sampler) {
        glBindSampler(GLuint(unit), sampler);
        curSampler_[unit] = sampler;
    }
    if (curTex_[unit] == id && activeUnit_ >= 0) return;
    if (activeUnit_ != unit) {
        glActiveTexture(GLenum(GL_TEXTURE0 + unit));
        activeUnit_ = unit;
    }
    glBindTexture(GL_TEXTURE_2D, id);
    curTex_[unit] = id;
}

void Device::BindVertexArray(GLuint vao) {
    if (vao == curVao_) return;
    glBindVertexArray(vao);
    curVao_ = vao;
}

// For use after GL was changed behind the cache. Program, vertex array and samplers are set to 0
// outright; blend, depth, cull and textures get values that match no request, so the next setter
// reaches GL. Framebuffer, clip and winding are not touched.
void Device::ResetStateCache() {
    curProgram_ = 0;
    glUseProgram(0);
    curVao_ = 0;
    glBindVertexArray(0);
    curBlend_ = curDepthTest_ = curDepthFunc_ = curDepthWrite_ = curCull_ = -1;
    for (GLuint& t : curTex_) t = GLuint(-1);
    for (int u = 0; u < 16; ++u) glBindSampler(GLuint(u), 0);
    for (GLuint& s : curSampler_) s = 0;
    activeUnit_ = -1;
    glActiveTexture(GL_TEXTURE0);
    activeUnit_ = 0;
}

// Sends the material's value for each property the program uses, else the shader's default;
// defaults must be sent too, because the program still holds what the previous material set. The
// program must be current, since glUniform writes to the current one.
void Device::ApplyMaterial(const ProgramInfo& p, const Material* mat) {
    for (const ProgramInfo::Prop& prop : p.props) {
        if (prop.location < 0) continue;
        const Material::Value* v = mat ? mat->FindValue(prop.id) : nullptr;
        if (prop.type == ShaderPropertyType::Texture) {
            GLuint id = DefaultTexture(prop.defaultTexture);
            int tw = 1, th = 1;
            if (v && v->texture) {
                id = Texture(*v->texture);
                tw = v->texture->width();
                th = v->texture->height();
            } else if (v && v->target) {
                RenderTexture& rt = const_cast<RenderTexture&>(*v->target);
                // A screen target is not sampled: the slot keeps its default texture and a size of
                // 1 × 1.
                if (!rt.isScreen()) {
                    id = Target(rt).color;
                    tw = rt.width();
                    th = rt.height();
                }
            }
            BindTexture(prop.unit, id, prop.reduction);
            if (prop.texelSizeLocation >= 0)
                glUniform4f(prop.texelSizeLocation, 1.0f / float(tw), 1.0f / float(th), float(tw), float(th));
            continue;
        }
        const Vec4 val = v ? v->v : prop.defaultValue;
        switch (prop.glType) {
        case GL_FLOAT: glUniform1f(prop.location, val.x); break;
        // Values are stored as floats and rounded, not cut: 2.9999 becomes 3, and -1.2 becomes
        // -1.7, then -1.
        case GL_INT: glUniform1i(prop.location, int(val.x + (val.x >= 0 ? 0.5f : -0.5f))); break;
        case GL_FLOAT_VEC2: glUniform2f(prop.location, val.x, val.y); break;
        case GL_FLOAT_VEC3: glUniform3f(prop.location, val.x, val.y, val.z); break;
        case GL_FLOAT_VEC4: glUniform4f(prop.location, val.x, val.y, val.z, val.w); break;
        default: break;
        }
    }
    // White reads as 1, the depth of an empty, cleared buffer, so without a camera depth
    // everything seems far away.
    if (p.uCameraDepth >= 0) BindTexture(kCameraDepthUnit, cameraDepthTexture ? cameraDepthTexture : white_);
}

// For framebuffer 0 the hook runs first, and the bind after it has the last word. Nothing is
// skipped as already bound, and the viewport is set on each call.
void Device::BindFramebuffer(GLuint fbo, int width, int height) {
    if (fbo == 0 && defaultFramebufferHook_) defaultFramebufferHook_();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    curFbo_ = fbo;
    glViewport(0, 0, width, height);
}

void Device::ClearColorAndDepth(float r, float g, float b) {
    glClearColor(r, g, b, 1);
    // glClear obeys the depth mask, so writing is switched on first. It obeys the scissor as well:
    // under a clip only that rectangle is cleared.
    SetDepth(true, 4, true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

// Sets the clip that lasts until Unclip; ClipInside narrows it for a while and EndClipInside
// returns to it.
void Device::ClipTo(int x, int y, int w, int h) {
    clip_ = {true, x, y, std::max(0, w), std::max(0, h)};
    glEnable(GL_SCISSOR_TEST);
    glScissor(clip_.x, clip_.y, clip_.w, clip_.h);
}

void Device::Unclip() {
    clip_.on = false;
    glDisable(GL_SCISSOR_TEST);
}

// Scissors to the part of the rectangle inside the lasting clip, without changing clip_. With a
// clip of x 0 to 100, a request for x 80 and width 50 leaves 80 to 100. Rectangles that miss each
// other give size 0, which draws nothing; glScissor rejects a negative size.
void Device::ClipInside(int x, int y, int w, int h) {
    int x1 = x + std::max(0, w), y1 = y + std::max(0, h);
    if (clip_.on) {
        x = std::max(x, clip_.x);
        y = std::max(y, clip_.y);
        x1 = std::min(x1, clip_.x + clip_.w);
        y1 = std::min(y1, clip_.y + clip_.h);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, std::max(0, x1 - x), std::max(0, y1 - y));
}

// Goes back to the lasting clip, not to an earlier ClipInside, so such calls do not nest.
void Device::EndClipInside() {
    if (clip_.on) glScissor(clip_.x, clip_.y, clip_.w, clip_.h);
    else glDisable(GL_SCISSOR_TEST);
}

// A clear limited by the scissor: no program, blend or vertex state is touched, and the lasting
// clip still holds.
void Device::FillRect(int x, int y, int w, int h, float r, float g, float b) {
    if (w <= 0 || h <= 0) return;
    ClipInside(x, y, w, h);
    glClearColor(r, g, b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    EndClipInside();
}

void Device::ClearDepth() {
    SetDepth(true, 4, true);
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Pushes the casters' depth away from the light, by 1.5 times the slope plus 2 of the smallest
// depth steps, so lit surfaces do not shadow themselves. It stays on until switched off.
void Device::SetShadowDepthOffset(bool on) {
    if (on) {
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(1.5f, 2.0f);
    } else {
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
}

// A mirroring transform reverses the winding, so the front side flips with it. The caller must set
// it back; ResetStateCache does not.
void Device::SetFrontFaceMirrored(bool mirrored) { glFrontFace(mirrored ? GL_CCW : GL_CW); }

void Device::SetDepthRange(float nearValue, float farValue) { glDepthRange(nearValue, farValue); }

// These setters write to the current program, so UseProgram comes first. Location -1 marks a
// uniform the program lacks and is skipped. Matrices go untransposed, as column-major data.
void Device::SetMatrix4(GLint location, const float* m) {
    if (location >= 0) glUniformMatrix4fv(location, 1, GL_FALSE, m);
}
void Device::SetMatrix3(GLint location, const float* m) {
    if (location >= 0) glUniformMatrix3fv(location, 1, GL_FALSE, m);
}
void Device::SetFloat(GLint location, float v) {
    if (location >= 0) glUniform1f(location, v);
}
void Device::SetInt(GLint location, int v) {
    if (location >= 0) glUniform1i(location, v);
}
void Device::SetVec4(GLint location, float x, float y, float z, float w) {
    if (location >= 0) glUniform4f(location, x, y, z, w);
}
void Device::SetVec4Array(GLint location, int count, const float* v) {
    if (location >= 0) glUniform4fv(location, count, v);
}

// Draws at most `maxIndices` indices of one sub-mesh. `sub` must be a valid index into subMeshes,
// and program, material and state must be set before.
void Device::DrawSubMesh(const MeshGpu& mesh, size_t sub, uint32_t maxIndices) {
    BindVertexArray(mesh.vao);
    const auto& range = mesh.subMeshes[sub];
    const DrawCensus::Clock draw = census_.Start();
    // The last argument is a byte offset into the index buffer: first index 6 is byte 24.
    glDrawElements(GL_TRIANGLES, GLsizei(std::min(range.second, maxIndices)), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(range.first) * 4));
    census_.Drawn(*this, "mesh", draw);
}

// Finish waits until the GPU has done everything asked so far; Flush only sends the commands on.
void Device::Finish() { glFinish(); }

void Device::Flush() { glFlush(); }

// There are no attributes, so the vertex shader has to place the three vertices by their number,
// as one triangle over the whole target.
void Device::DrawFullscreen() {
    BindVertexArray(emptyVao_);
    const DrawCensus::Clock draw = census_.Start();
    glDrawArrays(GL_TRIANGLES, 0, 3);
    census_.Drawn(*this, "fullscreen", draw);
}

// Draws rectangles of four floats each, at most kRectsPerDraw per call to keep within the uniform
// array. Each takes six vertices, two triangles: 10 rectangles are 60. The program must be
// current; one without uRects draws nothing.
void Device::DrawRects(const ProgramInfo& p, const float* rects, int count) {
    if (count <= 0 || p.uRects < 0) return;
    BindVertexArray(emptyVao_);
    for (int at = 0; at < count; at += kRectsPerDraw) {
        const int n = std::min(kRectsPerDraw, count - at);
        glUniform4fv(p.uRects, n, rects + size_t(at) * 4);
        glDrawArrays(GL_TRIANGLES, 0, n * 6);
    }
}

// Copies the red channel, a byte per pixel, bottom row first, and waits until the GPU has drawn
// it. Only the read binding changes, so the draw target stays. A size of zero or less empties
// `out`.
void Device::ReadRed(GLuint fbo, int width, int height, std::vector<uint8_t>& out) {
    out.resize(size_t(std::max(0, width)) * size_t(std::max(0, height)));
    if (out.empty()) return;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    // Rows must come without padding: with GL's default of 4, a row of 5 pixels would take 8 bytes
    // and overrun `out`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RED, GL_UNSIGNED_BYTE, out.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
}

// Draws the UI in command order, blended and without depth, so later commands lie over earlier
// ones.
void Device::DrawOverlay(const UIDrawList& list, int width, int height) {
    if (list.commands.empty() || list.vertices.empty() || list.indices.empty()) return;
    const ProgramInfo& p = Overlay();
    UseProgram(p.program);
    SetBlend(BlendMode::Alpha);
    SetDepth(false, 8, false);
    SetCull(0);
    BindVertexArray(overlayVao_);
    glBindBuffer(GL_ARRAY_BUFFER, overlayVbo_);
    const size_t vbytes = list.vertices.size() * sizeof(UIVertex);
    if (vbytes > overlayVboSize_) {
        // At least doubles, so a slowly growing UI reallocates seldom: with 1000 bytes held and
        // 1200 needed it takes 2000.
        overlayVboSize_ = std::max(vbytes, overlayVboSize_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(overlayVboSize_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), list.vertices.data());
    const size_t ibytes = list.indices.size() * sizeof(uint32_t);
    if (ibytes > overlayIboSize_) {
        overlayIboSize_ = std::max(ibytes, overlayIboSize_ * 2);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(overlayIboSize_), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), list.indices.data());
    const GLint texLoc = p.props.empty() ? -1 : p.props[0].location;
    const int unit = p.props.empty() ? 0 : std::max(0, p.props[0].unit);
    // Equals neither 0 nor 1, so the first command sends the uniform, whatever an earlier frame
    // left in it.
    int alphaTex = -1;
    bool scissor = false;
    for (const UIDrawCommand& c : list.commands) {
        // A range past the end of the index list is skipped. The sum is made in size_t, so two
        // large 32-bit values do not wrap to a small one.
        if (c.indexCount == 0 || size_t(c.firstIndex) + c.indexCount > list.indices.size()) continue;
        if (texLoc >= 0) BindTexture(unit, c.texture ? Texture(*c.texture) : overlayWhite_);
        const int a = c.alphaTexture && c.texture ? 1 : 0;
        if (a != alphaTex && p.uAlphaTexture >= 0) {
            glUniform1i(p.uAlphaTexture, a);
            alphaTex = a;
        }
        // The flag recalls that a command's clip is set; it is lifted at the first unclipped
        // command, or after the loop.
        if (c.clip) {
            ClipInside(c.clipX, c.clipY, c.clipW, c.clipH);
            scissor = true;
        } else if (scissor) {
            EndClipInside();
            scissor = false;
        }
        const DrawCensus::Clock draw = census_.Start();
        glDrawElements(GL_TRIANGLES, GLsizei(c.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(c.firstIndex) * sizeof(uint32_t)));
        census_.Drawn(*this, "overlay", draw);
    }
    if (scissor) EndClipInside();
    (void)width;
    (void)height;
}

// Runs every 600 frames, so an unused mesh or texture goes after 1800 to 2399 frames; its next use
// uploads it again. Render targets are not collected here.
void Device::CollectGarbage() {
    for (uint32_t i = 0; i < meshes_.size(); ++i) {
        MeshGpu& m = meshes_[i];
        if (!m.vao || frame_ - m.lastUsedFrame < kUnusedFramesBeforeFree) continue;
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
        // GL falls back to vertex array 0 when the bound one is deleted, and the cache follows.
        if (curVao_ == m.vao) curVao_ = 0;
        meshes_.Free(i);
    }
    for (uint32_t i = 0; i < textures_.size(); ++i) {
        TextureGpu& t = textures_[i];
        if (!t.id || frame_ - t.lastUsedFrame < kUnusedFramesBeforeFree) continue;
        glDeleteTextures(1, &t.id);
        for (GLuint& c : curTex_)
            if (c == t.id) c = GLuint(-1);
        textures_.Free(i);
    }
}

}  // namespace ostrel::gl
