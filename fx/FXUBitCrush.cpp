/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "FXUBitCrush.h"
#include "UnitParameters.h"

namespace
{
    constexpr int bitsRampFrames = 256;

    /** x truncated toward zero to a multiple of step. Quotients of 2^23 and more
        are whole numbers already and are kept as they are: the integer
        conversion would overflow beyond 2^31 and turn them into -2^31. */
    inline SimdFloat4 truncateToStep (const SimdFloat4& x, const SimdFloat4& step) noexcept
    {
        const SimdFloat4 wholeFrom (8388608.0f); // 2^23

        const SimdFloat4 quotient = x / step;
        SimdFloat4 whole = simdTruncate (quotient);
        simdSelectGreaterEqual (whole, simdAbs (quotient), wholeFrom, quotient);

        const SimdFloat4 remainder = x - whole * step;
        return x - remainder;
    }
}

void FXUBitCrush::initialise()
{
    bitsRamp.setImmediate (minBits + bitsRange * defaults[0]);
    bitsRamp.setRampLength (bitsRampFrames);
}

float FXUBitCrush::getParameter (int index)
{
    return index == 0 ? (bitsRamp.target - minBits) / bitsRange : 0.0f;
}

void FXUBitCrush::setParameter (int index, float value)
{
    if (index != 0)
        return;

    value = normalisedParameter (value);
    bitsRamp.setTarget (minBits + bitsRange * value);
}

float FXUBitCrush::toDisplayValue (int index, float value)
{
    return index == 0 ? minBits + bitsRange * value : value;
}

void FXUBitCrush::process (SimdFloat4* frames, int count)
{
    if (frames == nullptr || count <= 0)
        return;

    if (bitsRamp.target >= maxBits && ! bitsRamp.isRamping())
        return;

    for (int i = 0; i < count; ++i)
    {
        const float bits = bitsRamp.getNextValue();
        const SimdFloat4 step (1.0f / std::pow (2.0f, bits));
        frames[i] = truncateToStep (frames[i], step);
    }
}
