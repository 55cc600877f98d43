/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    16-byte aligned arrays of 4-lane frames.
*/

#pragma once

#include "SimdFloat4.h"

#include <cstddef>
#include <cstdlib>

// 16-byte aligned frame arrays. simdAlignedAlloc (n) holds n + 1 frames: the
// spare frame beyond n is part of the contract.
inline SimdFloat4* simdAlignedAlloc (size_t n) noexcept
{
    void* p = nullptr;
    if (posix_memalign (&p, 16, (n + 1) * sizeof (SimdFloat4)) != 0)
        return nullptr;
    return static_cast<SimdFloat4*> (p);
}

inline void* simdAlignedAllocBytes (size_t bytes) noexcept
{
    void* p = nullptr;
    if (posix_memalign (&p, 16, bytes > 0 ? bytes : 16) != 0)
        return nullptr;
    return p;
}

inline void simdAlignedFree (void* p) noexcept
{
    std::free (p);
}
