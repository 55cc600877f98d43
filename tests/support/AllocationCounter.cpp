/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "AllocationCounter.h"

#include <cerrno>
#include <cstddef>

namespace
{
    thread_local int activeScopes = 0;
    thread_local long allocations = 0;

    inline void noteAllocation() noexcept
    {
        if (activeScopes > 0)
            ++allocations;
    }
}

#if ! TARVEX_SANITIZED

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);

    void* malloc (size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void* memalign (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (size_t alignment, size_t size)
    {
        noteAllocation();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        void* p = __libc_memalign (alignment, size);

        if (p == nullptr)
            return ENOMEM;

        *result = p;
        return 0;
    }

    void free (void* p)
    {
        __libc_free (p);
    }
}

#endif

namespace AllocationCounter
{
    bool isAvailable() noexcept
    {
#if TARVEX_SANITIZED
        return false;
#else
        return true;
#endif
    }

    Scope::Scope() noexcept : start (allocations) { ++activeScopes; }
    Scope::~Scope() noexcept { --activeScopes; }
    long Scope::count() const noexcept { return allocations - start; }
}
