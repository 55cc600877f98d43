/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    The transcendental kernels on four lanes: exp, log, sin, cos, tan, pow.

    They are the branch-free SSE forms of the Cephes single-precision routines
    (expf, logf, sinf, cosf); their constants are kept exactly so that results
    are reproducible.
*/

#pragma once

#include "SimdFloat4.h"

//==============================================================================
// Transcendental kernels.
namespace SimdMathDetail
{
    inline __m128 ps (float x) noexcept { return _mm_set1_ps (x); }
    inline __m128i pi (int x) noexcept { return _mm_set1_epi32 (x); }

    constexpr float expHi = 88.3762626647949f;
    constexpr float expLo = -88.3762626647949f;

    // Shared Cephes sine/cosine argument reduction and the two polynomials.
    inline void reduceAndEvaluate (__m128 absX, __m128i& j, __m128& sinPoly, __m128& cosPoly) noexcept
    {
        __m128 y = _mm_mul_ps (absX, ps (1.27323954473516f));
        j = _mm_cvttps_epi32 (y);
        j = _mm_add_epi32 (j, pi (1));
        j = _mm_and_si128 (j, pi (~1));
        y = _mm_cvtepi32_ps (j);

        __m128 x = absX;
        x = _mm_add_ps (x, _mm_mul_ps (y, ps (-0.78515625f)));
        x = _mm_add_ps (x, _mm_mul_ps (y, ps (-2.4187564849853515625e-4f)));
        x = _mm_add_ps (x, _mm_mul_ps (y, ps (-3.77489497744594108e-8f)));

        const __m128 z = _mm_mul_ps (x, x);

        __m128 c = ps (2.443315711809948e-5f);
        c = _mm_add_ps (_mm_mul_ps (c, z), ps (-1.388731625493765e-3f));
        c = _mm_add_ps (_mm_mul_ps (c, z), ps (4.166664568298827e-2f));
        c = _mm_mul_ps (c, z);
        c = _mm_mul_ps (c, z);
        c = _mm_sub_ps (c, _mm_mul_ps (z, ps (0.5f)));
        c = _mm_add_ps (c, ps (1.0f));

        __m128 s = ps (-1.9515295891e-4f);
        s = _mm_add_ps (_mm_mul_ps (s, z), ps (8.3321608736e-3f));
        s = _mm_add_ps (_mm_mul_ps (s, z), ps (-1.6666654611e-1f));
        s = _mm_mul_ps (s, z);
        s = _mm_mul_ps (s, x);
        s = _mm_add_ps (s, x);

        sinPoly = s;
        cosPoly = c;
    }

    inline __m128 signMask() noexcept { return _mm_castsi128_ps (pi ((int) 0x80000000u)); }
} // namespace SimdMathDetail

