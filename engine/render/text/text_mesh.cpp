// TextMesh: world-space text drawn through the object's MeshRenderer.
#include "engine/render/text/text_mesh.h"

#include <map>

#include "engine/core/game_object.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/text/font_atlas.h"

namespace ostrel {

namespace {

// One shared text material per atlas page.
MaterialPtr PageMaterial(const TexturePtr& page) {
    // Keyed by texture address and kept until the process ends. Every text using a page's cached
    // material shares it, so changing that material affects them all.
    static std::map<const Texture2D*, MaterialPtr> cache;
    auto it = cache.find(page.get());
    if (it != cache.end()) return it->second;
    auto m = std::make_shared<Material>(Shader::Find("Ostrel/Text"));
    m->name = "Text " + page->name;
    m->SetTexture("_MainTex", page);
    cache.emplace(page.get(), m);
    return m;
}

// Has to cover each field of TextLayoutSettings that can vary, since a change missed here would
// not trigger a rebuild in LateUpdate.
bool SameSettings(const TextLayoutSettings& a, const TextLayoutSettings& b) {
    return a.fontSize == b.fontSize && a.color == b.color && a.alignH == b.alignH && a.alignV == b.alignV &&
           a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.width == b.rect.width &&
           a.rect.height == b.rect.height && a.wordWrap == b.wordWrap && a.lineSpacing == b.lineSpacing &&
           a.characterSpacing == b.characterSpacing && a.overflow == b.overflow && a.kerning == b.kerning;
}

}  // namespace

TextMesh::TextMesh() = default;
TextMesh::TextMesh(std::string t) : text(std::move(t)) {}

// An explicit font wins, and `bold` then has no effect. Otherwise the first use of a default face
// may bake it.
const FontAtlas& TextMesh::fontAtlas() const {
    if (font) return *font;
    return bold ? FontAtlas::DefaultBold() : FontAtlas::Default();
}

TextLayoutSettings TextMesh::Settings() const {
    TextLayoutSettings s;
    s.fontSize = fontSize;
    s.color = color;
    s.alignH = alignment;
    s.alignV = verticalAlignment;
    // Centres the box on the object's origin: width 4 and height 2 span x from -2 to 2 and y from
    // -1 to 1. A zero size leaves the text aligned on the origin along that axis.
    s.rect = TextRect{-width * 0.5f, -height * 0.5f, width, height};
    s.wordWrap = wordWrap;
    s.lineSpacing = lineSpacing;
    s.characterSpacing = characterSpacing;
    s.overflow = overflow;
    return s;
}

// Runs a fresh layout on each call, so it reflects the current fields even before the mesh is
// rebuilt. The wrap width affects only the height.
float TextMesh::preferredWidth() const { return MeasureText(fontAtlas(), text, Settings(), wordWrap ? width : 0).x; }

float TextMesh::preferredHeight() const { return MeasureText(fontAtlas(), text, Settings(), wordWrap ? width : 0).y; }

// Compares current values with those of the last build, so fields can be assigned directly without
// notifying anyone. The font is compared by address.
bool TextMesh::Changed() const {
    return !built_ || builtText_ != text || builtFont_ != &fontAtlas() || !SameSettings(builtSettings_, Settings());
}

void TextMesh::Awake() {
    // Must come before Rebuild, which hands over the mesh and materials only when a renderer is
    // set.
    EnsureRenderer();
    Rebuild();
}

void TextMesh::LateUpdate() {
    // Several field changes between two calls cost a single rebuild.
    if (Changed()) Rebuild();
}

// Skips the change test, so the layout is current on return and manual vertex edits are discarded.
void TextMesh::ForceMeshUpdate() { Rebuild(); }

void TextMesh::EnsureRenderer() {
    if (renderer_) return;
    renderer_ = GetComponent<MeshRenderer>();
    if (!renderer_) renderer_ = &gameObject().AddComponent<MeshRenderer>();
    // Applies to a renderer that was already on the object as well as to a new one.
    renderer_->castShadows = false;
}

void TextMesh::Rebuild() {
    const FontAtlas& f = fontAtlas();
    const TextLayoutSettings s = Settings();
    LayoutText(f, text, s, layout_);
    builtText_ = text;
    builtSettings_ = s;
    builtFont_ = &f;
    built_ = true;

    // The mesh is created once and refilled afterwards, so pointers to it stay valid across
    // rebuilds.
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "TextMesh";
    }
    Mesh& m = *mesh_;
    m.positions.clear();
    m.normals.clear();
    m.uvs.clear();
    m.colors.clear();
    // Sub-mesh, atlas page and material slot share one index.
    m.subMeshes.resize(layout_.subMeshes.size());
    meshInfo_.resize(layout_.subMeshes.size());
    for (size_t i = 0; i < layout_.subMeshes.size(); ++i) {
        const auto& src = layout_.subMeshes[i].vertices;
        MeshInfo& info = meshInfo_[i];
        info.mesh = mesh_;
        // All pages share the same vertex arrays. If page 0 has 3 glyphs, page 1 starts at vertex
        // 12 and its indices are offset by that amount.
        info.firstVertex = int(m.positions.size());
        info.vertices.resize(src.size());
        info.uvs.resize(src.size());
        info.colors.resize(src.size());
        for (size_t v = 0; v < src.size(); ++v) {
            // meshInfo_ receives an editable copy of the vertices. UpdateVertexData carries edits
            // to the mesh, and the next rebuild overwrites them.
            info.vertices[v] = src[v].position;
            info.uvs[v] = src[v].uv;
            info.colors[v] = src[v].color;
        }
        m.positions.insert(m.positions.end(), info.vertices.begin(), info.vertices.end());
        m.uvs.insert(m.uvs.end(), info.uvs.begin(), info.uvs.end());
        m.colors.insert(m.colors.end(), info.colors.begin(), info.colors.end());
        auto& idx = m.subMeshes[i];
        idx.clear();
        AppendQuadIndices(idx, uint32_t(info.firstVertex), int(src.size() / 4));
    }
    m.normals.assign(m.positions.size(), Vec3::Back());
    m.MarkDirty();

