// game/events/encounters/kelvane_cntrl.h — the staircase entity's controller: fading it in and
// out and switching it between ordinary drawing and drawing through walls.
// Sits on the root of both entity templates. At creation it takes a private copy of the
// material of the first renderer on its object or below, so fading one entity never touches
// another made from the same template. It does nothing by itself; events call it.
#pragma once

#include "engine/core/core.h"
#include "engine/render/material.h"

namespace kelvane {

class Kelvane_Cntrl : public ostrel::Component {
public:
    void Awake() override;

    // alpha: 1 fully shown, 0 fully faded (clamped); writes "_FadeAmount" = 1 − alpha.
    void SetFade(float alpha);
    // true: drawn after everything else and through walls (queue 4000, no depth write, depth
    // test always); false: ordinary drawing (queue 2000, depth write, less-or-equal).
    void SetSeeThrough(bool enable);

    // The private material copy (null when the template has no renderer).
    const ostrel::MaterialPtr& material() const { return _mat; }

private:
    ostrel::MaterialPtr _mat;
    static const int FadeProp;
};

}  // namespace kelvane
