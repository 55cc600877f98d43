/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"
#include "../dsp/DesignInputs.h"
#include "../dsp/ParameterSmoother.h"

#include <juce_core/juce_core.h>

/**
    Equalizer: a Butterworth low cut (20..120 Hz), a low shelf (80..500 Hz) and
    a high shelf (1600..18000 Hz) of +-24 dB, and a Butterworth high cut
    (7500..20000 Hz), in that order.

    Values are stored as set and converted to Hz and dB at the start of every
    process call, where they become the targets of ramps over that call's frames
    (the racks call with one frame, so a change is in force from the next frame).
    The four filters are redesigned for every frame from the ramps.
*/
class FXUEqualizer final : public FXUnit
{
public:
    enum Parameter
    {
        loCutParameter = 0,
        loShelfParameter,
        loGainParameter,
        hiCutParameter,
        hiShelfParameter,
        hiGainParameter,
        numParameters
    };

    FXUEqualizer();

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

private:
    static constexpr FXUnitDescription description { "Equalizer", 6, {
        { "Lo Cut", "Hz", 0.0f },
        { "Lo Shelf", "Hz", 0.5f },
        { "Lo Gain", "dB", 0.5f },
        { "Hi Cut", "Hz", 1.0f },
        { "Hi Shelf", "Hz", 0.5f },
        { "Hi Gain", "dB", 0.5f },
    } };
    static constexpr auto defaults = description.defaults<6>();

    SimdFloat4 rateInLanes { 44100.0f };
    SimdBiquad loCut, loShelf, hiShelf, hiCut;
    DesignInputs<1> loCutDesign, hiCutDesign; // cutoff
    DesignInputs<2> loShelfDesign, hiShelfDesign; // frequency, gain in dB
    float values[numParameters] { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };
    ParameterSmoother ramps[numParameters];

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUEqualizer)
};
