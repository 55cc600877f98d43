/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

/** The list names of the unit types by id, as the rack's unit chooser shows them.
    Free of JUCE so that the build tools can read unit names too. */
namespace FXTypeNames
{
    constexpr int count = 19;

    inline const char* const listNames[count] = {
        "Empty", "Vozir Aziruv", "Delay", "Chorus", "Flanger", "Phaser", "Reverb",
        "Vibrato", "Tremolo", "Equalizer", "Compressor", "Booster", "Distortion",
        "Multiband Gate", "Pitcher", "Tape Saturation", "Filter", "Stereoid", "Bitcrush"
    };
}
