// WebGL has no KHR_debug: the browser writes a context's errors to its own console.
#include "platform/render/GlDebug.h"

namespace render {

void installGlDebug() {}

}  // namespace render
