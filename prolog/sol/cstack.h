// cstack.h: how much C stack the running thread has left, for the routines that recurse
// on the nesting of a term (the reader, the writer). They stop at a reserve well above
// the end of the stack, so the stream layer and the allocator below them still have room.
#ifndef ORV_CSTACK_H
#define ORV_CSTACK_H

#include <pthread.h>

#include <cstddef>
#include <cstdint>

// C stack kept free below the deepest recursion on a term.
inline constexpr size_t cstack_reserve = 256 * 1024;

// The lowest address the running thread's stack may reach plus the reserve, found once
// per thread; 0 when the bounds are unknown or the stack is too small to keep a reserve.
inline uintptr_t cstack_floor() {
  thread_local bool known = false;
  thread_local uintptr_t floor = 0;
  if (!known) {
    known = true;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void *low = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &low, &size) == 0 && size > 2 * cstack_reserve)
        floor = reinterpret_cast<uintptr_t>(low) + cstack_reserve;
      pthread_attr_destroy(&attr);
    }
  }
  return floor;
}

// True when the caller's frame lies within the reserve: a recursion must stop here.
// Inlined, so the frame tested is the caller's own.
[[gnu::always_inline]] inline bool cstack_exhausted() {
  uintptr_t floor = cstack_floor();
  return floor && reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < floor;
}

#endif
