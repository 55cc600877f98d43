/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Scalar decibel conversions shared by the units and the value texts.
*/

#pragma once

#include <cmath>

inline float decibelsToGain (float dB) noexcept
{
    return std::exp (dB * 0.115129255f);
}

/** -100 dB at or below a gain of 0.00001. */
inline float gainToDecibels (float gain) noexcept
{
    return gain <= 0.00001f ? -100.0f : 20.0f * std::log10 (gain);
}
