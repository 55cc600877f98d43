/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "UnitLFOs.h"

#include <array>
#include <cmath>

namespace
{
    /** 10000 points of 0.5 + 0.5 sin, computed in single precision, plus a
        copy of point 0 at the end so that the interpolation partner of the
        last point needs no wrap. */
    // Filled when the library loads, never on the audio thread.
    const auto sineTablePoints = []
    {
        std::array<float, WavetableLFO::tableSize + 1> t {};

        for (int i = 0; i < WavetableLFO::tableSize; ++i)
            t[(size_t) i] = 0.5f + 0.5f * std::sin ((float) i / 10000.0f * 6.2831855f);

        t[WavetableLFO::tableSize] = t[0];
        return t;
    }();

    const float* sineTable() noexcept { return sineTablePoints.data(); }

    const SimdFloat4 tablePoints { (float) WavetableLFO::tableSize };

    bool allLanesWithin (const SimdFloat4& x, const SimdFloat4& low, const SimdFloat4& high) noexcept
    {
        // NaN compares false, so it counts as outside.
        const __m128 inside = _mm_and_ps (_mm_cmpge_ps (x.v, low.v), _mm_cmplt_ps (x.v, high.v));
        return _mm_movemask_ps (inside) == 0xf;
    }
}

//==============================================================================
WavetableLFO::WavetableLFO() noexcept
    : table (sineTable())
{
}

float WavetableLFO::getTableValue (int i) noexcept
{
    return sineTable()[(size_t) (i < 0 ? 0 : (i > tableSize ? tableSize : i))];
}

SimdFloat4 WavetableLFO::wrapIntoTable (const SimdFloat4& position) noexcept
{
    if (allLanesWithin (position, SimdFloat4(), tablePoints))
        return position;

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, position.v);

    for (auto& x : lanes)
    {
        if (! std::isfinite (x))
        {
            x = 0.0f;
            continue;
        }

        x = std::fmod (x, (float) tableSize);

        if (x < 0.0f)
            x += (float) tableSize;

        if (! (x >= 0.0f && x < (float) tableSize))
            x = 0.0f;
    }

    return _mm_load_ps (lanes);
}

SimdFloat4 WavetableLFO::readAt (const SimdFloat4& position) const noexcept
{
    // position is inside 0..10000 here, so the truncated index is 0..9999 and
    // its partner 1..10000 (point 10000 repeats point 0).
    alignas (16) int32_t index[4];
    const __m128i i = _mm_cvttps_epi32 (position.v);
    _mm_store_si128 ((__m128i*) index, i);

    const SimdFloat4 fraction = position - SimdFloat4 (_mm_cvtepi32_ps (i));
    const SimdFloat4 a (table[index[0]], table[index[1]], table[index[2]], table[index[3]]);
    const SimdFloat4 b (table[index[0] + 1], table[index[1] + 1], table[index[2] + 1], table[index[3] + 1]);

    return (1.0f - fraction) * a + fraction * b;
}

void WavetableLFO::advance() noexcept
{
    phase += increment;
    simdWrapAbove (phase, tablePoints);

    // Only an increment of a table or more (or a negative or NaN one) gets here.
    if (! allLanesWithin (phase, SimdFloat4(), tablePoints))
        phase = wrapIntoTable (phase);
}

SimdFloat4 WavetableLFO::next() noexcept
{
    const SimdFloat4 out = readAt (phase);
    advance();
    return out;
}

SimdFloat4 WavetableLFO::nextWithPhaseOffset (const SimdFloat4& offsetCycles) noexcept
{
    SimdFloat4 position = offsetCycles * tablePoints + phase;
    simdWrapAbove (position, tablePoints);
    position = wrapIntoTable (position);

    const SimdFloat4 out = readAt (position);
    advance();
    return out;
}

//==============================================================================
float ShapedLFO::wrap (float x) const noexcept
{
    if (x >= 0.0f && x <= period)
        return x;

    if (! std::isfinite (x))
        return 0.0f;

    if (x > period && x - period <= period)
        return x - period;

    x = std::fmod (x, period);

    if (x < 0.0f)
        x += period;

    return (x >= 0.0f && x <= period) ? x : 0.0f;
}

