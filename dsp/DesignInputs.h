/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <array>
#include <limits>

/**
    The inputs a filter was last designed from, so that code running every
    frame designs again only when one of them moved. A NaN input never
    matches, so it is designed from every time.
*/
template <size_t numInputs>
class DesignInputs
{
public:
    DesignInputs() noexcept { invalidate(); }

    /** True, and the inputs kept, when any of them differs from the last design's. */
    bool changed (const std::array<float, numInputs>& inputs) noexcept
    {
        if (inputs == last)
            return false;

        last = inputs;
        return true;
    }

    /** The next call of changed() answers true (after a change of rate). */
    void invalidate() noexcept { last.fill (std::numeric_limits<float>::quiet_NaN()); }

private:
    std::array<float, numInputs> last;
};
