/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_core/juce_core.h>

/**
    One row of the global parameter table: the host index, continuous (0) or
    choice (2), the real range and default, name, unit and value names. The
    processor and the editor convert between normalised and real values with it.
*/
struct ParameterSpec
{
    enum Kind : int
    {
        continuous = 0,
        choice = 2
    };

    int index;
    int kind;
    float minimum, maximum, defaultValue; // whole numbers for choice rows
    const char* name;
    const char* unit;
    const char* extra;
    juce::StringArray valueNames;

    float normalise (float value) const noexcept { return (value - minimum) / (maximum - minimum); }
    float denormalise (float x) const noexcept { return minimum + x * (maximum - minimum); }

    /** The 11 rows: Time .. Mix (indices 0..9), then Feedback Mode (94). */
    static const ParameterSpec* getTable() noexcept;
    static constexpr int numRows = 11;

    /** The row of a global host index (0..9 or 94), null for rack parameters. */
    static const ParameterSpec* forIndex (int hostIndex) noexcept;
};
