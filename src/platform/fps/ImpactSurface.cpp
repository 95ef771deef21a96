#include "platform/fps/ImpactSurface.h"

#include "platform/engine/FieldVisitor.h"

namespace fps {

void ImpactSurface::describe(engine::FieldVisitor& v) {
    v.field("impactSound", impactSound);
}

}  // namespace fps
