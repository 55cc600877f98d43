/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    Measuring helpers for the tone-shaping unit tests: a unit prepared the way
    the processor prepares it, DC runs and sine-probe gains read off the audio.
*/

#pragma once

#include <fx/FXCatalog.h>

#include <cmath>
#include <complex>
#include <memory>

namespace ToneUnitsTest
{
    constexpr double sampleRate = 44100.0;
    constexpr double twoPi = 6.283185307179586;

    /** Created by the factory, initialised, given the rate, snapped and reset. */
    inline std::unique_ptr<FXUnit> makePreparedUnit (FXType type, float rate = (float) sampleRate)
    {
        std::unique_ptr<FXUnit> unit (createFXUnit (type));
        unit->initialise();
        unit->setSampleRate (rate);
        unit->snapParameters();
        unit->reset();
        return unit;
    }

    /** The shared saturator in double precision: 1 - e^(-k x) above zero,
        e^(k x) - 1 below, with k = drive + 1. */
    inline double referenceSaturate (double x, double drive)
    {
        const double k = drive + 1.0;
        return x > 0.0 ? 1.0 - std::exp (-k * x) : std::exp (k * x) - 1.0;
    }

    /** Sets parameters the way the block renderer does, then ends every ramp. */
    inline void setAndSnap (FXUnit& unit, std::initializer_list<std::pair<int, float>> values)
    {
        for (const auto& v : values)
            unit.setParameter (v.first, v.second);

        // one frame of silence lets units that take their targets per call see them
        SimdFloat4 frame;
        unit.process (&frame, 1);
        unit.snapParameters();
        unit.reset();
    }

    /** Runs a constant on lanes 0 and 1, one frame per call, and returns the last output. */
    inline SimdFloat4 runConstant (FXUnit& unit, float x, int frames)
    {
        SimdFloat4 out;

        for (int n = 0; n < frames; ++n)
        {
            out = SimdFloat4 (x, x, 0.0f, 0.0f);
            unit.process (&out, 1);
        }

        return out;
    }

    /** Gain in dB of lane 0 for a sine of the given frequency, from a single-bin
        DFT over a whole number of cycles after the unit has settled. */
    inline double measureGainDb (FXUnit& unit, double frequency, double amplitude = 0.01,
                                 double settleSeconds = 0.5, double rate = sampleRate)
    {
        const int settle = (int) (settleSeconds * rate);
        const double cycles = std::ceil (0.5 * frequency);                 // about half a second
        const int length = (int) std::lround (cycles * rate / frequency);
        const double w = twoPi * frequency / rate;

        std::complex<double> in, out;

        for (int n = 0; n < settle + length; ++n)
        {
            const float x = (float) (amplitude * std::sin (w * n));
            SimdFloat4 frame (x, x, 0.0f, 0.0f);
            unit.process (&frame, 1);

            if (n >= settle)
            {
                const std::complex<double> e (std::cos (w * n), -std::sin (w * n));
                in += (double) x * e;
                out += (double) frame.lane0() * e;
            }
        }

        return 20.0 * std::log10 (std::abs (out) / std::abs (in));
    }
}