/** e^x, with x clamped to +-88.37626 (a NaN lane gives the upper bound). */
inline SimdFloat4 simdExp (const SimdFloat4& in) noexcept
{
    using namespace SimdMathDetail;
    __m128 x = _mm_min_ps (in.v, ps (expHi));
    x = _mm_max_ps (x, ps (expLo));

    __m128 fx = _mm_add_ps (_mm_mul_ps (x, ps (1.44269504088896341f)), ps (0.5f));
    __m128 tmp = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx));
    const __m128 mask = _mm_and_ps (_mm_cmpgt_ps (tmp, fx), ps (1.0f));
    fx = _mm_sub_ps (tmp, mask);

    x = _mm_sub_ps (x, _mm_mul_ps (fx, ps (0.693359375f)));
    x = _mm_sub_ps (x, _mm_mul_ps (fx, ps (-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps (x, x);
    __m128 y = ps (1.9875691500e-4f);
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (1.3981999507e-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (8.3334519073e-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (4.1665795894e-2f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (1.6666665459e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (5.0000001201e-1f));
    y = _mm_mul_ps (y, z);
    y = _mm_add_ps (y, x);
    y = _mm_add_ps (y, ps (1.0f));

    __m128i e = _mm_cvttps_epi32 (fx);
    e = _mm_add_epi32 (e, pi (0x7f));
    e = _mm_slli_epi32 (e, 23);
    return _mm_mul_ps (y, _mm_castsi128_ps (e));
}

/** Natural logarithm; lanes <= 0 give NaN. */
inline SimdFloat4 simdLog (const SimdFloat4& in) noexcept
{
    using namespace SimdMathDetail;
    const __m128 one = ps (1.0f);
    const __m128 invalid = _mm_cmple_ps (in.v, _mm_setzero_ps());

    __m128 x = _mm_max_ps (in.v, _mm_castsi128_ps (pi (0x00800000))); // smallest normal float
    __m128i emm0 = _mm_srli_epi32 (_mm_castps_si128 (x), 23);
    x = _mm_and_ps (x, _mm_castsi128_ps (pi (~0x7f800000)));
    x = _mm_or_ps (x, ps (0.5f));
    emm0 = _mm_sub_epi32 (emm0, pi (0x7f));
    __m128 e = _mm_add_ps (_mm_cvtepi32_ps (emm0), one);

    const __m128 mask = _mm_cmplt_ps (x, ps (0.707106781186547524f));
    const __m128 tmp = _mm_and_ps (x, mask);
    x = _mm_sub_ps (x, one);
    e = _mm_sub_ps (e, _mm_and_ps (one, mask));
    x = _mm_add_ps (x, tmp);

    const __m128 z = _mm_mul_ps (x, x);
    __m128 y = ps (7.0376836292e-2f);
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (-1.1514610310e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (1.1676998740e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (-1.2420140846e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (1.4249322787e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (-1.6668057665e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (2.0000714765e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (-2.4999993993e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (3.3333331174e-1f));
    y = _mm_mul_ps (y, x);
    y = _mm_mul_ps (y, z);

    y = _mm_add_ps (y, _mm_mul_ps (e, ps (-2.12194440e-4f)));
    y = _mm_sub_ps (y, _mm_mul_ps (z, ps (0.5f)));
    x = _mm_add_ps (x, y);
    x = _mm_add_ps (x, _mm_mul_ps (e, ps (0.693359375f)));
    return _mm_or_ps (x, invalid);
}

/** ln 10 as the log kernel computes it, so that simdLog10 (10) is exactly 1. */
inline const SimdFloat4 simdLn10 = simdLog (SimdFloat4 (10.0f));

inline SimdFloat4 simdLog10 (const SimdFloat4& x) noexcept { return simdLog (x) / simdLn10; }

namespace SimdMathDetail
{
    /** Picks the sine from the reduced polynomials by the octant j and applies the input's sign. */
    inline __m128 sineFromReduced (__m128 inputSign, __m128i j, __m128 s, __m128 c) noexcept
    {
        const __m128 swapSign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (j, pi (4)), 29));
        const __m128 polyMask = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (j, pi (2)), _mm_setzero_si128()));
        const __m128 y = _mm_add_ps (_mm_and_ps (polyMask, s), _mm_andnot_ps (polyMask, c));
        return _mm_xor_ps (y, _mm_xor_ps (inputSign, swapSign));
    }

    /** Picks the cosine from the reduced polynomials by the octant j (cosine is even: no input sign). */
    inline __m128 cosineFromReduced (__m128i j, __m128 s, __m128 c) noexcept
    {
        j = _mm_sub_epi32 (j, pi (2));
        const __m128 signBit = _mm_castsi128_ps (_mm_slli_epi32 (_mm_andnot_si128 (j, pi (4)), 29));
        const __m128 polyMask = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (j, pi (2)), _mm_setzero_si128()));
        const __m128 y = _mm_add_ps (_mm_and_ps (polyMask, s), _mm_andnot_ps (polyMask, c));
        return _mm_xor_ps (y, signBit);
    }
} // namespace SimdMathDetail

inline SimdFloat4 simdSin (const SimdFloat4& in) noexcept
{
    using namespace SimdMathDetail;
    __m128i j;
    __m128 s, c;
    reduceAndEvaluate (_mm_andnot_ps (signMask(), in.v), j, s, c);
    return sineFromReduced (_mm_and_ps (in.v, signMask()), j, s, c);
}

inline SimdFloat4 simdCos (const SimdFloat4& in) noexcept
{
    using namespace SimdMathDetail;
    __m128i j;
    __m128 s, c;
    reduceAndEvaluate (_mm_andnot_ps (signMask(), in.v), j, s, c);
    return cosineFromReduced (j, s, c);
}

/** Sine and cosine from one argument reduction. */
inline void simdSinCos (const SimdFloat4& in, SimdFloat4& sinOut, SimdFloat4& cosOut) noexcept
{
    using namespace SimdMathDetail;
    __m128i j;
    __m128 s, c;
    reduceAndEvaluate (_mm_andnot_ps (signMask(), in.v), j, s, c);
    sinOut = sineFromReduced (_mm_and_ps (in.v, signMask()), j, s, c);
    cosOut = cosineFromReduced (j, s, c);
}

inline SimdFloat4 simdTan (const SimdFloat4& x) noexcept
{
    SimdFloat4 s, c;
    simdSinCos (x, s, c);
    return s / c;
}

/** x^y = e^(y ln x), meant for x > 0 (x <= 0 gives e^88.37626). */
inline SimdFloat4 simdPow (const SimdFloat4& x, const SimdFloat4& y) noexcept
{
    using namespace SimdMathDetail;
    __m128 p = _mm_mul_ps (y.v, simdLog (x).v);
    p = _mm_min_ps (p, ps (expHi));
    p = _mm_max_ps (p, ps (expLo));
    return simdExp (p);
}
