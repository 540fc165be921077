/*
 * Reads the render settings and quality level from the current engine's RenderModule, adding that
 * module if it is absent, or from process-wide statics when no engine exists. The quality getters
 * work out their answers from the level on each call.
 */
#include "engine/render/render_settings.h"

#include "engine/core/engine.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_module.h"

namespace ostrel {

RenderSettings& RenderSettings::current() {
    if (Engine::exists()) return Engine::current().GetOrAddModule<RenderModule>().settings();
    static RenderSettings fallback;
    return fallback;
}

namespace {
// Per engine, like the render settings: a fresh test engine starts at the default level.
int& Level() {
    if (Engine::exists()) return Engine::current().GetOrAddModule<RenderModule>().qualityLevel();
    static int fallback = 1;
    return fallback;
}
}  // namespace

// Clamped to 0..1: -3 is stored as 0 and 7 as 1.
void QualitySettings::SetQualityLevel(int level) { Level() = level < 0 ? 0 : (level > 1 ? 1 : level); }
int QualitySettings::GetQualityLevel() { return Level(); }
int QualitySettings::shadowMapSize() { return Level() == 0 ? 256 : 512; }
int QualitySettings::textureHalvingThreshold() { return Level() == 0 ? 256 : 0; }
bool QualitySettings::trilinearFiltering() { return Level() != 0; }

}  // namespace ostrel
