#include "bench/CountNews.h"

#include <atomic>
#include <cstdlib>
#include <new>

// A benchmark says how many allocations its step makes. Only new is replaced: the library's
// delete frees with free(), as this takes from malloc(). In a file of its own, so the compiler
// never sees the two side by side.
namespace {
std::atomic<std::size_t> gNews{0};
}

void* operator new(std::size_t n) {
    gNews.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

std::size_t bench::newsSoFar() { return gNews.load(std::memory_order_relaxed); }
