/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <string>

/**
    The host parameter layout: 95 parameters on 0..1.
      0..9   the globals,
      10 + 28 * rack + j  the rack parameters (j = slot * 6 + p, bypass 24 + slot),
      94     Feedback Mode.
    Kept free of JUCE so that the build tools can name parameters too.
*/
namespace ParameterLayout
{
    enum Index : int
    {
        time = 0,
        sync = 1,
        feedback = 2,
        freeze = 3,
        freezeMode = 4,
        modulationMix = 5,
        modulationFreq = 6,
        modulationDepth = 7,
        limiterThreshold = 8,
        mix = 9,
        feedbackMode = 94
    };

    constexpr int numGlobals = 10;
    constexpr int numRacks = 3;
    constexpr int slotsPerRack = 4;
    constexpr int parametersPerRack = 28;
    constexpr int numParameters = 95;
    constexpr int numChunkParameters = 94; // 0..93 travel in a preset body

    constexpr int rackBase (int rack) noexcept { return numGlobals + parametersPerRack * rack; }
    constexpr int slotParameter (int rack, int slot, int p) noexcept { return rackBase (rack) + slot * 6 + p; }
    constexpr int slotBypass (int rack, int slot) noexcept { return rackBase (rack) + 24 + slot; }

    inline const char* const globalNames[numGlobals] = {
        "Time", "Sync", "Feedback", "Freeze", "Freeze Mode",
        "Modulation Mix", "Modulation Freq", "Modulation Depth", "Limiter Threshold", "Mix"
    };

    inline const char* const rackNames[numRacks] = { "Pre", "Loop", "Post" };

    /** The rack-relative name: "Slot 2 param 3" or "Slot 4 bypass". */
    inline std::string rackParameterName (int j)
    {
        if (j < 24)
            return "Slot " + std::to_string (j / 6 + 1) + " param " + std::to_string (j % 6 + 1);

        return "Slot " + std::to_string (j - 23) + " bypass";
    }

    /** The host name of parameter index 0..94, empty outside. */
    inline std::string parameterName (int index)
    {
        if (index < 0 || index >= numParameters)
            return {};

        if (index < numGlobals)
            return globalNames[index];

        if (index == feedbackMode)
            return "Feedback Mode";

        const int rack = (index - numGlobals) / parametersPerRack;
        return std::string (rackNames[rack]) + " " + rackParameterName ((index - numGlobals) % parametersPerRack);
    }

    /** "pid_" + the name, lower case, blanks as "_". */
    inline std::string parameterId (int index)
    {
        std::string id = "pid_";

        for (char c : parameterName (index))
            id += (c == ' ') ? '_' : (char) ((c >= 'A' && c <= 'Z') ? c - 'A' + 'a' : c);

        return id;
    }
}
