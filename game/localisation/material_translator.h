// game/localisation/material_translator.h — swaps a shared material's main texture for the
// texture of the current text language (surfaces whose pictures carry writing). Registers with
// the platform facade like TextTranslator; a shorter texture list falls back to its last entry.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/texture.h"
#include "game/persistence/translatable.h"

namespace ostrel {
class Material;
}

namespace kelvane {

class MaterialTranslator : public Translatable {
public:
    std::shared_ptr<ostrel::Material> mat;
    std::vector<ostrel::TexturePtr> langTexs;

    void OnEnable() override;
    void OnDestroy() override;
    void UpdateMaterial();
    void Retranslate() override { UpdateMaterial(); }

private:
    bool registered_ = false;
};

}  // namespace kelvane
