/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <cstddef>

/**
    The parameter plumbing the effect units share: host values held to the
    normalised range and bounds-checked look-ups in a unit's static tables of
    names, labels and defaults. Everything here is audio-thread safe.
*/

/** A host value held to 0..1; NaN and -0 count as 0. */
inline float normalisedParameter (float x) noexcept
{
    return x > 0.0f ? (x < 1.0f ? x : 1.0f) : 0.0f;
}

/** True for 0 <= index < count. */
constexpr bool isParameterIndex (int index, int count) noexcept
{
    return index >= 0 && index < count;
}

/** A unit's text (name or label) of a parameter; "" for an index outside the table. */
template <std::size_t N>
const char* parameterText (const char* const (&texts)[N], int index) noexcept
{
    return isParameterIndex (index, (int) N) ? texts[index] : "";
}

/** A unit's value (e.g. default) of a parameter; 0 for an index outside the table. */
template <std::size_t N>
float parameterValue (const float (&values)[N], int index) noexcept
{
    return isParameterIndex (index, (int) N) ? values[index] : 0.0f;
}
