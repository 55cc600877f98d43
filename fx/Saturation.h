/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/SimdKernels.h"

/**
    The exponential soft clipper of the Booster and the Distortion, lane by lane:
    y = 1 - e^(-k x) for x > 0 and e^(k x) - 1 otherwise, with the slope k at zero.

    The curve is odd-symmetric and tends to +-1. Both exponentials are the SIMD
    kernel, which clamps its argument to +-88.376, so any input is finite.
*/
inline SimdFloat4 exponentialClip (const SimdFloat4& x, float slope) noexcept
{
    const SimdFloat4 u = slope * x;
    const SimdFloat4 p = simdExp (-u);
    const SimdFloat4 q = simdExp (u);

    SimdFloat4 y = q - 1.0f;
    simdSelectGreater (y, x, simdZero, 1.0f - p);
    return y;
}

/** The shared saturator: the clipper with k = drive + 1, so drive 0 still
    compresses full-scale signals towards +-1. */
inline SimdFloat4 exponentialSaturate (const SimdFloat4& x, float drive) noexcept
{
    return exponentialClip (x, drive + 1.0f);
}
