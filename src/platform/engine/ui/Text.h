#pragma once
// A text label. The game shows numbers as decimal text and compares some texts
// (a level's kill target) as strings.
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

class Text : public Component {
  public:
    enum class Alignment { Left = 0, Center = 1, Right = 2 };

    std::string text;
    float fontSize = 28;  // reference pixels
    Color color{1, 1, 1, 1};
    Alignment alignment = Alignment::Center;
    bool bold = false;

    void describe(FieldVisitor& v) override;
};

}  // namespace engine
