/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The 4-lane biquad filter (transposed direct form II) and its designers.
*/

#pragma once

#include "SimdKernels.h"

//==============================================================================
/** Five coefficient vectors, already divided by a0:
    y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
    Every designer takes four-lane arguments, so one call designs four filters.
*/
struct SimdBiquadCoefficients
{
    // The designers fill these by position in brace lists, so changing the order would silently
    // swap coefficients.
    SimdFloat4 b0, b1, b2, a1, a2;

    // Each lane of a0 must be nonzero, since all five results are divided by it.
    static SimdBiquadCoefficients fromUnnormalised (const SimdFloat4& b0, const SimdFloat4& b1, const SimdFloat4& b2,
                                                    const SimdFloat4& a0, const SimdFloat4& a1, const SimdFloat4& a2) noexcept
    {
        return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
    }

    static SimdBiquadCoefficients makeLowPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency, const SimdFloat4& q) noexcept
    {
        // The tangent maps the analogue cutoff onto the digital one. Frequency must lie strictly
        // between 0 and half the sample rate; at 0 the tangent is 0 and n becomes infinite.
        const SimdFloat4 n = 1.0f / simdTan (simdPi * frequency / sampleRate);
        const SimdFloat4 k = n / q;
        return lowPassFrom (n, k);
    }

    static SimdBiquadCoefficients makeHighPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency, const SimdFloat4& q) noexcept
    {
        // Unlike the low-pass, n is the tangent itself and not its reciprocal, which is the form
        // highPassFrom expects.
        const SimdFloat4 n = simdTan (simdPi * frequency / sampleRate);
        const SimdFloat4 k = n / q;
        return highPassFrom (n, k);
    }

    static SimdBiquadCoefficients makeBandPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency, const SimdFloat4& q) noexcept
    {
        const SimdFloat4 n = 1.0f / simdTan (simdPi * frequency / sampleRate);
        const SimdFloat4 k = n / q;
        const SimdFloat4 n2 = n * n;
        const SimdFloat4 c = 1.0f / (1.0f + k + n2);
        // The outer terms cancel at DC and at Nyquist, so both are blocked, while the gain at the
        // centre frequency is 1 whatever q is.
        return { c * k, SimdFloat4(), -(c * k), 2.0f * c * (1.0f - n2), c * (1.0f - k + n2) };
    }

    static SimdBiquadCoefficients makeButterworthLowPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency) noexcept
    {
        const SimdFloat4 n = 1.0f / simdTan (simdPi * frequency / sampleRate);
        // Multiplying by the square root of 2 equals dividing by a q of 0.7071, the Butterworth
        // value.
        return lowPassFrom (n, sqrtTwo() * n);
    }

    static SimdBiquadCoefficients makeButterworthHighPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency) noexcept
    {
        const SimdFloat4 n = simdTan (simdPi * frequency / sampleRate);
        return highPassFrom (n, sqrtTwo() * n);
    }

    static SimdBiquadCoefficients makePeak (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                            const SimdFloat4& q, const SimdFloat4& gain) noexcept
    {
        SimdFloat4 s, c;
        simdSinCos (twoPi() * frequency / sampleRate, s, c);
        // The gain is linear and must be above 0, because alpha is divided by its root below.
        // Boosting the numerator by A and shrinking the denominator by A gives A * A, the full
        // gain, at the centre.
        const SimdFloat4 A = simdSqrt (gain);
        const SimdFloat4 alpha = 0.5f * s / q;
        const SimdFloat4 g = 1.0f / (1.0f + alpha / A);
        const SimdFloat4 minus2cg = -2.0f * c * g;
        // The b1 and a1 terms are the same value. With a gain of 1 the other pairs match too, and
        // the filter passes its input through.
        return { (1.0f + alpha * A) * g, minus2cg, (1.0f - alpha * A) * g, minus2cg, (1.0f - alpha / A) * g };
    }

    static SimdBiquadCoefficients makeLowShelf (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                                const SimdFloat4& q, const SimdFloat4& gain) noexcept
    {
        // The names bind by position to the fields of ShelfTerms.
        const auto [A, c, beta, ap1, am1] = shelfTerms (sampleRate, frequency, q, gain);
        const SimdFloat4 h = 1.0f / (ap1 + am1 * c + beta);
        // At DC the numerator sums to A * A times the denominator, so lows get the full linear
        // gain; at Nyquist the ratio is 1.
        return { A * (ap1 - am1 * c + beta) * h,
                 2.0f * A * (am1 - ap1 * c) * h,
                 A * (ap1 - am1 * c - beta) * h,
                 -2.0f * (am1 + ap1 * c) * h,
                 (ap1 + am1 * c - beta) * h };
    }

    static SimdBiquadCoefficients makeHighShelf (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                                 const SimdFloat4& q, const SimdFloat4& gain) noexcept
    {
        const auto [A, c, beta, ap1, am1] = shelfTerms (sampleRate, frequency, q, gain);
        const SimdFloat4 h = 1.0f / (ap1 - am1 * c + beta);
        // This is the low shelf with the sign of each cosine term turned round, along with b1 and
        // a1, so the full gain lands at Nyquist and DC stays at 1.
        return { A * (ap1 + am1 * c + beta) * h,
                 -2.0f * A * (am1 + ap1 * c) * h,
                 A * (ap1 + am1 * c - beta) * h,
                 2.0f * (am1 - ap1 * c) * h,
                 (ap1 - am1 * c - beta) * h };
    }

    /** Lane 0 low shelf, lane 1 high shelf, lane 2 high-pass (or an identity
        shelf with unityLane2), lane 3 low-pass (or an identity shelf with unityLane3).
    */
    static SimdBiquadCoefficients makeFourBandSet (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                                   const SimdFloat4& q, const SimdFloat4& gain,
                                                   bool unityLane2, bool unityLane3) noexcept
    {
        const auto set0 = makeLowShelf (sampleRate, frequency, q, gain);
        const auto set1 = makeHighShelf (sampleRate, frequency, q, gain);
        // A gain of 1 makes A - 1 zero, so numerator and denominator match and the lane passes its
        // signal. The fixed q keeps the caller's q for that lane out of the design.
        const auto set2 = unityLane2 ? makeHighShelf (sampleRate, frequency, SimdFloat4 (1.0f), SimdFloat4 (1.0f))
                                     : makeHighPass (sampleRate, frequency, q);
        const auto set3 = unityLane3 ? makeLowShelf (sampleRate, frequency, SimdFloat4 (1.0f), SimdFloat4 (1.0f))
                                     : makeLowPass (sampleRate, frequency, q);

        auto pick = [] (const SimdFloat4& l0, const SimdFloat4& l1, const SimdFloat4& l2, const SimdFloat4& l3)
        {
            // Each design computes all four lanes but only its own lane is kept, so values that
            // suit another filter type do no harm in the discarded ones.
            return SimdFloat4 (l0.lane0(), l1.lane1(), l2.lane2(), l3.lane3());
        };

        return { pick (set0.b0, set1.b0, set2.b0, set3.b0),
                 pick (set0.b1, set1.b1, set2.b1, set3.b1),
                 pick (set0.b2, set1.b2, set2.b2, set3.b2),
                 pick (set0.a1, set1.a1, set2.a1, set3.a1),
                 pick (set0.a2, set1.a2, set2.a2, set3.a2) };
    }

