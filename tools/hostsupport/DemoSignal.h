/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    A short stereo demo made in code: four bars at 120 BPM of a drum loop
    (kick, snare, hi-hat) and plucked-string notes (Karplus-Strong), with
    gaps for echoes to be heard. The same every time; peak -6 dBFS.
*/
namespace DemoSignal
{
    constexpr double bpm = 120.0;
    constexpr int bars = 4;

    juce::AudioBuffer<float> generate (double sampleRate);
}
