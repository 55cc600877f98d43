/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/DesignInputs.h"
#include "../dsp/ParameterSmoother.h"
#include "FXDelayLine.h"
#include "FXUnit.h"
#include "../dsp/SimdBiquad.h"

/**
    Feedback delay of 50 ms to 1 s (or a tempo division of the host tempo)
    whose wet signal passes a resonant low-pass and a high-pass before it is
    mixed with the dry signal. The feedback runs unfiltered.

    The delay glides to a new time with a 0.2 s exponential approach, so time
    changes bend the pitch of the repeats instead of clicking.
*/
class FXUDelay final : public FXUnit
{
public:
    FXUDelay() noexcept : FXUnit (description) {}

    void initialise() override;
    void reset() override;
    void setSampleRate (float rate) override;

    float getParameter (int index) override;
    void setParameter (int index, float value) override;
    float toDisplayValue (int index, float value) override;

    void snapParameters() override;
    void process (SimdFloat4* frames, int count) override;

    bool isParameterTempoSynced (int index) override { return index == 0 && sync; }
    void applyTempoSync (int index, float value, double periodSeconds, double sampleRate) override;
    double getMinSyncDivision() override { return 0.25; }
    double getMaxSyncDivision() override { return 4.0; }

    /** Lane 0 of the delay the line is set to, in frames. */
    float getCurrentDelayFrames() const noexcept { return line.getDelay().lane0(); }
    int getLineLength() const noexcept { return line.getLength(); }

    /** The wet filters' cutoffs in Hz for normalised LP and HP: 100 + 10000 x^2 and 20 + 5000 x^2. */
    static float lowPassHzFor (float value) noexcept { return value * value * 10000.0f + 100.0f; }
    static float highPassHzFor (float value) noexcept { return value * value * 5000.0f + 20.0f; }

protected:
    void makeBuffers() override;
    void freeBuffers() override;

private:
    /** The delay every process call glides towards: the synced length while Sync
        is on and a synced length has arrived, otherwise the free Time. */
    float targetDelayFrames() const noexcept;
    float freeDelayFrames() const noexcept;
    void designFilters (float lowPassHz, float highPassHz) noexcept;

    /** Four-lane approach of the delay in frames: each frame moves 1/frames
        of the remaining distance. It keeps the distance to the target rather
        than the position, so the approach never stalls short of the target
        through float rounding near a long delay. */
    struct Glide
    {
        SimdFloat4 target, offset;

        /** One frame toward newTarget; a new target keeps the current position. */
        SimdFloat4 next (const SimdFloat4& newTarget, int frames) noexcept
        {
            if (_mm_movemask_ps (_mm_cmpneq_ps (newTarget.v, target.v)) != 0)
            {
                offset = (target + offset) - newTarget;
                target = newTarget;
            }

            offset -= offset / (float) frames;
            return target + offset;
        }

        void snapTo (const SimdFloat4& position) noexcept
        {
            target = position;
            offset = SimdFloat4();
        }
    };

    SimdBiquad lowPass, highPass;
    DesignInputs<2> filterDesign; // low-pass and high-pass cutoffs
    FXDelayLine line;
    int lineFrames = 88200; // the line's length while its buffers are on
    float time = 0.05f;
    Glide delayGlide;
    bool sync = false;
    bool syncedDelayValid = false;
    float syncedDelayFrames = 0.0f;
    float feedback = 0.2f;
    ParameterSmoother feedbackGain;
    float lp = 0.35f;
    ParameterSmoother lpFrequency;
    float hp = 0.0f;
    ParameterSmoother hpFrequency;
    ParameterSmoother mix;
    SimdFloat4 rateVector { 44100.0f };

    static constexpr FXUnitDescription description { "Delay", 6, {
        { "Time", "ms", 0.05f },
        { "Feedback", "%", 0.2f },
        { "HP", "Hz", 0.0f },
        { "LP", "Hz", 0.35f },
        { "Sync", "%", 0.0f },
        { "Mix", "%", 0.3f },
    } };
    static constexpr auto defaults = description.defaults<6>();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FXUDelay)
};
