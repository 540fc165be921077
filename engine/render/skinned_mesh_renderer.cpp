// engine/render/skinned_mesh_renderer.cpp — CPU linear blend skinning, change tracking and
// conservative bounds for SkinnedMeshRenderer.
#include "engine/render/skinned_mesh_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ostrel {
namespace {

// Compares bit patterns rather than values, so a matrix holding NaN still equals its own copy and
// doesn't force a rebuild on each call; +0 against -0 counts as a change and costs just one extra
// rebuild.
bool SameMatrix(const Mat4& a, const Mat4& b) { return std::memcmp(a.m, b.m, sizeof a.m) == 0; }

// Inverse transpose of the upper 3×3 of `m` into nm (column-major 3×3); identity when singular.
void NormalMatrixOf(const Mat4& m, float* nm) {
    // Mat4 is indexed [column][row], so aRC here is row R, column C.
    const float a00 = m.m[0][0], a01 = m.m[1][0], a02 = m.m[2][0];
    const float a10 = m.m[0][1], a11 = m.m[1][1], a12 = m.m[2][1];
    const float a20 = m.m[0][2], a21 = m.m[1][2], a22 = m.m[2][2];
    // Cofactors: the inverse transpose is the cofactor matrix over the determinant.
    const float c00 = a11 * a22 - a12 * a21, c01 = a12 * a20 - a10 * a22, c02 = a10 * a21 - a11 * a20;
    const float c10 = a02 * a21 - a01 * a22, c11 = a00 * a22 - a02 * a20, c12 = a01 * a20 - a00 * a21;
    const float c20 = a01 * a12 - a02 * a11, c21 = a02 * a10 - a00 * a12, c22 = a00 * a11 - a01 * a10;
    // Expanded along the first row, reusing its cofactors. A scale of (2, 1, 1) gives det 2 and
    // c00 1, so normals are halved along x, which keeps them perpendicular to the stretched
    // surface.
    const float det = a00 * c00 + a01 * c01 + a02 * c02;
    // Written as a negated comparison so that a NaN determinant also takes the identity path
    // instead of reaching the division.
    if (!(std::fabs(det) > 1e-20f)) {
        const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(nm, id, sizeof id);
        return;
    }
    const float inv = 1.0f / det;
    // Row r, column c of the result is cofactor (r, c); stored column-major.
    nm[0] = c00 * inv;
    nm[1] = c10 * inv;
    nm[2] = c20 * inv;
    nm[3] = c01 * inv;
    nm[4] = c11 * inv;
    nm[5] = c21 * inv;
    nm[6] = c02 * inv;
    nm[7] = c12 * inv;
    nm[8] = c22 * inv;
}

// Box around the transformed box: the centre moves as a point, and each new half size sums the old
// ones weighted by the absolute matrix entries. A quarter turn about z takes extents (2, 1, 0) to
// (1, 2, 0); at angles in between the result is larger than the rotated box, never smaller.
Bounds TransformBox(const Mat4& m, const Bounds& b) {
    const Vec3 c = m.MultiplyPoint3x4(b.center);
    Vec3 half;
    for (int r = 0; r < 3; ++r)
        half[r] = std::fabs(m.m[0][r]) * b.extents.x + std::fabs(m.m[1][r]) * b.extents.y +
                  std::fabs(m.m[2][r]) * b.extents.z;
    return {c, half};
}

// The bone's matrix relative to `root` when it is root or below it, composed from local values
// only: the creature's own pose in the world never enters, so moving the whole body leaves the
// skin bit for bit unchanged.
bool RelativeMatrix(const Transform& bone, const Transform& root, Mat4& out) {
    Mat4 m;
    // Climbs from the bone and multiplies each parent on the left. The test comes before the
    // multiply, so root's own local transform stays out and bone == root yields the starting
    // matrix. When root is not an ancestor, `out` is left untouched.
    for (const Transform* t = &bone; t; t = t->parent()) {
        if (t == &root) {
            out = m;
            return true;
        }
        m = Mat4::TRS(t->localPosition(), t->localRotation(), t->localScale()) * m;
    }
    return false;
}

}  // namespace

