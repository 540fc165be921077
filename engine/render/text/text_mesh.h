// engine/render/text/text_mesh.h — world-space text (stencilled floor numbers, labels).
// TextMesh lays its text out with LayoutText in the object's local XY plane (em size
// `fontSize` in local units, readable from a camera looking along +Z) and draws it through the
// MeshRenderer on the same object (added when missing), one sub-mesh and material per atlas
// page, shader "Ostrel/Text" with the page as "_MainTex" (materials already on the renderer that
// sample the right pages are kept, so labels can use their own shader). The mesh is rebuilt in LateUpdate
// when a field changed, or at once by ForceMeshUpdate(); after that, characterInfo() and
// meshInfo() describe the quads, and edited meshInfo() vertices go back to the mesh with
// UpdateVertexData(). The box is centred on the object: x in [-width/2, width/2] (width 0 = no
// box, no wrapping), y in [-height/2, height/2] (height 0 = anchored at y = 0).
#pragma once

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/render/text/text_layout.h"

namespace ostrel {

class FontAtlas;
class MeshRenderer;

class TextMesh : public Component {
public:
    TextMesh();
    explicit TextMesh(std::string text);

    std::string text;
    float fontSize = 0.5f;  // em size in local units
    Color color = Color::White();
    TextAlignH alignment = TextAlignH::Center;
    TextAlignV verticalAlignment = TextAlignV::Middle;
    float width = 0;   // wrapping and alignment box width
    float height = 0;  // box height (vertical alignment, overflow)
    bool wordWrap = true;
    float lineSpacing = 1.0f;
    float characterSpacing = 0.0f;  // extra advance in em
    TextOverflow overflow = TextOverflow::Overflow;
    bool bold = false;                // DejaVu Sans Bold
    const FontAtlas* font = nullptr;  // overrides `bold` when set

    const FontAtlas& fontAtlas() const;

    // Size the current text would take (no rebuild needed).
    float preferredWidth() const;
    float preferredHeight() const;

    // Rebuilds the mesh from the current fields now (undoing vertex edits).
    void ForceMeshUpdate();

    // Per sub-mesh vertex data, valid after a rebuild; 4 vertices per quad in the order
    // bottom-left, top-left, top-right, bottom-right.
    struct MeshInfo {
        std::vector<Vec3> vertices;
        std::vector<Vec2> uvs;
        std::vector<Color> colors;
        MeshPtr mesh;         // the renderer's mesh (shared by every sub-mesh)
        int firstVertex = 0;  // where this sub-mesh's vertices start in `mesh`
    };

    int characterCount() const { return int(layout_.characters.size()); }
    const std::vector<TextCharacterInfo>& characterInfo() const { return layout_.characters; }
    const TextLayout& textInfo() const { return layout_; }
    int subMeshCount() const { return int(meshInfo_.size()); }
    std::vector<MeshInfo>& meshInfo() { return meshInfo_; }
    const std::vector<MeshInfo>& meshInfo() const { return meshInfo_; }
    // Copies meshInfo() vertices, UVs and colours into the mesh (all sub-meshes, or one).
    void UpdateVertexData();
    void UpdateVertexData(int subMesh);

    MeshPtr mesh() const { return mesh_; }
    MeshRenderer* meshRenderer() const { return renderer_; }

    void Awake() override;
    void LateUpdate() override;

private:
    TextLayoutSettings Settings() const;
    bool Changed() const;
    void Rebuild();
    void EnsureRenderer();

    TextLayout layout_;
    std::vector<MeshInfo> meshInfo_;
    MeshPtr mesh_;
    MeshRenderer* renderer_ = nullptr;
    // What the mesh was last built from.
    std::string builtText_;
    TextLayoutSettings builtSettings_;
    const FontAtlas* builtFont_ = nullptr;
    bool built_ = false;
};

}  // namespace ostrel
