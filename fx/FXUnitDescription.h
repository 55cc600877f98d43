/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <cstddef>

/** What a unit says about one of its parameters. */
struct FXParameterDescription
{
    const char* name = "";
    const char* label = "";
    float defaultValue = 0.0f; // normalised
    int kind = 0;              // 0 continuous, 2 a choice parameter
};

/** A unit's parameter defaults, indexed by parameter. */
template <int N>
struct FXUnitDefaults
{
    float values[(std::size_t) N] {};

    constexpr float operator[] (int index) const noexcept { return values[index]; }
    constexpr const float* data() const noexcept { return values; }
    constexpr const float* begin() const noexcept { return values; }
    constexpr const float* end() const noexcept { return values + N; }
};

/**
    A unit's descriptive answers in one table: its name and, per parameter,
    name, label, default and kind. FXUnit answers its descriptive queries
    from it; an index outside the table gets "", 0 and continuous.
*/
struct FXUnitDescription
{
    static constexpr int maxParameters = 6;

    const char* name = "";
    int numParameters = 0;
    FXParameterDescription parameters[maxParameters] {};

    constexpr const FXParameterDescription& parameter (int index) const noexcept
    {
        return index >= 0 && index < numParameters ? parameters[index] : outside;
    }

    /** The defaults of the first N parameters, for a unit's own use. */
    template <int N>
    constexpr FXUnitDefaults<N> defaults() const noexcept
    {
        static_assert (N <= maxParameters, "a unit has up to six parameters");
        FXUnitDefaults<N> result {};

        for (int i = 0; i < N; ++i)
            result.values[i] = parameters[i].defaultValue;

        return result;
    }

private:
    static constexpr FXParameterDescription outside {};
};
