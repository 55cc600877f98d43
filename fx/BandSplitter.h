/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#pragma once

#include "../dsp/SimdBiquad.h"

/**
    One stage of the four-band crossover: a pair of second-order Butterworth
    low-passes, a pair of high-passes (each pair a 4th-order Linkwitz-Riley
    filter), or both pairs fed the same input and summed, which is an all-pass
    with the crossover's phase and a flat magnitude.
*/
class CrossoverStage
{
public:
    enum class Mode
    {
        lowPass,
        highPass,
        allPass
    };

    void design (Mode newMode, const SimdFloat4& sampleRate, float frequencyHz) noexcept;
    void clear() noexcept;

    SimdFloat4 process (const SimdFloat4& x) noexcept
    {
        switch (mode)
        {
            case Mode::lowPass:  return lowPassPair (x);
            case Mode::highPass: return highPassPair (x);
            case Mode::allPass:
            default:             return lowPassPair (x) + highPassPair (x);
        }
    }

private:
    SimdFloat4 lowPassPair (const SimdFloat4& x) noexcept { return low[1].processSample (low[0].processSample (x)); }
    SimdFloat4 highPassPair (const SimdFloat4& x) noexcept { return high[1].processSample (high[0].processSample (x)); }

    Mode mode = Mode::allPass;
    SimdBiquad low[2], high[2];
};

/**
    Splits a 4-lane frame into four bands with Linkwitz-Riley crossovers at
    three frequencies (each lane an independent channel).

    The low bands pass the all-pass phase of the crossovers above them, so
    the four bands add up to the input through an all-pass: their sum has a
    flat magnitude response.

      bass      = LP(f1) . AP(f2) . AP(f3)
      low mid   = HP(f1) . LP(f2) . AP(f3)
      high mid  = HP(f1) . HP(f2) . LP(f3)
      treble    = HP(f1) . HP(f2) . HP(f3)

    The multiband gate splits at 200, 2000 and 6000 Hz, the tape saturation at
    419.6, 1818.2 and 5015 Hz; both run left and right in lanes 0 and 1.
*/
class MultibandSplitter
{
public:
    enum Band
    {
        bass = 0,
        lowMid = 1,
        highMid = 2,
        treble = 3,
        numBands = 4
    };

    MultibandSplitter() noexcept;

    /** Designs all stages for the rate and the three crossover frequencies in Hz
        (ascending, below half the rate). Filter states are kept. */
    void prepare (float sampleRate, float lowCrossoverHz, float midCrossoverHz, float highCrossoverHz) noexcept;

    /** Zeroes every filter state. */
    void clear() noexcept;

    /** bands[bass .. treble] of x, each a 4-lane frame with x's lanes. */
    void splitFrame (const SimdFloat4& x, SimdFloat4* bands) noexcept;

    /** Regroups split bands by channel: lane k of channel0 (channel1) is band k
        of lane 0 (lane 1). */
    static void bandsOfChannels (const SimdFloat4* bands, SimdFloat4& channel0, SimdFloat4& channel1) noexcept;

    /** The other way back: {sum of channel0's lanes, sum of channel1's lanes, 0, 0}. */
    static SimdFloat4 sumBandsOfChannels (const SimdFloat4& channel0, const SimdFloat4& channel1) noexcept;

private:
    enum Stage
    {
        bassLowPass,
        bassAllPassMid,
        bassAllPassHigh,
        aboveBassHighPass,
        lowMidLowPass,
        lowMidAllPassHigh,
        aboveLowMidHighPass,
        highMidLowPass,
        trebleHighPass,
        numStages
    };

    CrossoverStage stages[numStages];
};
