// engine/render/gl/draw_census.cpp — the draw-state census (see draw_census.h).
#include "engine/render/gl/draw_census.h"

#include <cstdio>
#include <cstdlib>

#include "engine/render/gl/gl_device.h"
#include "engine/render/shader.h"

namespace ostrel::gl {
namespace {

// Wall time on the CPU since `started`; work the driver puts off to later is not in it.
double MsSince(DrawCensus::Clock started) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// What the driver's sampler key sees of a texture.
std::string TextureState(GLuint id) {
    // 0 is no texture, and GLuint(-1) is the device cache's mark for a unit whose binding is
    // unknown.
    if (!id || id == GLuint(-1)) return "none";
    // Read without binding (GL 4.5 or the extension); a 3.3 driver gets the id alone.
    static const bool direct = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_direct_state_access");
    if (!direct) return "texture " + std::to_string(id);
    GLint w = 0, h = 0, format = 0, level1 = 0, minF = 0, magF = 0, wrapS = 0, wrapT = 0, compare = 0;
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_WIDTH, &w);
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_HEIGHT, &h);
    glGetTextureLevelParameteriv(id, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    // Level 1 has a width only if it was allocated, which is how the line can say "mips".
    glGetTextureLevelParameteriv(id, 1, GL_TEXTURE_WIDTH, &level1);
    glGetTextureParameteriv(id, GL_TEXTURE_MIN_FILTER, &minF);
    glGetTextureParameteriv(id, GL_TEXTURE_MAG_FILTER, &magF);
    glGetTextureParameteriv(id, GL_TEXTURE_WRAP_S, &wrapS);
    glGetTextureParameteriv(id, GL_TEXTURE_WRAP_T, &wrapT);
    glGetTextureParameteriv(id, GL_TEXTURE_COMPARE_MODE, &compare);
    char b[160];
    std::snprintf(b, sizeof b, "%dx%d fmt%#x min%#x mag%#x wrap%#x/%#x%s%s", w, h, format, minF, magF, wrapS, wrapT,
                  level1 > 0 ? " mips" : "", compare ? " compare" : "");
    return b;
}

// Formats are read from the attached textures. An attachment that is missing or no texture gives
// 0, as does a driver without direct access.
std::string TargetState() {
    GLint fbo = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &fbo);
    if (fbo == 0) return "window";
    auto format = [](GLenum attachment) {
        GLint type = 0, name = 0, f = 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE,
                                              &type);
        if (type != GL_TEXTURE) return 0;
        glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, attachment, GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME,
                                              &name);
        static const bool direct = epoxy_gl_version() >= 45 || epoxy_has_gl_extension("GL_ARB_direct_state_access");
        if (direct) glGetTextureLevelParameteriv(GLuint(name), 0, GL_TEXTURE_INTERNAL_FORMAT, &f);
        return int(f);
    };
    char b[64];
    std::snprintf(b, sizeof b, "colour%#x/depth%#x", format(GL_COLOR_ATTACHMENT0), format(GL_DEPTH_ATTACHMENT));
    return b;
}

}  // namespace

bool DrawCensus::On() {
    // Read once, at the first call. Being set is enough, even to an empty value.
    static const bool on = std::getenv("KELVANE_DRAW_CENSUS") != nullptr;
    return on;
}

void DrawCensus::Note(const Device& dev, const char* kind, Clock started) {
    // Taken before the queries below, so that they do not count as part of the draw.
    const double ms = MsSince(started);
    std::string state = kind;
    const ProgramInfo* info = nullptr;
    // The device caches only the GL name, so the record is found by search. The two shadow casters
    // are not in this store; they are recognised by name below and list no textures.
    for (const ProgramInfo& p : dev.programStore_)
        if (p.program == dev.curProgram_) info = &p;
    if (dev.curProgram_ == dev.caster_.program) state += " prog=ShadowCaster";
    else if (dev.curProgram_ == dev.casterFade_.program) state += " prog=ShadowCasterFade";
    else if (info) {
        char key[16];
        std::snprintf(key, sizeof key, "%#x", info->key);
        state += " prog=" + (info->shader ? info->shader->name() : std::string("?")) + ":" + key;
    }
    GLint blend = 0, depth = 0, func = 0, write = 0, cull = 0, face = 0, front = 0, offset = 0;
    glGetIntegerv(GL_BLEND, &blend);
    glGetIntegerv(GL_DEPTH_TEST, &depth);
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetIntegerv(GL_DEPTH_WRITEMASK, &write);
    glGetIntegerv(GL_CULL_FACE, &cull);
    glGetIntegerv(GL_CULL_FACE_MODE, &face);
    glGetIntegerv(GL_FRONT_FACE, &front);
    glGetIntegerv(GL_POLYGON_OFFSET_FILL, &offset);
    // Where blending, the depth test or culling is off, its mode is written as 0. States that
    // differ only in a setting without effect then count as one.
    char fixed[160];
    std::snprintf(fixed, sizeof fixed, " blend=%d depth=%d/%#x/%d cull=%d/%#x front=%#x offset=%d",
                  blend ? dev.curBlend_ : 0, depth, depth ? func : 0, write, cull, cull ? face : 0, front, offset);
    state += fixed;
    state += " target=" + TargetState();
    if (info) {
        // Only textures the linked program samples are listed, each from the unit the device last
        // bound it to.
        for (const ProgramInfo::Prop& prop : info->props)
            if (prop.unit >= 0 && prop.location >= 0)
                state += " " + Shader::PropertyName(prop.id) + "=" + TextureState(dev.curTex_[prop.unit]);
        // Units 15 and 14 are the shadow map and camera depth units of gl_device.cpp; the numbers
        // must stay equal.
        if (glGetUniformLocation(info->program, "uShadowMap") >= 0)
            state += " shadowMap=" + TextureState(dev.curTex_[15]);
        if (info->uCameraDepth >= 0) state += " cameraDepth=" + TextureState(dev.curTex_[14]);
    } else if (dev.overlayProgram_ && dev.curProgram_ == dev.overlayProgram_->program) {
        state += " _MainTex=" + TextureState(dev.curTex_[0]);
    }
    // The whole text is the key: a state seen before prints nothing. The number printed is the
    // set's size after the insert, so states count from 1.
    if (!seen_.insert(state).second) return;
    std::fprintf(stderr, "[Census] state #%zu frame %lld %.2f ms %s\n", seen_.size(),
                 static_cast<long long>(dev.frame_), ms, state.c_str());
}

void DrawCensus::NoteCompile(const Shader& shader, uint32_t key, Clock started) {
    // Not filtered like the draw states: each compile gets its line.
    std::fprintf(stderr, "[Census] compile %s %#x %.2f ms\n", shader.name().c_str(), key, MsSince(started));
}

}  // namespace ostrel::gl
