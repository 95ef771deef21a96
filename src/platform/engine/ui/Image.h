#pragma once
// A coloured rectangle; "filled" images show only `fillAmount` of themselves; a "rim" is
// coloured all round a clear round middle (a scope's lens, a glow at the screen's edges).
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Image : public Component {
  public:
    enum class Type { Simple = 0, Sliced = 1, Filled = 2, Rim = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial = 2 };

    Color color{1, 1, 1, 1};
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;        // 0..1, used when type is Filled
    float cornerRadius = 0;      // reference pixels, for the rounded panel look
    float clearRadius = 0;       // a rim's clear middle: reference pixels round the centre
    float rimSoftness = 1;       // a rim's colour comes in over this many reference pixels
    bool catchesPresses = true;  // false: pointer presses pass through to what lies below

    void describe(FieldVisitor& v) override;
    void setAlpha(float a) { color.a = a; }
};

}  // namespace engine
