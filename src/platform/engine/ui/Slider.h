#pragma once
// A horizontal slider with a value between its minimum and maximum.
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Slider : public Component {
  public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    bool interactable = true;
    Color fillColor{0.35f, 0.8f, 0.3f, 1};
    Color backgroundColor{0.1f, 0.1f, 0.1f, 0.8f};

    void describe(FieldVisitor& v) override;

    // Sets the value, clamped to [min, max] (rounded for whole numbers).
    void setValue(float v);
    // Value as 0..1 of the range.
    float normalizedValue() const;
    void setNormalizedValue(float t);
};

}  // namespace engine
