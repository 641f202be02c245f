/*
 * Replaces the global new and delete so that heap allocations can be counted per thread. The
 * throwing forms of new go through two helpers over malloc and aligned_alloc, which add to the
 * count only while a scope has switched counting on. A scope reports the difference between the
 * running count and its value when the scope began.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace {

// Per thread, so a benchmark counts only its own work.
thread_local bool t_counting = false;
// Never reset, so nested scopes can each subtract their own starting value.
thread_local int64_t t_count = 0;

void* allocate(std::size_t size) {
    if (t_counting) {
        ++t_count;
    }
    // malloc(0) may return null, which would look like exhaustion here, so zero bytes become one.
    if (void* p = std::malloc(size ? size : 1)) {
        return p;
    }
    throw std::bad_alloc();
}

void* allocateAligned(std::size_t size, std::align_val_t align) {
    if (t_counting) {
        ++t_count;
    }
    // Integer division rounds the size up: 20 bytes at alignment 16 give 35 / 16 * 16 = 32.
    const std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) {
        return p;
    }
    throw std::bad_alloc();
}

} // namespace

namespace bench {

// m_outer must read the flag before the body sets it; only the outermost scope finds it false.
AllocationScope::AllocationScope() : m_start(t_count), m_outer(!t_counting) {
    t_counting = true;
}

AllocationScope::~AllocationScope() {
    // An inner scope leaves counting on for the one around it.
    if (m_outer) {
        t_counting = false;
    }
}

int64_t AllocationScope::allocations() const {
    return t_count - m_start;
}

} // namespace bench

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return allocateAligned(size, align);
}

void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
// Memory from aligned_alloc is released by plain free, so the alignment is not needed.
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