// Resolves weights into influences_ and gathers the per-slot boxes. It is const, with mutable
// results, because worldBounds() needs the boxes without skinning. The vertex count is compared as
// well as the version, since the skinning loop indexes influences_ by source vertex.
void SkinnedMeshRenderer::PrepareSource() const {
    const Mesh* src = sharedMesh.get();
    if (src == preparedFrom_ && src && src->version() == preparedVersion_ && bones.size() == preparedBones_ &&
        influences_.size() == src->positions.size())
        return;
    preparedFrom_ = src;
    preparedVersion_ = src ? src->version() : 0;
    preparedBones_ = bones.size();
    const size_t slots = bones.size() + 1;
    const uint32_t still = uint32_t(bones.size());
    // Sized before the null check, so the slot arrays match the bone count even without a mesh.
    slotBounds_.assign(slots, Bounds{});
    slotUsed_.assign(slots, false);
    influences_.clear();
    if (!src) return;
    // The skinning loop reads one normal per position, so a missing or short list has to be filled
    // first. This writes to the shared mesh.
    if (src->normals.size() != src->positions.size()) sharedMesh->RecalculateNormals();

    const size_t n = src->positions.size();
    const size_t bindCount = src->bindposes.size();
    influences_.resize(n);
    for (size_t v = 0; v < n; ++v) {
        Influence& in = influences_[v];
        in.count = 0;
        float total = 0;
        // The weight list may be shorter than the vertex list; vertices past its end get no
        // influence here and fall to the still slot below.
        if (v < src->boneWeights.size()) {
            const BoneWeight& bw = src->boneWeights[v];
            for (int k = 0; k < 4; ++k) {
                const float w = bw.weight[k];
                if (!(w > 0) || !std::isfinite(w)) continue;  // zero, negative or NaN: unused
                const size_t b = bw.boneIndex[k];
                // A bone index past the bone list or the bind poses cannot move: mesh space.
                in.slot[in.count] = (b < bones.size() && b < bindCount) ? uint32_t(b) : still;
                in.weight[in.count] = w;
                total += w;
                ++in.count;
            }
        }
        // The sum can overflow to infinity even when each weight is finite; dividing by it would
        // collapse the vertex to the origin, so such a vertex is pinned to the renderer instead.
        if (in.count == 0 || !(total > 0) || !std::isfinite(total)) {
            in.count = 1;
            in.slot[0] = still;
            in.weight[0] = 1;
        } else {
            // Weights (2, 1, 1) become (0.5, 0.25, 0.25). The sum of 1 is what lets the blend
            // carry translations in full and keeps the result inside the boxes joined by
            // worldBounds().
            for (int k = 0; k < in.count; ++k) in.weight[k] /= total;
        }
        const Vec3 p = src->positions[v];
        for (int k = 0; k < in.count; ++k) {
            const uint32_t s = in.slot[k];
            if (!slotUsed_[s]) {
                // The first point starts the box; growing a default box instead would drag the
                // mesh origin into it.
                slotBounds_[s] = {p, {}};
                slotUsed_[s] = true;
            } else {
                slotBounds_[s].Encapsulate(p);
            }
        }
    }
}

// The bind pose takes a vertex into bone space and the bone's matrix brings it back. With a bone
// bound at x = 1 and now at x = 3, a vertex at 1.5 goes to 0.5 and then 3.5. Needs a non-null
// sharedMesh; false tells UpdateSkin to keep the last matrix.
bool SkinnedMeshRenderer::CurrentSkinMatrix(size_t i, const Mat4& worldToRenderer, Mat4& out) const {
    Transform* bone = i < bones.size() ? bones[i].get() : nullptr;
    if (!bone || i >= sharedMesh->bindposes.size()) return false;
    Mat4 rel;
    // A bone outside the renderer's hierarchy has to go through world space, where rounding may
    // differ slightly as both move together.
    if (!RelativeMatrix(*bone, transform(), rel)) rel = worldToRenderer * bone->localToWorldMatrix();
    out = rel * sharedMesh->bindposes[i];
    return true;
}