    if (renderer_) {
        renderer_->mesh = mesh_;
        const auto& current = renderer_->sharedMaterials();
        // One material per page is needed, so a different count already forces replacement.
        bool same = current.size() == size_t(f.pageCount());
        for (int p = 0; same && p < f.pageCount(); ++p) {
            const auto& mat = current[size_t(p)];
            // Any material that samples this page stays (a custom text shader, say).
            same = mat && mat->GetTexture("_MainTex") == f.page(p);
        }
        // A single mismatch replaces the whole list. After a font change, custom materials that
        // sample the old pages therefore give way to the shared ones.
        if (!same) {
            std::vector<MaterialPtr> mats;
            for (int p = 0; p < f.pageCount(); ++p) mats.push_back(PageMaterial(f.page(p)));
            renderer_->SetSharedMaterials(std::move(mats));
        }
    }
}

// Copies edited vertices into the mesh without a new layout. Indices and normals stay as built.
void TextMesh::UpdateVertexData(int subMesh) {
    if (!mesh_ || subMesh < 0 || subMesh >= int(meshInfo_.size())) return;
    Mesh& m = *mesh_;
    const MeshInfo& info = meshInfo_[size_t(subMesh)];
    // The mesh holds as many vertices as the last rebuild made for this sub-mesh.
    const size_t room = subMesh + 1 < int(meshInfo_.size())
                            ? size_t(meshInfo_[size_t(subMesh + 1)].firstVertex - info.firstVertex)
                            : m.positions.size() - size_t(info.firstVertex);
    // The smaller count keeps a resized vertex list from running into the next page's range. With
    // first vertices 0 and 12, page 0 may write at most 12.
    const size_t n = std::min(room, info.vertices.size());
    for (size_t v = 0; v < n; ++v) {
        const size_t dst = size_t(info.firstVertex) + v;
        m.positions[dst] = info.vertices[v];
        // The uv and colour lists may be shorter than the positions; vertices beyond their end
        // keep their previous values.
        if (v < info.uvs.size()) m.uvs[dst] = info.uvs[v];
        if (v < info.colors.size()) m.colors[dst] = info.colors[v];
    }
    m.MarkDirty();
}

void TextMesh::UpdateVertexData() {
    for (int i = 0; i < int(meshInfo_.size()); ++i) UpdateVertexData(i);
}

}  // namespace ostrel
