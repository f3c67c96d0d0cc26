/*
 * Gives the allocator's unused heap pages back to the kernel.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace platform {

void ReturnFreeMemory() {
    // Zero padding keeps minimal slack at the heap's top.
    malloc_trim(0);
}

}  // namespace platform
