/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Pitch shifter: output frequency of a 1 kHz sine, the delayed and scaled
    signal at ratio 1, Range, Gain and robustness.
*/

#include "UnitParameterChecks.h"

#include <fx/FXCatalog.h>
#include <fx/FXUPitchShift.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    // The caller owns the returned unit. The defaults leave Gain at 0 dB (0.5) and Range at its
    // full +-100 % (1.0), so a test that passes only a pitch gets the whole octave each way.
    std::unique_ptr<FXUnit> makePitcher (float rate, float pitch, float gain = 0.5f, float range = 1.0f)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (fxPitcher));
        unit->initialise();
        unit->setSampleRate (rate);
        unit->setParameter (FXUPitchShift::pitchIndex, pitch);
        unit->setParameter (FXUPitchShift::gainIndex, gain);
        unit->setParameter (FXUPitchShift::rangeIndex, range);
        unit->snapParameters();
        unit->reset(); // ends the ramps
        return unit;
    }

    /** Power of x at f Hz (Goertzel). */
    double powerAt (const std::vector<double>& x, double f, double rate)
    {
        // f need not fall on a whole number of cycles in x, which lets the caller step in
        // fractions of a hertz.
        const double c = 2.0 * std::cos (twoPi * f / rate);
        double s1 = 0.0, s2 = 0.0;

        for (double v : x)
        {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }

        // The power comes straight from the last two states, without a complex value. It isn't
        // divided by the length, so results compare only between frequencies of the same x.
        return s1 * s1 + s2 * s2 - c * s1 * s2;
    }

    /** The strongest frequency of x between lo and hi Hz, to 0.05 Hz, through a Hann window. */
    double dominantFrequency (const std::vector<float>& x, double lo, double hi, double rate)
    {
        std::vector<double> windowed (x.size());

        // Fading both ends to zero keeps a tone that doesn't complete whole cycles from leaking
        // across the search range.
        for (size_t n = 0; n < x.size(); ++n)
            windowed[n] = (0.5 - 0.5 * std::cos (twoPi * (double) n / (double) x.size())) * x[n];

        // The start value below zero lets the first candidate win even on silence, where the
        // function then returns lo.
        double best = lo, bestPower = -1.0;

        // One second of signal under a Hann window gives a peak about 4 Hz wide, so steps of 1 Hz
        // can't jump over it. A much longer x would need finer steps.
        for (double f = lo; f <= hi; f += 1.0)
            if (const double p = powerAt (windowed, f, rate); p > bestPower)
                best = f, bestPower = p;

        // The fine loop changes best as it goes, so its bounds need this fixed copy.
        const double centre = best;

        for (double f = centre - 1.0; f <= centre + 1.0; f += 0.05)
            if (const double p = powerAt (windowed, f, rate); p > bestPower)
                best = f, bestPower = p;

        return best;
    }
}

TEST (FXUPitchShift, ShiftsA1kHzSineByItsRatio)
{
    // The ratio is 1.5 p^log2(3) + 0.5: p = 0 gives 0.5, p = 0.5 gives 1.5 / 3 + 0.5 = 1, and p =
    // 1 gives 2. With Range 0, p stays within 0.475 to 0.525, so 1 kHz moves only to about 961 or
    // 1040 Hz.
    struct Row { float pitch, range; double ratio; };
    const Row rows[] = {
        { 0.0f, 1.0f, 0.5 },    // an octave down
        { 0.5f, 1.0f, 1.0 },
        { 1.0f, 1.0f, 2.0 },    // an octave up
        { 1.0f, 0.0f, 1.5 * std::pow (0.525, std::log2 (3.0)) + 0.5 }, // Range 0: p stops at 0.525
        { 0.0f, 0.0f, 1.5 * std::pow (0.475, std::log2 (3.0)) + 0.5 },
    };

    for (float rate : { 44100.0f, 48000.0f })
        for (const auto& row : rows)
        {
            auto unit = makePitcher (rate, row.pitch, 0.5f, row.range);
            std::vector<float> out;
            // The first 0.2 s, ten grains of 20 ms, are dropped so that the empty grain and the
            // high-pass's start don't colour the measurement. The full second after it sets the
            // frequency resolution.
            const int settle = (int) (0.2f * rate);

            for (int n = 0; n < settle + (int) rate; ++n)
            {
                const float x = 0.5f * (float) std::sin (twoPi * 1000.0 * (double) n / rate);
                SimdFloat4 frame (x, x, 0.0f, 0.0f);
                unit->process (&frame, 1);

                if (n >= settle)
                    out.push_back (frame.lane0());
            }

            const double expected = 1000.0 * row.ratio;
            // For the Range 0 rows the +-5 % search still includes 1000 Hz, so an unshifted tone
            // would be found there and fail the 0.2 % check.
            const double measured = dominantFrequency (out, 0.95 * expected, 1.05 * expected, rate);
            EXPECT_NEAR (measured / expected, 1.0, 0.002) << measured << " Hz at rate " << rate << " pitch " << row.pitch << " range " << row.range;
        }
}

