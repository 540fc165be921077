// game/effects/glitch_text_effect.cpp
#include "game/effects/glitch_text_effect.h"

#include <algorithm>

#include "engine/render/text/text_mesh.h"
#include "engine/ui/text.h"

namespace kelvane {

using namespace ostrel;

void GlitchTextEffect::Awake() {
    uiText_ = GetComponent<Text>();
    if (!uiText_) worldText_ = GetComponent<TextMesh>();
    // A world text (writing on a wall) is laid out while its floor is built: its shape is read
    // now, so its first frames in view, and its first shake, grow nothing.
    if (worldText_) {
        CacheVertices();
        subMeshVertices_.reserve(size_t(SubMeshCount()));
    }
}

int GlitchTextEffect::SubMeshCount() const {
    if (uiText_) return int(uiText_->textInfo().subMeshes.size());
    if (worldText_) return worldText_->subMeshCount();
    return 0;
}

std::vector<Vec3>* GlitchTextEffect::SubMeshVertices(int subMesh) {
    if (worldText_) return &worldText_->meshInfo()[size_t(subMesh)].vertices;
    if (uiText_) {
        // UI text keeps full vertices; work on a copy of their positions.
        const auto& verts = uiText_->textInfo().subMeshes[size_t(subMesh)].vertices;
        if (uiPositions_.size() <= size_t(subMesh)) uiPositions_.resize(size_t(subMesh) + 1);
        auto& pos = uiPositions_[size_t(subMesh)];
        pos.resize(verts.size());
        for (size_t i = 0; i < verts.size(); ++i) pos[i] = verts[i].position;
        return &pos;
    }
    return nullptr;
}

void GlitchTextEffect::PushVertices() {
    if (worldText_) {
        worldText_->UpdateVertexData();
    } else if (uiText_) {
        auto& subs = uiText_->textInfo().subMeshes;
        for (size_t s = 0; s < subs.size() && s < uiPositions_.size(); ++s)
            for (size_t i = 0; i < subs[s].vertices.size() && i < uiPositions_[s].size(); ++i)
                subs[s].vertices[i].position = uiPositions_[s][i];
        uiText_->UpdateVertexData();
    }
}

void GlitchTextEffect::CacheVertices() {
    if (uiText_) uiText_->ForceMeshUpdate();
    if (worldText_) worldText_->ForceMeshUpdate();
    const int n = SubMeshCount();
    cachedMeshInfo_.resize(size_t(n));
    for (int s = 0; s < n; ++s) cachedMeshInfo_[size_t(s)] = *SubMeshVertices(s);
}

void GlitchTextEffect::Start() {
    CacheVertices();
    glitchInterval_ = Random::Range(glitchIntervalMin, glitchIntervalMax);
}

void GlitchTextEffect::Update() {
    // A glitch is a state of this component rather than a routine of its own, so the frames of
    // a shaking text allocate nothing.
    if (displaced_ && Time::timeAsDouble() >= restoreAt_) Restore();
    timer_ += Time::deltaTime();
    if (timer_ < glitchInterval_) return;
    timer_ = 0;
    glitchInterval_ = Random::Range(glitchIntervalMin, glitchIntervalMax);
    // A glitch due while the last one still shows starts from the undisturbed shape.
    if (displaced_) Restore();
    Displace();
}

void GlitchTextEffect::OnDisable() {
    if (displaced_) Restore();
}

void GlitchTextEffect::Displace() {
    if (!uiText_ && !worldText_) return;
    CacheVertices();
    const auto& chars = uiText_ ? uiText_->textInfo().characters : worldText_->characterInfo();
    const int subs = SubMeshCount();
    if (uiText_ && uiPositions_.size() < size_t(subs)) uiPositions_.resize(size_t(subs));
    subMeshVertices_.resize(size_t(subs));
    for (int s = 0; s < subs; ++s) subMeshVertices_[size_t(s)] = SubMeshVertices(s);
    for (const TextCharacterInfo& c : chars) {
        if (!c.isVisible || c.vertexIndex < 0 || c.subMeshIndex < 0 || c.subMeshIndex >= subs) continue;
        const float x = Random::Range(-glitchMagnitude, glitchMagnitude);
        const float y = Random::Range(-glitchMagnitude, glitchMagnitude);
        auto& v = *subMeshVertices_[size_t(c.subMeshIndex)];
        for (int k = 0; k < 4 && size_t(c.vertexIndex + k) < v.size(); ++k)
            v[size_t(c.vertexIndex + k)] += Vec3{x, y, 0};
    }
    PushVertices();
    displaced_ = true;
    restoreAt_ = Time::timeAsDouble() + glitchDuration;
}

void GlitchTextEffect::Restore() {
    displaced_ = false;
    // Back to the shape read at the start of this glitch, as far as the text still has it.
    const int now = SubMeshCount();
    for (int s = 0; s < now && s < int(cachedMeshInfo_.size()); ++s) {
        std::vector<Vec3>& v = *SubMeshVertices(s);
        const size_t n = std::min(v.size(), cachedMeshInfo_[size_t(s)].size());
        std::copy_n(cachedMeshInfo_[size_t(s)].begin(), n, v.begin());
    }
    PushVertices();
}

}  // namespace kelvane
