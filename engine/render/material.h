// engine/render/material.h — a shader plus the values of its properties.
// Materials are shared (std::shared_ptr) by every renderer that uses them: changing a shared
// material changes every object drawn with it (the staircase overlays rely on that). A renderer
// that needs its own values takes a copy with Renderer::material().
// Values may be set by name or by Shader::PropertyToID id. A value never set reads as the
// shader's declared default (0 / black / null for undeclared names). HasProperty answers from
// the shader's declared properties only, so "skip materials that lack it" works as expected.
// Depth state: "_ZWriteControl" (0 off, 1 on) and "_ZTestControl" (4 less-or-equal, 8 always;
// the other comparison codes 1..7 work too) override the shader's defaults when set or
// declared; "_Cull" (0 off, 1 front, 2 back) likewise.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/shader.h"
#include "engine/render/texture.h"

namespace ostrel {

class RenderTexture;

class Material {
public:
    // A material of `shader`; nullptr gives the magenta error shader (logged).
    explicit Material(Shader* shader);
    // A material of the named shader (error shader when not found).
    explicit Material(std::string_view shaderName);
    // A copy: same shader, same values, same render queue.
    Material(const Material& other);
    Material& operator=(const Material& other);

    std::string name;
    // Drawing order: 2000 opaque (front to back), above 2500 back to front (3000 transparent),
    // 4000 overlay, drawn after everything else. Starts at the shader's queue.
    int renderQueue = 2000;

    Shader* shader() const { return shader_; }
    // Changes the shader, keeping values already set and the render queue.
    void SetShader(Shader* shader);

    bool HasProperty(int id) const;
    bool HasProperty(std::string_view name) const { return HasProperty(Shader::PropertyToID(name)); }

    void SetFloat(int id, float v);
    void SetFloat(std::string_view name, float v) { SetFloat(Shader::PropertyToID(name), v); }
    float GetFloat(int id) const;
    float GetFloat(std::string_view name) const { return GetFloat(Shader::PropertyToID(name)); }

    void SetInt(int id, int v);
    void SetInt(std::string_view name, int v) { SetInt(Shader::PropertyToID(name), v); }
    int GetInt(int id) const;
    int GetInt(std::string_view name) const { return GetInt(Shader::PropertyToID(name)); }

    void SetColor(int id, Color c);
    void SetColor(std::string_view name, Color c) { SetColor(Shader::PropertyToID(name), c); }
    Color GetColor(int id) const;
    Color GetColor(std::string_view name) const { return GetColor(Shader::PropertyToID(name)); }
    // "_Color" shorthand.
    Color color() const;
    void SetColor(Color c);

    void SetVector(int id, Vec4 v);
    void SetVector(std::string_view name, Vec4 v) { SetVector(Shader::PropertyToID(name), v); }
    Vec4 GetVector(int id) const;
    Vec4 GetVector(std::string_view name) const { return GetVector(Shader::PropertyToID(name)); }

    void SetTexture(int id, TexturePtr texture);
    void SetTexture(std::string_view name, TexturePtr t) { SetTexture(Shader::PropertyToID(name), std::move(t)); }
    // Binds a render target's colour image (image effects). The target must outlive its use.
    void SetTexture(int id, const RenderTexture* target);
    void SetTexture(std::string_view name, const RenderTexture* t) { SetTexture(Shader::PropertyToID(name), t); }
    TexturePtr GetTexture(int id) const;
    TexturePtr GetTexture(std::string_view name) const { return GetTexture(Shader::PropertyToID(name)); }
    // "_MainTex" shorthand.
    TexturePtr mainTexture() const;
    void SetMainTexture(TexturePtr t);
    // Tiling and offset of a texture property ("<name>_ST" = scale x, y, offset x, y).
    void SetTextureScale(std::string_view name, Vec2 scale);

    // Depth and culling state as drawn.
    bool zWrite() const;
    int zTest() const;
    int cull() const;

    // The shader keywords (ShaderDesc::keywords) these values switch on, bit i for keyword i.
    uint32_t keywordMask() const;

    // Bumped by every change (the device re-sends uniforms only then).
    uint64_t version() const { return version_; }

    struct Value {
        int id = 0;
        ShaderPropertyType type = ShaderPropertyType::Float;
        Vec4 v;
        TexturePtr texture;
        const RenderTexture* target = nullptr;
    };
    // Values set explicitly, in first-set order.
    const std::vector<Value>& values() const { return values_; }
    const Value* FindValue(int id) const;

private:
    Value& Slot(int id, ShaderPropertyType type);
    Vec4 Read(int id) const;

    Shader* shader_ = nullptr;
    std::vector<Value> values_;
    uint64_t version_ = 1;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace ostrel
