/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"
#include "../dsp/ParameterSmoother.h"

#include <juce_core/juce_core.h>

/**
    Bitcrush: truncates every lane toward zero to a multiple of 2^-bits, with a
    bit depth from 3 to 16 that may be fractional (steps between powers of two).
    The depth glides over 256 frames; at 16 bits with no glide running the audio
    passes untouched.
*/
class FXUBitCrush final : public FXUnit
{
public:
    static constexpr float minBits = 3.0f;
    static constexpr float bitsRange = 13.0f;
    static constexpr float maxBits = minBits + bitsRange;

    FXUBitCrush() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override { bitsRamp.snap(); }

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override { reset(); }
    void process (SimdFloat4* frames, int count) override;

private:
    static constexpr FXUnitDescription description { "Bitcrush", 1, {
        { "Bits", "", 1.0f },
    } };
    static constexpr auto defaults = description.defaults<1>();

    ParameterSmoother bitsRamp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUBitCrush)
};
