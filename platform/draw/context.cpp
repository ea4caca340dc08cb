// The drawing service's one context, and the reset tests run between cases.
#include "platform/draw/context.h"

#include <malloc.h>

#include "platform/draw/service.h"

namespace draw {

Context::Context() {
    // Every paint makes and frees a few surface-sized bitmaps. glibc would
    // hand the freed heap top back to the kernel each time and fault it in
    // again on the next paint, which costs more than the drawing itself;
    // keep it.
    mallopt(M_TRIM_THRESHOLD, 16 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
}

void ResetService() { TheContext().system.Restore(); }

}  // namespace draw