TEST (FXUPitchShift, RatioOneDelaysTheHighPassedInputByHalfAGrain)
{
    // Right after reset at ratio 1, tap 0 sits on the write position (window 0)
    // and tap 1 half a grain behind (window 1): the output is the high-passed
    // input delayed by N / 2, times 0.5 * 2.2387211 and the Gain.
    struct Row { float rate; int grain; float gain; double gainDb; };
    // A grain is 20 ms: 44100 x 0.02 = 882 frames, 48000 x 0.02 = 960. Gain runs linearly in dB,
    // from -10 at 0 to +10 at 1.
    const Row rows[] = {
        { 44100.0f, 882, 0.5f, 0.0 },
        { 48000.0f, 960, 0.5f, 0.0 },
        { 44100.0f, 882, 0.0f, -10.0 },
        { 44100.0f, 882, 1.0f, 10.0 },
    };

    for (const auto& row : rows)
    {
        auto unit = makePitcher (row.rate, 0.5f, row.gain);
        EXPECT_EQ (static_cast<FXUPitchShift*> (unit.get())->getGrainLength(), row.grain);

        // The reference uses the same filter class and 45 Hz corner, so the comparison leaves only
        // delay and level to differ.
        SimdBiquad highPass;
        highPass.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (SimdFloat4 (row.rate), SimdFloat4 (45.0f)));
        std::vector<float> filtered;
        // 0.5 averages the two taps and 2.2387211 is +7 dB. At Gain 0 this gives 1.11936 x 0.31623
        // = 0.354.
        const double scale = 0.5 * 2.2387211 * std::pow (10.0, row.gainDb / 20.0);

        for (int n = 0; n < 3 * row.grain; ++n)
        {
            // The single-frame impulses reveal a delay that is off by even one frame, which the
            // slow sine alone would barely show.
            const float x = (n % 97 == 0) ? 1.0f : 0.3f * std::sin (0.01f * (float) n);
            filtered.push_back (highPass.processSample (SimdFloat4 (x)).lane0());

            // The right channel carries the inverted signal, so swapped or mixed channels fail.
            SimdFloat4 frame (x, -x, 0.0f, 0.0f);
            unit->process (&frame, 1);

            // Until half a grain has passed the tap reads empty slots: at grain 882, frame 440
            // still expects 0 and frame 441 expects filtered[0].
            const int source = n - row.grain / 2;
            const double expected = source >= 0 ? scale * filtered[(size_t) source] : 0.0;
            ASSERT_NEAR (frame.lane0(), expected, 1.0e-5) << "rate " << row.rate << " frame " << n;
            ASSERT_NEAR (frame.lane1(), -expected, 1.0e-5) << "rate " << row.rate << " frame " << n;
            ASSERT_EQ (frame.lane2(), 0.0f);
            ASSERT_EQ (frame.lane3(), 0.0f);
        }
    }
}

namespace
{
    /** The pitch shifter of one channel from its formulas, with the window as
        a function: sin (pi d / N) of a tap's distance d behind the write position
        (or, to show the test can tell, some other shape). */
    struct PitchModel
    {
        // ring and used take their sizes from grain, so grain must stay declared before them.
        PitchModel (float rate, float ratioValue, double (*windowShape) (int, int))
            : grain ((int) ((double) rate * 0.02)), ratio (ratioValue), shape (windowShape), ring ((size_t) grain + 11, 0.0), used ((size_t) grain, false)
        {
            highPass.setCoefficients (SimdBiquadCoefficients::makeButterworthHighPass (SimdFloat4 (rate), SimdFloat4 (45.0f)));
        }

