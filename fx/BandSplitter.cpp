/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "BandSplitter.h"

//==============================================================================
void CrossoverStage::design (Mode newMode, const SimdFloat4& sampleRate, float frequencyHz) noexcept
{
    // Both pairs get coefficients whatever the mode, although process() runs only the pair its
    // mode needs; allPass sums the two, so they must share one frequency.
    mode = newMode;
    const SimdFloat4 frequency (frequencyHz);

    // Each Butterworth section is 3 dB down at the crossover, so two in series are 6 dB down (gain
    // 0.5), and the low and high outputs, being in phase, add up to 1 there.
    const auto lp = SimdBiquadCoefficients::makeButterworthLowPass (sampleRate, frequency);
    const auto hp = SimdBiquadCoefficients::makeButterworthHighPass (sampleRate, frequency);

    for (auto& f : low)
        f.setCoefficients (lp);

    for (auto& f : high)
        f.setCoefficients (hp);
}

void CrossoverStage::clear() noexcept
{
    for (auto& f : low)
        f.reset();

    for (auto& f : high)
        f.reset();
}

//==============================================================================
MultibandSplitter::MultibandSplitter() noexcept
{
    // Designs the stages at once, so splitFrame() has working filters before an owner calls
    // prepare() with its own rate and crossovers.
    prepare (44100.0f, 200.0f, 2000.0f, 6000.0f);
}

void MultibandSplitter::prepare (float sampleRate, float lowCrossoverHz, float midCrossoverHz, float highCrossoverHz) noexcept
{
    using Mode = CrossoverStage::Mode;
    const SimdFloat4 rate (sampleRate);

    stages[bassLowPass].design (Mode::lowPass, rate, lowCrossoverHz);
    stages[bassAllPassMid].design (Mode::allPass, rate, midCrossoverHz);
    stages[bassAllPassHigh].design (Mode::allPass, rate, highCrossoverHz);
    stages[aboveBassHighPass].design (Mode::highPass, rate, lowCrossoverHz);
    stages[lowMidLowPass].design (Mode::lowPass, rate, midCrossoverHz);
    stages[lowMidAllPassHigh].design (Mode::allPass, rate, highCrossoverHz);
    stages[aboveLowMidHighPass].design (Mode::highPass, rate, midCrossoverHz);
    stages[highMidLowPass].design (Mode::lowPass, rate, highCrossoverHz);
    stages[trebleHighPass].design (Mode::highPass, rate, highCrossoverHz);
}

void MultibandSplitter::clear() noexcept
{
    for (auto& s : stages)
        s.clear();
}

void MultibandSplitter::splitFrame (const SimdFloat4& x, SimdFloat4* bands) noexcept
{
    // Bass branches off at the first crossover, so two all-passes give it the phase that the other
    // bands pick up at the mid and high crossovers.
    bands[bass] = stages[bassAllPassHigh].process (stages[bassAllPassMid].process (stages[bassLowPass].process (x)));

    const SimdFloat4 aboveBass = stages[aboveBassHighPass].process (x);
    // Both intermediate signals feed two later stages. They are computed once and kept, because
    // each stage holds filter state and must advance exactly once per frame.
    const SimdFloat4 aboveLowMid = stages[aboveLowMidHighPass].process (aboveBass);

    bands[treble] = stages[trebleHighPass].process (aboveLowMid);
    bands[lowMid] = stages[lowMidAllPassHigh].process (stages[lowMidLowPass].process (aboveBass));
    // High mid and treble need no correction, as together they already form the all-pass at the
    // high crossover. Adding low mid completes the one at the mid crossover, and adding bass the
    // one at the low crossover.
    bands[highMid] = stages[highMidLowPass].process (aboveLowMid);
}

void MultibandSplitter::bandsOfChannels (const SimdFloat4* bands, SimdFloat4& channel0, SimdFloat4& channel1) noexcept
{
    // the two upper rows of a 4x4 transpose: {b0[0], b1[0], b2[0], b3[0]} and {b0[1], b1[1], b2[1], b3[1]}
    const __m128 t0 = _mm_unpacklo_ps (bands[bass].v, bands[lowMid].v);      // b0[0] b1[0] b0[1] b1[1]
    const __m128 t1 = _mm_unpacklo_ps (bands[highMid].v, bands[treble].v);   // b2[0] b3[0] b2[1] b3[1]
    channel0 = _mm_movelh_ps (t0, t1);
    // _mm_movehl_ps puts the upper half of its second operand first, hence the swapped arguments:
    // t0 has to supply bands 0 and 1.
    channel1 = _mm_movehl_ps (t1, t0);
}

SimdFloat4 MultibandSplitter::sumBandsOfChannels (const SimdFloat4& channel0, const SimdFloat4& channel1) noexcept
{
    const __m128 t0 = _mm_unpacklo_ps (channel0.v, channel1.v);  // a0 b0 a1 b1
    const __m128 t1 = _mm_unpackhi_ps (channel0.v, channel1.v);  // a2 b2 a3 b3
    const __m128 s = _mm_add_ps (t0, t1);                        // a0+a2 b0+b2 a1+a3 b1+b3
    const __m128 r = _mm_add_ps (s, _mm_movehl_ps (s, s));       // sum a, sum b, ..
    // Lanes 2 and 3 of r hold leftovers and are zeroed: for channel0 = {1, 2, 3, 4}, lane 0 is 4 +
    // 6 = 10 but lane 2 is 6 + 6 = 12.
    return _mm_movelh_ps (r, _mm_setzero_ps());
}