bool SkinnedMeshRenderer::UpdateSkin() {
    PrepareSource();
    const Mesh* src = sharedMesh.get();
    if (!src) return false;
    const size_t slots = bones.size() + 1;
    const size_t still = bones.size();
    // Bones added since the last build start at their bind pose; existing ones keep theirs.
    if (skin_.size() != slots) {
        // The last old slot belongs to the renderer, not to a bone, so it is not carried over.
        // Going from 3 bones to 5 keeps slots 0 to 2 and leaves 3 and 4 at identity.
        const size_t keep = std::min(skin_.size() ? skin_.size() - 1 : 0, still);
        std::vector<Mat4> grown(slots, Mat4::Identity());
        for (size_t i = 0; i < keep; ++i) grown[i] = skin_[i];
        skin_ = std::move(grown);
        normalMat_.resize(slots * 9);
        scratch_.resize(slots);
        built_ = false;
    }

    const Mat4 worldToRenderer = transform().worldToLocalMatrix();
    const size_t n = src->positions.size();
    const bool newSource = !built_ || builtFrom_ != src || builtVersion_ != src->version() ||
                           out_.positions.size() != n;
    bool changed = newSource;
    // Runs to the end even once a change is found, because every scratch_ entry is copied into
    // skin_ below. Slots without vertices keep their old matrix, so moving such a bone triggers no
    // rebuild.
    for (size_t i = 0; i < still; ++i) {
        if (!slotUsed_[i] || !CurrentSkinMatrix(i, worldToRenderer, scratch_[i])) scratch_[i] = skin_[i];
        if (!changed && !SameMatrix(scratch_[i], skin_[i])) changed = true;
    }
    scratch_[still] = Mat4::Identity();
    if (!changed) return false;

    // Normal matrices are derived only here, after the early return, so they always match the
    // skin_ they were built from.
    for (size_t i = 0; i < slots; ++i) {
        skin_[i] = scratch_[i];
        NormalMatrixOf(skin_[i], &normalMat_[i * 9]);
    }

    if (newSource) {
        // New source (or first build): take its topology and per-vertex attributes.
        out_.name = src->name + " (Skinned)";
        out_.uvs = src->uvs;
        out_.colors = src->colors;
        out_.subMeshes = src->subMeshes;
        out_.positions.resize(n);
        out_.normals.resize(n);
        builtFrom_ = src;
        builtVersion_ = src->version();
    }

    const Vec3* sp = src->positions.data();
    const Vec3* sn = src->normals.data();
    Vec3* dp = out_.positions.data();
    Vec3* dn = out_.normals.data();
    const Influence* inf = influences_.data();
    const Mat4* skin = skin_.data();
    const float* nms = normalMat_.data();
    for (size_t v = 0; v < n; ++v) {
        const Influence& in = inf[v];
        const Vec3 p = sp[v], q = sn[v];
        float px = 0, py = 0, pz = 0, nx = 0, ny = 0, nz = 0;
        // Blends the transformed points, not the matrices. With two equal weights, one bone still
        // and the other raised by 2, the vertex rises by 1. Normals use the 3×3 part alone, as
        // translation must not affect a direction.
        for (int k = 0; k < in.count; ++k) {
            const float w = in.weight[k];
            const Mat4& m = skin[in.slot[k]];
            px += w * (m.m[0][0] * p.x + m.m[1][0] * p.y + m.m[2][0] * p.z + m.m[3][0]);
            py += w * (m.m[0][1] * p.x + m.m[1][1] * p.y + m.m[2][1] * p.z + m.m[3][1]);
            pz += w * (m.m[0][2] * p.x + m.m[1][2] * p.y + m.m[2][2] * p.z + m.m[3][2]);
            const float* a = nms + size_t(in.slot[k]) * 9;
            nx += w * (a[0] * q.x + a[3] * q.y + a[6] * q.z);
            ny += w * (a[1] * q.x + a[4] * q.y + a[7] * q.z);
            nz += w * (a[2] * q.x + a[5] * q.y + a[8] * q.z);
        }
        dp[v] = {px, py, pz};
        const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
        // Opposite bones can cancel a normal out (a limb folded onto itself): keep the source's.
        dn[v] = len > 1e-12f ? Vec3{nx / len, ny / len, nz / len} : q;
    }
    out_.MarkDirty();
    built_ = true;
    ++builds_;
    return true;
}