        double process (float x)
        {
            double sum = 0.0;

            for (int k = 0; k < 2; ++k)
            {
                // The taps run half a grain apart. readPosition stays below grain, so one
                // subtraction is enough to wrap.
                float l = (float) ((k * grain) / 2) + readPosition;
                if (l >= (float) grain)
                    l -= (float) grain;

                const int i = (int) l;
                const int j = i + 1 >= grain ? 0 : i + 1;
                const double f = (double) (l - (float) i);
                // The double modulo brings a negative difference back into 0 to grain - 1: slot 10
                // with the write index at 20 and grain 882 gives 872. The window shapes below are
                // symmetric, so the direction of counting doesn't change the weight.
                const int distance = ((i - writeIndex) % grain + grain) % grain;
                used[(size_t) distance] = true;
                sum += (ring[(size_t) i] + f * (ring[(size_t) j] - ring[(size_t) i])) * shape (distance, grain);
            }

            // A single wrap suffices because the ratio is at most 2, far below a grain.
            readPosition += ratio;
            if (readPosition >= (float) grain)
                readPosition -= (float) grain;

            // Writing follows reading, so a tap on the write index meets the sample from a full
            // grain ago. At ratio 1 and grain 882, tap 1 reads slot n + 441, written 441 frames
            // earlier.
            ring[(size_t) writeIndex] = highPass.processSample (SimdFloat4 (x)).lane0();

            if (++writeIndex >= grain)
                writeIndex = 0;

            return sum / 2.0 * std::pow (10.0, 7.0 / 20.0); // the fixed +7 dB, Gain at 0 dB
        }

        int grain;
        float ratio;
        double (*shape) (int, int);
        std::vector<double> ring;
        std::vector<bool> used;
        SimdBiquad highPass;
        float readPosition = 0.0f;
        int writeIndex = 0;
    };

    // Each of the three shapes is 0 at d = 0 and 1 at half a grain, so only the slopes tell them
    // apart: at a quarter grain the half-sine gives 0.707, the other two 0.5.
    double halfSine (int d, int n) { return std::sin (3.14159265358979323846 * (double) d / (double) n); }
    double hann (int d, int n) { return halfSine (d, n) * halfSine (d, n); }
    double triangle (int d, int n) { return 1.0 - std::abs (2.0 * (double) d / (double) n - 1.0); }

    /** Largest difference between the unit's left output and the model over eight grains of a three-tone signal. */
    double worstAgainstModel (float rate, float pitch, double (*shape) (int, int), bool* everyDistanceRead = nullptr)
    {
        auto unit = makePitcher (rate, pitch);
        // The ratio comes from the unit's own function, so this comparison checks window and
        // reading, not the pitch law. The range of 1 must match makePitcher's default.
        PitchModel model (rate, FXUPitchShift::ratioFor (pitch, 1.0f), shape);
        double worst = 0.0;

        // At ratio 0.5 a tap slips half a frame per frame against the write position, so eight
        // grains sweep it through the whole grain four times.
        for (int n = 0; n < 8 * model.grain; ++n)
        {
            const double t = (double) n / (double) rate;
            const float x = (float) (0.4 * std::sin (twoPi * 310.0 * t) + 0.3 * std::sin (twoPi * 1234.0 * t) + 0.2 * std::sin (twoPi * 5000.0 * t));
            SimdFloat4 frame (x, x, 0.0f, 0.0f);
            unit->process (&frame, 1);
            worst = std::max (worst, std::abs ((double) frame.lane0() - model.process (x)));
        }

        if (everyDistanceRead != nullptr)
            *everyDistanceRead = std::all_of (model.used.begin(), model.used.end(), [] (bool b) { return b; });

        return worst;
    }
}

TEST (FXUPitchShift, WindowFadesEachTapByItsDistanceOverTheWholeGrain)
{
    // Ratios from an octave down to an octave up sweep the taps through every
    // distance behind the write position; the output matches the half-sine
    // window there, and a Hann or a triangular window would miss by far.
    constexpr double tolerance = 2.0e-5;

    for (float rate : { 44100.0f, 48000.0f })
    {
        // Pitch 0.5 is left out: at ratio 1 the taps stay at distances 0 and half a grain, and the
        // sweep would never happen.
        for (float pitch : { 0.0f, 0.3f, 0.7f, 1.0f })
        {
            bool everyDistance = false;
            EXPECT_LT (worstAgainstModel (rate, pitch, halfSine, &everyDistance), tolerance) << rate << " Hz, pitch " << pitch;
            // Without this check, a match could rest on only a few points of the window.
            EXPECT_TRUE (everyDistance) << rate << " Hz, pitch " << pitch;
            EXPECT_GT (worstAgainstModel (rate, pitch, hann), 100.0 * tolerance) << rate << " Hz, pitch " << pitch;
            EXPECT_GT (worstAgainstModel (rate, pitch, triangle), 100.0 * tolerance) << rate << " Hz, pitch " << pitch;
        }
    }
}

