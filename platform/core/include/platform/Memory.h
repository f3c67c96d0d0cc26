#pragma once

// The process's heap after a large part of it was freed.

namespace platform {

// Gives the free pages the heap holds back to the system (freed memory is otherwise kept for later use, and what
// lies between memory still in use is never given back by itself). Takes a few milliseconds on a large heap: for
// after a fleet's worth of objects went, not for every free. Any thread.
void ReturnFreeMemory();

}  // namespace platform
