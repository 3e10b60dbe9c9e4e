// SPDX-License-Identifier: GPL-3.0-or-later
#include "CountingNew.h"

#include <cstdlib>
#include <new>

namespace {
// Counts calls to the plain and nothrow forms; the array forms forward to them, so each allocation
// is counted once.
std::uint64_t g_allocations = 0;
}

std::uint64_t allocationCount() { return g_allocations; }

void* operator new(std::size_t size) {
    ++g_allocations;
    // A zero size asks malloc for one byte, so `new` of zero bytes still returns a distinct
    // pointer.
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    ++g_allocations;
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// Each `new` here comes from malloc, so every delete form frees.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
