/*
 * Keeps a shader pointer and a list of explicitly set values. Numeric reads try that list, then
 * the shader's declared default, then zeros; texture reads see explicit values only. Value setters
 * go through Slot, which finds or appends the entry and bumps the version. Keywords, depth and
 * cull state are worked out on each call, so there is no cache to refresh.
 */
#include "engine/render/material.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"

namespace ostrel {
namespace {

Shader* ErrorShader() {
    // Looked up once; a null result would be kept too, so users of shader_ still test it.
    static Shader* s = Shader::Find("Hidden/Ostrel/Error");
    return s;
}

Shader* OrError(Shader* s, std::string_view what) {
    if (s) return s;
    Debug::LogWarning("Material without a shader (" + std::string(what) + "): drawn with the error shader");
    return ErrorShader();
}

int kZWrite() {
    static const int id = Shader::PropertyToID("_ZWriteControl");
    return id;
}
int kZTest() {
    static const int id = Shader::PropertyToID("_ZTestControl");
    return id;
}
int kCull() {
    static const int id = Shader::PropertyToID("_Cull");
    return id;
}
int kColor() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int kMainTex() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

}  // namespace

Material::Material(Shader* shader) : shader_(OrError(shader, "null")) {
    // Set in the body because renderQueue is declared before shader_ and would be initialised
    // before it.
    renderQueue = shader_ ? shader_->renderQueue() : 2000;
}

// Resolving the name here puts it in the warning; the delegated constructor then stays quiet as
// long as the error shader exists.
Material::Material(std::string_view shaderName) : Material(OrError(Shader::Find(shaderName), shaderName)) {}

// version_ is not copied: the new material counts its own changes from 1.
Material::Material(const Material& other)
    : name(other.name), renderQueue(other.renderQueue), shader_(other.shader_), values_(other.values_) {}

Material& Material::operator=(const Material& other) {
    if (this == &other) return *this;
    name = other.name;
    renderQueue = other.renderQueue;
    shader_ = other.shader_;
    values_ = other.values_;
    // Steps its own counter instead of taking the other's: with both at 5, a copied version would
    // hide the change, while 6 shows it.
    ++version_;
    return *this;
}

void Material::SetShader(Shader* shader) {
    shader_ = OrError(shader, "SetShader");
    ++version_;
}

bool Material::HasProperty(int id) const { return shader_ && shader_->HasProperty(id); }

const Material::Value* Material::FindValue(int id) const {
    for (const Value& v : values_)
        if (v.id == id) return &v;
    return nullptr;
}

Material::Value& Material::Slot(int id, ShaderPropertyType type) {
    // Counts every set, even one that stores an equal value.
    ++version_;
    for (Value& v : values_)
        if (v.id == id) {
            v.type = type;
            return v;
        }
    values_.push_back(Value{id, type, {}, nullptr, nullptr});
    // The reference holds only until the next Slot call that appends, as push_back may move the
    // values.
    return values_.back();
}

Vec4 Material::Read(int id) const {
    if (const Value* v = FindValue(id)) return v->v;
    if (shader_)
        if (const auto* d = shader_->FindProperty(id)) return d->defaultValue;
    return {};
}

void Material::SetFloat(int id, float v) {
    Value& s = Slot(id, ShaderPropertyType::Float);
    s.v = {v, 0, 0, 0};
}
float Material::GetFloat(int id) const { return Read(id).x; }

uint32_t Material::keywordMask() const {
    if (!shader_) return 0;
    uint32_t mask = 0;
    const auto& ids = shader_->keywordIds();
    for (size_t i = 0; i < ids.size(); ++i) {
        // The declared type decides how the value is judged, whichever setter stored it;
        // undeclared properties count as Float.
        const auto* d = shader_->FindProperty(ids[i].property);
        const ShaderPropertyType type = d ? d->type : ShaderPropertyType::Float;
        // A level equal to the threshold leaves the keyword off; one with bit 3 adds 8 to the
        // mask.
        if (Shader::KeywordLevel(type, Read(ids[i].property)) > ids[i].threshold) mask |= 1u << ids[i].bit;
    }
    return mask;
}

void Material::SetInt(int id, int v) {
    Value& s = Slot(id, ShaderPropertyType::Int);
    s.v = {float(v), 0, 0, 0};
}
// Rounds to nearest, so a stored 2.9999 reads as 3 where a plain cast would give 2.
int Material::GetInt(int id) const { return int(std::lround(Read(id).x)); }

void Material::SetColor(int id, Color c) {
    Value& s = Slot(id, ShaderPropertyType::Color);
    s.v = {c.r, c.g, c.b, c.a};
}
Color Material::GetColor(int id) const {
    const Vec4 v = Read(id);
    return {v.x, v.y, v.z, v.w};
}
Color Material::color() const { return GetColor(kColor()); }
void Material::SetColor(Color c) { SetColor(kColor(), c); }

void Material::SetVector(int id, Vec4 v) { Slot(id, ShaderPropertyType::Vector).v = v; }
Vec4 Material::GetVector(int id) const { return Read(id); }

void Material::SetTexture(int id, TexturePtr texture) {
    Value& s = Slot(id, ShaderPropertyType::Texture);
    s.texture = std::move(texture);
    // A value names either a texture or a render target, so each overload clears the other's
    // pointer.
    s.target = nullptr;
}
void Material::SetTexture(int id, const RenderTexture* target) {
    Value& s = Slot(id, ShaderPropertyType::Texture);
    s.texture = nullptr;
    s.target = target;
}
TexturePtr Material::GetTexture(int id) const {
    const Value* v = FindValue(id);
    return v ? v->texture : nullptr;
}
TexturePtr Material::mainTexture() const { return GetTexture(kMainTex()); }
void Material::SetMainTexture(TexturePtr t) { SetTexture(kMainTex(), std::move(t)); }

void Material::SetTextureScale(std::string_view name, Vec2 scale) {
    const int id = Shader::PropertyToID(std::string(name) + "_ST");
    // Keeps an offset set earlier: scale (2, 3) over (1, 1, 0.5, 0) gives (2, 3, 0.5, 0). Without
    // an explicit value it starts from no offset, ignoring any declared default.
    Vec4 st = FindValue(id) ? Read(id) : Vec4{1, 1, 0, 0};
    SetVector(id, {scale.x, scale.y, st.z, st.w});
}
bool Material::zWrite() const {
    // An unset, undeclared property would read as 0, meaning off, so its presence is checked
    // before it may override the shader's state.
    if (FindValue(kZWrite()) || HasProperty(kZWrite())) return GetInt(kZWrite()) != 0;
    return shader_ ? shader_->desc().zWrite : true;
}
int Material::zTest() const {
    if (FindValue(kZTest()) || HasProperty(kZTest())) return GetInt(kZTest());
    return shader_ ? shader_->desc().zTest : 4;
}
int Material::cull() const {
    if (FindValue(kCull()) || HasProperty(kCull())) return GetInt(kCull());
    // Without a shader the fallback is 2, back-face culling.
    return shader_ ? shader_->desc().cull : 2;
}

}  // namespace ostrel
