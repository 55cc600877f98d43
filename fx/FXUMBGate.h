/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "BandSplitter.h"
#include "CompressorCore.h"
#include "FXUnit.h"

/**
    Multiband gate: each channel is split into four bands (crossovers at 200,
    2000 and 6000 Hz), every band of every channel is gated by its own level
    against its own threshold, and the bands are summed again.

    The gate is an inverted compressor: a ratio-200 curve with a 3 dB knee takes
    a band far above its threshold down by almost its whole excess, so the
    gain g is small and the band passes with 1 - g; below the knee there is no
    reduction, g rises to 1 and the band fades out. The envelope's attack
    therefore sets how fast a band opens (10, 7, 4 and 2 ms scaled by 1/2.197
    from bass to treble) and its release how fast it closes (Release: 5 to
    105 ms, shorter towards the treble, scaled likewise).

    Thresholds run from -160 dB (value 0) to 0 dB (value 1). Parameters are
    stored unsmoothed and take effect at the next process call.
*/
class FXUMBGate final : public FXUnit
{
public:
    enum ParameterIndex
    {
        thresholdBassIndex = 0,
        thresholdLowMidIndex = 1,
        thresholdHighMidIndex = 2,
        thresholdTrebleIndex = 3,
        releaseIndex = 4,
        numParameters = 5
    };

    FXUMBGate();
    ~FXUMBGate() override = default;

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    /** Closing times in seconds of the four bands for a normalised Release. */
    static SimdFloat4 releaseTimesFor (float release) noexcept;

    /** A band's threshold in dB for a normalised value: -160 (0) to 0 dB (1). */
    static float thresholdDecibelsFor (float value) noexcept { return (1.0f - value) * -160.0f; }

private:
    void updateCores() noexcept;

    CompressorCore cores[2]; // left, right; lane k carries band k
    MultibandSplitter splitter;
    float values[numParameters] {};
    static constexpr FXUnitDescription description { "Gate", 5, {
        { "Thrs Bass", "dB", 0.0f },
        { "Thrs Low Mid", "dB", 0.0f },
        { "Thrs High Mid", "dB", 0.0f },
        { "Thrs Treble", "dB", 0.0f },
        { "Release", "%", 0.3f },
    } };
    static constexpr auto defaults = description.defaults<5>();
    float appliedRelease = -1.0f;
};