private:
    static SimdFloat4 twoPi() noexcept { return SimdFloat4 (6.28318548f); }

    /** The float nearest the square root of 2 (what sqrtf (2) gives). */
    static SimdFloat4 sqrtTwo() noexcept { return SimdFloat4 (1.41421354f); }

    struct ShelfTerms
    {
        // All five share one type, so reordering them would compile and still break the shelves'
        // structured bindings.
        SimdFloat4 A, c, beta, ap1, am1;
    };

    /** What both shelves share: A = sqrt (gain), cos w, the slope term and A +- 1. */
    static ShelfTerms shelfTerms (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                  const SimdFloat4& q, const SimdFloat4& gain) noexcept
    {
        SimdFloat4 s, c;
        simdSinCos (twoPi() * frequency / sampleRate, s, c);
        const SimdFloat4 A = simdSqrt (gain);
        return { A, c, s * simdSqrt (A) / q, A + 1.0f, A - 1.0f };
    }

    static SimdBiquadCoefficients lowPassFrom (const SimdFloat4& n, const SimdFloat4& k) noexcept
    {
        const SimdFloat4 n2 = n * n;
        const SimdFloat4 d = 1.0f / (1.0f + k + n2);
        // At a quarter of the sample rate n is 1; with k = 1.4142, d is 0.2929, giving b = 0.2929,
        // 0.5858, 0.2929, a1 = 0 and a2 = 0.1716. Both sides then sum to 1.1716, so DC gain is 1.
        return { d, 2.0f * d, d, 2.0f * d * (1.0f - n2), d * (1.0f - k + n2) };
    }

    static SimdBiquadCoefficients highPassFrom (const SimdFloat4& n, const SimdFloat4& k) noexcept
    {
        const SimdFloat4 n2 = n * n;
        const SimdFloat4 d = 1.0f / (1.0f + k + n2);
        // The b terms sum to 0, which blocks DC. The sign of a1 is opposite to the low-pass
        // because n is the reciprocal here.
        return { d, -2.0f * d, d, 2.0f * d * (n2 - 1.0f), d * (1.0f - k + n2) };
    }
};

/** Four independent transposed-direct-form-II biquads, one per lane. */
struct SimdBiquad
{
    // All coefficients start at zero, so the output is silence until setCoefficients is called.
    SimdBiquadCoefficients coefficients {};
    SimdFloat4 s1, s2;
    // Set by the first setCoefficients and left alone by reset; processSample does not consult it.
    bool ready = false;

    SimdFloat4 processSample (const SimdFloat4& x) noexcept
    {
        const SimdFloat4 y = coefficients.b0 * x + s1;
        // The order matters: y uses the old s1, and s1 must take the old s2 before the next line
        // replaces it. A NaN in y enters s1 and keeps returning until reset.
        s1 = coefficients.b1 * x - coefficients.a1 * y + s2;
        s2 = coefficients.b2 * x - coefficients.a2 * y;
        return y;
    }

    // Clears only the signal history; the coefficients and ready stay.
    void reset() noexcept
    {
        s1 = SimdFloat4();
        s2 = SimdFloat4();
    }

    void setCoefficients (const SimdBiquadCoefficients& c) noexcept
    {
        // The state is kept, so a running filter can be redesigned between samples without
        // dropping its history.
        coefficients = c;
        ready = true;
    }
};
