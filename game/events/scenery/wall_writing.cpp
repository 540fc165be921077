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

void WallWriting::OnEnable() {
    if (!textMesh) textMesh = GetComponent<TextMesh>();
    if (!textMesh || langStrs.empty()) return;
    const int lang = std::clamp(GameData::TextLang(), 0, int(langStrs.size()) - 1);
    textMesh->text = langStrs[size_t(lang)];
    textMesh->ForceMeshUpdate();
    if (MeshRenderer* renderer = textMesh->meshRenderer()) {
        const FontAtlas& font = textMesh->fontAtlas();
        std::vector<MaterialPtr> mats;
        for (int p = 0; p < font.pageCount(); ++p) mats.push_back(scenery::WritingMaterial(font.page(p)));
        renderer->SetSharedMaterials(std::move(mats));
    }
    if (!glitchAttached_ && attachGlitch) {
        glitchAttached_ = true;
        attachGlitch(gameObject(), *textMesh);
    }
}

}  // namespace kelvane
