/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "TempoDivision.h"

#include <cmath>

namespace
{
    // By base index: quarter, eighth, sixteenth, thirty-second, sixty-fourth, half, whole.
    const double baseFactors[] = { 1.0, 2.0, 4.0, 8.0, 16.0, 0.5, 0.25 };
    // Straight, triplet, dotted.
    const double modifierFactors[] = { 1.0, 1.5, 2.0 / 3.0 };

    // Entries line up with baseFactors by index, and indexFromName compares against this text, so
    // a changed spelling also changes which names it accepts.
    const char* const baseNames[] = { "4th", "8th", "16th", "32th", "64th", "2th", "1 bar" };
    const char* const modifierNames[] = { "", "t", "." };

    // (base, modifier) of each division in rising factor.
    const int divisionTable[TempoDivision::numDivisions][2] = {
        { 6, 2 }, { 6, 0 }, { 5, 2 }, { 6, 1 }, { 5, 0 }, { 0, 2 }, { 5, 1 },
        { 0, 0 }, { 1, 2 }, { 0, 1 }, { 1, 0 }, { 2, 2 }, { 1, 1 }, { 2, 0 },
        { 3, 2 }, { 2, 1 }, { 3, 0 }, { 4, 2 }, { 3, 1 }, { 4, 0 }, { 4, 1 }
    };

    int truncateToIndex (float x) noexcept
    {
        // Converting NaN or infinity to int is undefined, so both become index 0 before the cast.
        if (! std::isfinite (x))
            return 0;

        return juce::jlimit (0, TempoDivision::numDivisions - 1, (int) x);
    }
}

// The factor is read through the clamped members, which works because they are declared before it:
// (1, 2) gives 2 * 2/3 = 1.333.
TempoDivision::TempoDivision (int b, int m) noexcept
    : baseIndex (juce::jlimit (0, 6, b)),
      modifierIndex (juce::jlimit (0, 2, m)),
      factor (baseFactors[baseIndex] * modifierFactors[modifierIndex])
{
}

juce::String TempoDivision::getName() const
{
    return juce::String (baseNames[baseIndex]) + " " + modifierNames[modifierIndex];
}

int TempoDivision::indexFromName (const juce::String& text)
{
    const auto wanted = text.trim();

    // Straight divisions have an empty modifier, so their names end in a blank that the trimmed
    // input lacks.
    for (int i = 0; i < numDivisions; ++i)
        if (wanted.equalsIgnoreCase (fromIndex (i).getName().trimEnd()))
            return i;

    return -1;
}

TempoDivision TempoDivision::fromIndex (int index) noexcept
{
    const int i = juce::jlimit (0, numDivisions - 1, index);
    return { divisionTable[i][0], divisionTable[i][1] };
}

int TempoDivision::indexFromNormalisedTime (float v) noexcept
{
    // Truncation gives each index a span of v: 0.5 gives 21 - 11 = 10, and 0.51 gives 9.8, thus 9.
    return truncateToIndex (21.0f - (20.0f * v + 1.0f));
}

TempoDivision TempoDivision::fromNormalisedTime (float v) noexcept
{
    return fromIndex (indexFromNormalisedTime (v));
}

int TempoDivision::indexFromValueInRange (float v, double minFactor, double maxFactor) noexcept
{
    // These ends stand when no factor is at or below the bound, as with a NaN bound, where each
    // comparison fails.
    int d = 20, e = 0;
    bool foundD = false, foundE = false;

    for (int i = 0; i < numDivisions; ++i)
    {
        const double f = factorOfIndex (i);

        // Factors rise with the index, so the last match is the largest one within the bound.
        if (f <= maxFactor) { d = i; foundD = true; }
        if (f <= minFactor) { e = i; foundE = true; }
    }

    if (! foundD) d = 20;
    if (! foundE) e = 0;

    // Bounds 0.25 and 4 give e = 1 and d = 13; v = 0.5 then yields 13 - 7 + 1 = 7, the quarter
    // note.
    const float x = (float) (d - e + 1) - ((float) (d - e) * v + 1.0f) + (float) e;
    return truncateToIndex (x);
}

TempoDivision TempoDivision::fromValueInRange (float v, double minFactor, double maxFactor) noexcept
{
    return fromIndex (indexFromValueInRange (v, minFactor, maxFactor));
}

int TempoDivision::findNearestIndex (double frequencyHz, double bpm) noexcept
{
    int best = 0;
    double bestDistance = std::abs (factorOfIndex (0) * bpm / 60.0 - frequencyHz);

    for (int i = 1; i < numDivisions; ++i)
    {
        // Distance is in Hz, not as a ratio: at 120 bpm, 2.5 Hz picks index 8 (2.667 Hz). A NaN
        // input leaves index 0.
        const double distance = std::abs (factorOfIndex (i) * bpm / 60.0 - frequencyHz);

        if (distance < bestDistance)
        {
            best = i;
            bestDistance = distance;
        }
    }

    return best;
}
