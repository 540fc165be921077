// game/events/scenery/wall_writing.cpp
#include "game/events/scenery/wall_writing.h"

#include <algorithm>

#include "engine/render/mesh_renderer.h"
#include "engine/render/text/font_atlas.h"
#include "engine/render/text/text_mesh.h"
#include "game/events/scenery/scenery_models.h"
#include "game/persistence/game_data.h"

namespace kelvane {

using namespace ostrel;

namespace {

// Whether the renderer already paints every page of the font with the writing material.
bool PaintedAsWriting(const MeshRenderer& renderer, const FontAtlas& font) {
    const auto& current = renderer.sharedMaterials();
    // One material per atlas page: 1 material against 2 pages means a repaint.
    if (current.size() != size_t(font.pageCount())) return false;
    // Materials are compared by pointer, so a match needs WritingMaterial to give the same object
    // for the same page.
    for (int p = 0; p < font.pageCount(); ++p)
        if (current[size_t(p)] != scenery::WritingMaterial(font.page(p))) return false;
    return true;
}

}  // namespace

void WallWriting::OnEnable() {
    if (!textMesh) textMesh = GetComponent<TextMesh>();
    if (!textMesh || langStrs.empty()) return;
    // With two strings, language 5 gives index 1 and -1 gives 0. The empty check above keeps the
    // upper bound from becoming -1.
    const int lang = std::clamp(GameData::TextLang(), 0, int(langStrs.size()) - 1);
    textMesh->text = langStrs[size_t(lang)];
    // Has to come before the page check, so that pages are counted with the new string laid out.
    textMesh->ForceMeshUpdate();
    MeshRenderer* renderer = textMesh->meshRenderer();
    if (renderer && !PaintedAsWriting(*renderer, textMesh->fontAtlas())) {
        const FontAtlas& font = textMesh->fontAtlas();
        std::vector<MaterialPtr> mats;
        for (int p = 0; p < font.pageCount(); ++p) mats.push_back(scenery::WritingMaterial(font.page(p)));
        renderer->SetSharedMaterials(std::move(mats));
    }
    if (!glitchAttached_ && attachGlitch) {
        // Set before the call, so a hook that enables this component again cannot attach twice;
        // while the hook is empty the flag stays false and the next enable tries again.
        glitchAttached_ = true;
        attachGlitch(gameObject(), *textMesh);
    }
}

}  // namespace kelvane
