/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "FXUnit.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/**
    Reverb: JUCE's stereo reverb driven by Width, Damping, Size and Mix.

    Frames are copied into two channel buffers (halved, because the reverb
    applies its dry level twice over, so the dry part comes out at 1 - Mix),
    processed and copied back; lanes 2 and 3 come out as zeros. Without its
    buffers the unit outputs silence. The reverb glides its own levels when
    its settings change, so nothing is smoothed here.
*/
class FXUReverb final : public FXUnit
{
public:
    enum Parameter
    {
        widthParameter = 0,
        dampingParameter,
        sizeParameter,
        mixParameter,
        numParameters
    };

    /** Frames per pass through the channel buffers; longer calls go in pieces. */
    static constexpr int bufferFrames = 16000;

    /** Rates below this (Hz) are ignored: the reverb's delay lengths would round to nothing. */
    static constexpr float minimumSampleRate = 1000.0f;

    FXUReverb() noexcept : FXUnit (description) {}
    ~FXUReverb() override = default;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int, float value) override { return 100.0f * value; }

    void snapParameters() override { reset(); }
    void process (SimdFloat4* frames, int count) override;

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    static constexpr FXUnitDescription description { "Reverb", 4, {
        { "Width", "%", 0.4f },
        { "Damping", "%", 0.5f },
        { "Size", "%", 0.3f },
        { "Mix", "%", 0.3f },
    } };
    static constexpr auto defaults = description.defaults<4>();

    std::unique_ptr<juce::Reverb> reverb; // with its comb and all-pass buffers, while the buffers are on
    juce::Reverb::Parameters params;
    bool parametersChanged = false; // the reverb is given params only when they change
    juce::HeapBlock<float> left, right;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUReverb)
};