TEST (FXUPitchShift, DisplayValuesFollowRange)
{
    FXUPitchShift unit;
    EXPECT_FLOAT_EQ (unit.toDisplayValue (FXUPitchShift::pitchIndex, 1.0f), 100.0f);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (FXUPitchShift::pitchIndex, 0.0f), -100.0f);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (FXUPitchShift::gainIndex, 0.0f), -10.0f);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (FXUPitchShift::gainIndex, 1.0f), 10.0f);
    EXPECT_FLOAT_EQ (unit.toDisplayValue (FXUPitchShift::rangeIndex, 0.0f), 5.0f);

    // The pitch display depends on the Range stored in the unit, so the same value 1.0 now reads 5
    // % instead of 100 %.
    unit.setParameter (FXUPitchShift::rangeIndex, 0.0f);
    EXPECT_NEAR (unit.toDisplayValue (FXUPitchShift::pitchIndex, 1.0f), 5.0f, 1.0e-5f);
    EXPECT_NEAR (unit.toDisplayValue (FXUPitchShift::pitchIndex, 0.0f), -5.0f, 1.0e-5f);
    // The middle of Pitch must remain at ratio 1 whatever the Range.
    EXPECT_FLOAT_EQ (FXUPitchShift::ratioFor (0.5f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ (FXUPitchShift::ratioFor (0.5f, 0.0f), 1.0f);
}

TEST (FXUPitchShift, ParameterTablesAreBoundsChecked)
{
    FXUPitchShift unit;
    const char* names[] = { "Pitch", "Gain", "Range" };
    const char* labels[] = { "%", "dB", "%" };
    const float defaults[] = { 0.5f, 0.5f, 1.0f };

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_STREQ (unit.getParameterName (i), names[i]);
        EXPECT_STREQ (unit.getParameterLabel (i), labels[i]);
        EXPECT_EQ (unit.getDefaultValue (i), defaults[i]);
        // The unit is neither initialised nor written to here, so construction alone must set the
        // defaults.
        EXPECT_EQ (unit.getParameter (i), defaults[i]);
    }

    for (int index : { -1, 3, 6, 77 })
    {
        expectNoParameterAt (unit, index);
        EXPECT_EQ (unit.toDisplayValue (index, 0.5f), 0.0f);
        unit.setParameter (index, 0.5f); // ignored
    }
}

TEST (FXUPitchShift, SilenceAndUntrustedValuesStaySafe)
{
    auto unit = makePitcher (44100.0f, 0.5f);

    // 2000 frames exceed two grains of 882, so the whole ring has been written and read before the
    // loop ends.
    for (int n = 0; n < 2000; ++n)
    {
        SimdFloat4 frame;
        unit->process (&frame, 1);
        ASSERT_EQ (frame.lane0(), 0.0f);
    }

    for (float v : { std::nanf (""), INFINITY, -INFINITY, 1.0e30f, -2.0f })
    {
        for (int i = 0; i < 3; ++i)
        {
            unit->setParameter (i, v);
            // Both comparisons are false for NaN, so a stored NaN fails as well.
            EXPECT_TRUE (unit->getParameter (i) >= 0.0f && unit->getParameter (i) <= 1.0f);
        }

        for (int n = 0; n < 1000; ++n)
        {
            SimdFloat4 frame ((n & 1) ? -1.0f : 1.0f, 0.5f, 0.0f, 0.0f);
            unit->process (&frame, 1);
            // Half-sine weights half a grain apart sum to at most 1.414, so full-scale input at
            // Gain 1 peaks near 1.119 x 1.414 x 3.162 = 5. The limit of 10 leaves room for filter
            // transients.
            ASSERT_TRUE (std::isfinite (frame.lane0()) && std::abs (frame.lane0()) < 10.0f) << n;
        }
    }

    // invalid rates keep the buffers the unit has
    unit->setSampleRate (std::nanf (""));
    unit->setSampleRate (-48000.0f);
    unit->setSampleRate (0.0f);
    // 882 is the grain of the 44.1 kHz set at the start.
    EXPECT_EQ (static_cast<FXUPitchShift*> (unit.get())->getGrainLength(), 882);

    SimdFloat4 untouched (0.25f, -0.5f, 0.0f, 0.0f);
    // A count of zero must leave the frame alone, even though the pointer is valid.
    unit->process (&untouched, 0);
    EXPECT_EQ (untouched.lane0(), 0.25f);
}
