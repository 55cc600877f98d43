/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "ParameterSpec.h"

// Holds the fixed table of global parameters and finds its rows by host index. The table is a
// function-local static, built once on the first call because its StringArray members need
// construction at run time, so the returned pointers stay valid until the program exits.
const ParameterSpec* ParameterSpec::getTable() noexcept
{
    static const ParameterSpec table[numRows] = {
        { 0, continuous, 0.0f, 4000.0f, 500.0f, "Time", "ms", "", {} },
        { 1, choice, 0.0f, 1.0f, 0.0f, "Sync", "", "", { "Off", "On" } },
        { 2, continuous, 0.0f, 200.0f, 20.0f, "Feedback", "%", "", {} },
        { 3, choice, 0.0f, 1.0f, 0.0f, "Freeze", "", "", { "Off", "On" } },
        { 4, choice, 0.0f, 1.0f, 0.0f, "Freeze Mode", "", "", { "Pre", "Post" } },
        { 5, continuous, 0.0f, 100.0f, 20.0f, "Modulation Mix", "%", "", {} },
        { 6, continuous, 0.0f, 4.0f, 0.5f, "Modulation Freq", "Hz", "", {} },
        { 7, continuous, 0.0f, 100.0f, 50.0f, "Modulation Depth", "%", "", {} },
        { 8, continuous, -10.0f, 10.0f, 0.0f, "Limiter Threshold", "dB", "", {} },
        { 9, continuous, 0.0f, 100.0f, 50.0f, "Mix", "%", "", {} },
        { 94, choice, 0.0f, 1.0f, 0.0f, "Feedback Mode", "", "", { "NORM", "DIRECT" } }
    };

    return table;
}

const ParameterSpec* ParameterSpec::forIndex (int hostIndex) noexcept
{
    const auto* table = getTable();

    // Compares the index field because position and host index part ways at the end: 94 sits at
    // position 10, while host index 10 matches no row and gives null.
    for (int i = 0; i < numRows; ++i)
        if (table[i].index == hostIndex)
            return table + i;

    return nullptr;
}