const Mesh* SkinnedMeshRenderer::skinnedMesh() {
    if (!sharedMesh) return nullptr;
    UpdateSkin();
    return &out_;
}

// Unlike the pointer from skinnedMesh(), whose contents change with the next rebuild, this copy is
// a snapshot. Weights and bind poses are cleared because the positions are already posed.
void SkinnedMeshRenderer::BakeMesh(Mesh& out) {
    const Mesh* posed = skinnedMesh();
    if (!posed) {
        out = Mesh{};
        return;
    }
    out.name = posed->name;
    out.positions = posed->positions;
    out.normals = posed->normals;
    out.uvs = posed->uvs;
    out.colors = posed->colors;
    out.subMeshes = posed->subMeshes;
    out.boneWeights.clear();
    out.bindposes.clear();
    out.MarkDirty();
}

// Storing the inverse of each bone's present matrix makes the product in CurrentSkinMatrix
// identity at rest, so the mesh shows its modelled shape. Empty bone entries keep the bind pose
// they had, or identity if newly added. Every renderer sharing the mesh is affected.
void SkinnedMeshRenderer::CaptureBindPoses() {
    if (!sharedMesh) return;
    const Mat4 rendererToWorld = transform().localToWorldMatrix();
    std::vector<Mat4>& bind = sharedMesh->bindposes;
    bind.resize(bones.size(), Mat4::Identity());
    for (size_t i = 0; i < bones.size(); ++i)
        if (Transform* b = bones[i].get()) {
            Mat4 rel;
            if (!RelativeMatrix(*b, transform(), rel)) rel = rendererToWorld.Inverse() * b->localToWorldMatrix();
            bind[i] = rel.Inverse();
        }
    sharedMesh->MarkDirty();
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!sharedMesh || sharedMesh->positions.empty()) return Renderer::worldBounds();
    PrepareSource();
    const Mat4 rendererToWorld = transform().localToWorldMatrix();
    const size_t still = bones.size();
    Vec3 mn, mx;
    bool any = false;
    for (size_t i = 0; i <= still; ++i) {
        // An unused slot has only a default box, which would stretch the result towards the mesh
        // origin.
        if (!slotUsed_[i]) continue;
        Mat4 m;
        Transform* bone = i < still ? bones[i].get() : nullptr;
        // Goes straight to world space, since the renderer's matrix would cancel out of the
        // product. This reads the live bone, so the bounds follow a pose that has not been skinned
        // yet.
        if (bone && i < sharedMesh->bindposes.size()) m = bone->localToWorldMatrix() * sharedMesh->bindposes[i];
        else if (i < still && i < skin_.size())
            m = rendererToWorld * skin_[i];  // frozen where the last skinning left it
        else m = rendererToWorld;
        const Bounds b = TransformBox(m, slotBounds_[i]);
        // The first box seeds the limits; starting from default vectors would pull the world
        // origin into the bounds.
        if (!any) {
            mn = b.min();
            mx = b.max();
            any = true;
        } else {
            mn = Vec3::Min(mn, b.min());
            mx = Vec3::Max(mx, b.max());
        }
    }
    return any ? Bounds::FromMinMax(mn, mx) : Renderer::worldBounds();
}

}  // namespace ostrel