void ShapedLFO::setPhase (double radians) noexcept
{
    // Reduce in double by a true 2 pi first: a song position of 512 quarter
    // notes at four cycles per beat is some 13000 radians, where float steps
    // (or the float period's 2.8e-8 excess per cycle) would shift the angle.
    if (! std::isfinite (radians))
    {
        phase = 0.0f;
        return;
    }

    phase = wrap ((float) std::fmod (radians, 2.0 * 3.14159265358979323846));
}

float ShapedLFO::next (float phaseOffset, float duty) noexcept
{
    constexpr float pi = 3.1415927f;

    phase = wrap (phase);
    float p = wrap (phase + phaseOffset);

    if (! (duty > 0.0f))
        return 0.0f;

    if (duty >= 1.0f)
        return 1.0f;

    const float d = duty <= 0.5f ? duty : 1.0f - duty;

    if (waveform != square)
    {
        if ((waveform == raisedCosine || waveform == triangle) && duty < 0.5f)
        {
            const float x = p / period;

            if (x < d)
                p = p / (2.0f * d);
            else if (x > 1.0f - d)
                p = pi + pi * (x - (1.0f - d)) / (1.0f - (1.0f - d));
            else
                return 0.0f;
        }
        else if (waveform == risingRamp && duty < 0.5f)
        {
            const float x = p / period;

            if (1.0f - x > 2.0f * d)
                return 0.0f;

            p = pi * (x - (1.0f - 2.0f * d)) / d;
        }
        else
        {
            p = p / (2.0f * d);
        }

        if (p > period)
            return duty > 0.5f ? 1.0f : 0.0f;
    }

    switch (waveform)
    {
        case raisedCosine: return (std::cos (p) + 1.0f) * 0.5f;
        case square:       return p <= duty * period ? 1.0f : 0.0f;
        case risingRamp:   return p / period;
        case fallingRamp:  return 1.0f - p / period;
        case triangle:     return (float) std::abs (1.0 - (double) (2.0f * p / period));
        default:           return 0.0f;
    }
}

//==============================================================================
DutySineLFO::DutySineLFO() noexcept
{
    for (auto* r : { &shapeRamp, &offsetRamp, &incrementRamp })
        r->setRampLength (1);
}

void DutySineLFO::setTargets (float shapeExponent, float rightLaneOffset, float cyclesPerFrame, int frames) noexcept
{
    for (auto* r : { &shapeRamp, &offsetRamp, &incrementRamp })
        r->setRampLength (frames);

    shapeRamp.setTarget (shapeExponent);
    offsetRamp.setTarget (rightLaneOffset);
    incrementRamp.setTarget (cyclesPerFrame);
}

void DutySineLFO::snap (float shapeExponent, float rightLaneOffset, float cyclesPerFrame) noexcept
{
    shapeRamp.setImmediate (shapeExponent);
    offsetRamp.setImmediate (rightLaneOffset);
    incrementRamp.setImmediate (cyclesPerFrame);
}

SimdFloat4 DutySineLFO::next() noexcept
{
    // Lane 1 follows lane 0 at half the offset in cycles (up to half a cycle).
    const float offset = offsetRamp.getNextValue();
    phase.setLane (1, 0.5f * offset + phase.lane0());

    // Lanes stay in (0, 1]; only a corrupted phase or increment needs more than one subtraction.
    phase += SimdFloat4 (incrementRamp.getNextValue());
    simdSelectGreater (phase, phase, SimdFloat4 (1.0f), phase - 1.0f);

    const __m128 inside = _mm_and_ps (_mm_cmpge_ps (phase.v, _mm_setzero_ps()), _mm_cmple_ps (phase.v, _mm_set1_ps (1.0f)));

    if (_mm_movemask_ps (inside) != 0xf)
    {
        alignas (16) float lanes[4];
        _mm_store_ps (lanes, phase.v);

        for (auto& x : lanes)
            if (! (x >= 0.0f && x <= 1.0f))
                x = std::isfinite (x) ? x - std::floor (x) : 0.0f;

        phase = _mm_load_ps (lanes);
    }

    // phase^k as exp (k ln phase), the exponent held to the range of the float
    // exponential; phase 0 gives 0.
    const SimdFloat4 k (shapeRamp.getNextValue());
    SimdFloat4 exponent = k * simdLog (simdMax (phase, SimdFloat4 (1.0e-30f)));
    exponent = simdMax (simdMin (exponent, SimdFloat4 (88.37626f)), SimdFloat4 (-88.37626f));

    return simdSin (SimdFloat4 (6.2831855f) * simdExp (exponent));
}
