/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/ParameterSmoother.h"
#include "FXDelayLine.h"
#include "FXUnit.h"

/**
    Stereo widener: scales the side signal (mono up to twice as wide), delays
    one channel by up to 50 ms (a Haas offset that glides one frame per frame)
    and can blend in an all-pass diffusion per channel over 50 ms.
*/
class FXUStereoWidth final : public FXUnit
{
public:
    /** Holds the longest offset (50 ms) up to 384 kHz and beyond (655 kHz). */
    static constexpr int ringSize = 32768;

    FXUStereoWidth() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override { reset(); }
    void process (SimdFloat4* frames, int count) override;

    /** The offset in frames currently applied. */
    int getOffsetFrames() const noexcept { return offsetFrames; }

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    int targetOffsetFrames() const noexcept;

    int offsetFrames = 0;
    int readPointer = 0, writePointer = 0;
    juce::HeapBlock<float> offsetRing;
    FXDelayLine diffusionLine;
    SimdFloat4 diffusionOutput;
    bool diffusion = false;
    bool side = true;
    ParameterSmoother width, diffusionRamp;
    float offset = 0.0f;

    static constexpr FXUnitDescription description { "Stereoid", 4, {
        { "Width", "%", 0.5f },
        { "Offset", "ms", 0.0f },
        { "Side", "", 1.0f },
        { "Diffusion", "", 0.0f },
    } };
    static constexpr auto defaults = description.defaults<4>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUStereoWidth)
};
