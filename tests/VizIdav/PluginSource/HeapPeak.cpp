// The malloc family of this program, counting what it holds: each call goes
// to the C library's own allocator and adds or takes off the usable size of
// the block. A program that links this file counts every allocation, those
// of its shared libraries included. Under a sanitizer the sanitizer's
// allocator stays in place and nothing is counted.
#include "tests/VizIdav/PluginSource/HeapPeak.h"

#include <atomic>
#include <cerrno>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ZV_HEAP_NOT_COUNTED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ZV_HEAP_NOT_COUNTED 1
#endif
#endif

namespace {

std::atomic<std::size_t> live{0};
std::atomic<std::size_t> peak{0};
std::atomic<std::size_t> count{0};

}  // namespace

namespace heappeak {

#ifdef ZV_HEAP_NOT_COUNTED
bool Counting() { return false; }
#else
bool Counting() { return true; }
#endif
std::size_t Live() { return live.load(std::memory_order_relaxed); }
std::size_t Peak() { return peak.load(std::memory_order_relaxed); }
void ResetPeak() { peak.store(live.load(std::memory_order_relaxed), std::memory_order_relaxed); }
std::size_t Allocations() { return count.load(std::memory_order_relaxed); }

}  // namespace heappeak

#ifndef ZV_HEAP_NOT_COUNTED

#include <malloc.h>

extern "C" {
void* __libc_malloc(std::size_t);
void __libc_free(void*);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void* __libc_memalign(std::size_t, std::size_t);
}

namespace {

void* Took(void* p) {
  if (p) {
    const std::size_t now = live.fetch_add(malloc_usable_size(p), std::memory_order_relaxed) + malloc_usable_size(p);
    std::size_t top = peak.load(std::memory_order_relaxed);
    while (now > top && !peak.compare_exchange_weak(top, now, std::memory_order_relaxed)) {
    }
    count.fetch_add(1, std::memory_order_relaxed);
  }
  return p;
}

void Gives(void* p) {
  if (p) live.fetch_sub(malloc_usable_size(p), std::memory_order_relaxed);
}

}  // namespace

extern "C" {

void* malloc(std::size_t n) { return Took(__libc_malloc(n)); }

void free(void* p) {
  Gives(p);
  __libc_free(p);
}

void* calloc(std::size_t n, std::size_t size) { return Took(__libc_calloc(n, size)); }

void* realloc(void* p, std::size_t n) {
  if (!p) return malloc(n);
  if (n == 0) {
    free(p);
    return nullptr;
  }
  const std::size_t before = malloc_usable_size(p);
  void* q = __libc_realloc(p, n);
  if (!q) return nullptr;  // the old block stays as it was
  live.fetch_sub(before, std::memory_order_relaxed);
  return Took(q);
}

void* memalign(std::size_t alignment, std::size_t n) { return Took(__libc_memalign(alignment, n)); }

void* aligned_alloc(std::size_t alignment, std::size_t n) { return memalign(alignment, n); }

int posix_memalign(void** out, std::size_t alignment, std::size_t n) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, n);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(std::size_t n) { return memalign(4096, n); }

void* pvalloc(std::size_t n) { return memalign(4096, (n + 4095) & ~std::size_t{4095}); }

}  // extern "C"

#endif
