/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    SimdMath: the 4-lane single-precision value every piece of DSP works on,
    its lane operations, the transcendental kernels, decibel conversions,
    aligned frame arrays and the 4-lane biquad filter with its designers.

    One audio frame is one SimdFloat4: lane 0 left, lane 1 right, lanes 2 and 3
    carry zeros in the audio path (filter designers may use them as two more
    independent filters).

    The kernels are the branch-free SSE forms of the Cephes single-precision
    routines (expf, logf, sinf, cosf); their constants are kept exactly so that
    results are reproducible. The project builds with -ffp-contract=off, so no
    multiply-add is fused behind our back.
*/

#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <emmintrin.h>
#include <xmmintrin.h>

//==============================================================================
struct alignas (16) SimdFloat4
{
    // Public on purpose of use: the free functions below work on this register directly, and
    // comparison results travel through it as bit masks.
    __m128 v;

    // Zeroes all four lanes. SimdBiquad depends on this for its state, and makeBandPass uses it
    // for a b1 of zero.
    SimdFloat4() noexcept : v (_mm_setzero_ps()) {}
    // Implicit, so functions can return the result of an intrinsic as a SimdFloat4 without a cast.
    SimdFloat4 (__m128 x) noexcept : v (x) {}
    SimdFloat4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    // _mm_setr_ps takes its arguments in lane order, so a lands in lane 0. _mm_set_ps would
    // reverse them.
    SimdFloat4 (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}

    static SimdFloat4 zero() noexcept { return SimdFloat4(); }
    static SimdFloat4 one() noexcept { return SimdFloat4 (1.0f); }

    // Goes through memory because k is a run-time value and a shuffle needs a constant. The index
    // wraps: k = 5 reads lane 1 and k = -1 reads lane 3.
    float lane (int k) const noexcept
    {
        alignas (16) float f[4];
        _mm_store_ps (f, v);
        return f[k & 3];
    }

    float lane0() const noexcept { return _mm_cvtss_f32 (v); }
    float lane1() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))); }
    float lane2() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 2, 2))); }
    float lane3() const noexcept { return _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))); }

    // Rewrites the whole register with one lane replaced; k wraps as in lane().
    void setLane (int k, float x) noexcept
    {
        alignas (16) float f[4];
        _mm_store_ps (f, v);
        f[k & 3] = x;
        v = _mm_load_ps (f);
    }

    SimdFloat4& operator+= (const SimdFloat4& o) noexcept { v = _mm_add_ps (v, o.v); return *this; }
    SimdFloat4& operator-= (const SimdFloat4& o) noexcept { v = _mm_sub_ps (v, o.v); return *this; }
    SimdFloat4& operator*= (const SimdFloat4& o) noexcept { v = _mm_mul_ps (v, o.v); return *this; }
    SimdFloat4& operator/= (const SimdFloat4& o) noexcept { v = _mm_div_ps (v, o.v); return *this; }
};

// simdGatherLanes steps through frame arrays four floats at a time, so padding here would break
// its indexing.
static_assert (sizeof (SimdFloat4) == 16, "one frame is four floats");
static_assert (alignof (SimdFloat4) == 16, "frames live on 16-byte boundaries");

inline SimdFloat4 operator+ (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_add_ps (a.v, b.v); }
inline SimdFloat4 operator- (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_sub_ps (a.v, b.v); }
inline SimdFloat4 operator* (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_mul_ps (a.v, b.v); }
inline SimdFloat4 operator/ (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_div_ps (a.v, b.v); }
inline SimdFloat4 operator+ (const SimdFloat4& a, float b) noexcept { return _mm_add_ps (a.v, _mm_set1_ps (b)); }
inline SimdFloat4 operator- (const SimdFloat4& a, float b) noexcept { return _mm_sub_ps (a.v, _mm_set1_ps (b)); }
inline SimdFloat4 operator* (const SimdFloat4& a, float b) noexcept { return _mm_mul_ps (a.v, _mm_set1_ps (b)); }
inline SimdFloat4 operator/ (const SimdFloat4& a, float b) noexcept { return _mm_div_ps (a.v, _mm_set1_ps (b)); }
inline SimdFloat4 operator+ (float a, const SimdFloat4& b) noexcept { return _mm_add_ps (_mm_set1_ps (a), b.v); }
inline SimdFloat4 operator- (float a, const SimdFloat4& b) noexcept { return _mm_sub_ps (_mm_set1_ps (a), b.v); }
inline SimdFloat4 operator* (float a, const SimdFloat4& b) noexcept { return _mm_mul_ps (_mm_set1_ps (a), b.v); }
inline SimdFloat4 operator/ (float a, const SimdFloat4& b) noexcept { return _mm_div_ps (_mm_set1_ps (a), b.v); }
// Subtracts from zero instead of flipping the sign bit, so a +0 lane stays +0.
inline SimdFloat4 operator- (const SimdFloat4& a) noexcept { return _mm_sub_ps (_mm_setzero_ps(), a.v); }

//==============================================================================
// Header constants: the same value in all four lanes.
inline const SimdFloat4 simdZero { 0.0f };
inline const SimdFloat4 simdPointTwo { 0.2f };
inline const SimdFloat4 simdHalf { 0.5f };
inline const SimdFloat4 simdMinusOne { -1.0f };
inline const SimdFloat4 simdTwo { 2.0f };
inline const SimdFloat4 simdMinusTwo { -2.0f };
inline const SimdFloat4 simdTen { 10.0f };
inline const SimdFloat4 simdTwenty { 20.0f };
inline const SimdFloat4 simdPi { 3.14159274f };
inline const SimdFloat4 simdSqrtHalf { 0.70710677f };
inline const SimdFloat4 simdEpsilon { 0.000001f };

//==============================================================================
// Arithmetic and lane-wise helpers.
inline SimdFloat4 simdMultiplyAdd (const SimdFloat4& a, const SimdFloat4& b, const SimdFloat4& c) noexcept
{
    return _mm_add_ps (_mm_mul_ps (a.v, b.v), c.v);
}

inline SimdFloat4 simdSqrt (const SimdFloat4& a) noexcept { return _mm_sqrt_ps (a.v); }
// Operand order matters: if either lane is NaN, SSE returns the lane of b. The same holds for
// simdMax.
inline SimdFloat4 simdMin (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_min_ps (a.v, b.v); }
inline SimdFloat4 simdMax (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_max_ps (a.v, b.v); }

inline SimdFloat4 simdAbs (const SimdFloat4& a) noexcept
{
    // Clears just the sign bit, so -0 becomes +0 and the magnitude is untouched.
    const __m128 signMask = _mm_castsi128_ps (_mm_set1_epi32 ((int) 0x80000000u));
    return _mm_andnot_ps (signMask, a.v);
}

/** True when no lane is an infinity or NaN (x - x is 0 exactly for finite x). */
inline bool simdAllFinite (const SimdFloat4& a) noexcept
{
    // An infinity or NaN minus itself is NaN, which compares unequal to 0, so its mask bit is
    // clear. 0xf requires all four bits.
    return _mm_movemask_ps (_mm_cmpeq_ps (_mm_sub_ps (a.v, a.v), _mm_setzero_ps())) == 0xf;
}

/** Infinities and NaN become 0; finite lanes pass unchanged. */
inline SimdFloat4 simdZeroNonFinite (const SimdFloat4& a) noexcept
{
    // The comparison gives all ones or all zeros per lane, so the AND either keeps the lane's
    // exact bits or turns it into +0.
    return _mm_and_ps (a.v, _mm_cmpeq_ps (_mm_sub_ps (a.v, a.v), _mm_setzero_ps()));
}

/** Each lane converted to a 32-bit integer toward zero and back (-1.5 gives -1). */
inline SimdFloat4 simdTruncate (const SimdFloat4& a) noexcept
{
    // Valid while the lane fits a signed 32-bit integer. Outside that range the conversion yields
    // -2147483648, which is what 3e9 would give.
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v));
}

/** a - truncate (a / b) * b: the result takes the sign of a. */
inline SimdFloat4 simdFmod (const SimdFloat4& a, const SimdFloat4& b) noexcept
{
    // With a = -7.5 and b = 2 the quotient -3.75 truncates to -3, leaving -1.5. The quotient must
    // fit a 32-bit integer, as simdTruncate requires.
    return a - simdTruncate (a / b) * b;
}

/** Adds period once in lanes where x < 0. */
inline void simdWrapBelow (SimdFloat4& x, const SimdFloat4& period) noexcept
{
    // One addition covers x down to -period: with period 10, -3 becomes 7 but -13 becomes -3. A
    // tiny negative x can round up to exactly period.
    const __m128 below = _mm_cmplt_ps (x.v, _mm_setzero_ps());
    x.v = _mm_add_ps (x.v, _mm_and_ps (below, period.v));
}

/** Subtracts period once in lanes where x >= period. */
inline void simdWrapAbove (SimdFloat4& x, const SimdFloat4& period) noexcept
{
    // The comparison includes equality, so x == period becomes 0 and the range is half open.
    // Inputs of 2 * period or more stay too high after the single subtraction.
    const __m128 above = _mm_cmpge_ps (x.v, period.v);
    x.v = _mm_sub_ps (x.v, _mm_and_ps (above, period.v));
}

// Selects bit by bit, so each mask lane must be all ones or all zeros, as the SSE comparisons
// produce. A numeric 1.0f as mask would mix bits of both inputs.
inline SimdFloat4 simdBlend (const SimdFloat4& mask, const SimdFloat4& ifTrue, const SimdFloat4& ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask.v, ifTrue.v), _mm_andnot_ps (mask.v, ifFalse.v));
}

/** dst := other in lanes where a < b (and the variants for <=, >, >=). */
inline void simdSelectLess (SimdFloat4& dst, const SimdFloat4& a, const SimdFloat4& b, const SimdFloat4& other) noexcept
{
    // A NaN in a or b compares false, so that lane of dst is kept. The other three variants behave
    // the same way.
    dst = simdBlend (_mm_cmplt_ps (a.v, b.v), other, dst);
}

inline void simdSelectLessEqual (SimdFloat4& dst, const SimdFloat4& a, const SimdFloat4& b, const SimdFloat4& other) noexcept
{
    dst = simdBlend (_mm_cmple_ps (a.v, b.v), other, dst);
}

inline void simdSelectGreater (SimdFloat4& dst, const SimdFloat4& a, const SimdFloat4& b, const SimdFloat4& other) noexcept
{
    dst = simdBlend (_mm_cmpgt_ps (a.v, b.v), other, dst);
}

inline void simdSelectGreaterEqual (SimdFloat4& dst, const SimdFloat4& a, const SimdFloat4& b, const SimdFloat4& other) noexcept
{
    dst = simdBlend (_mm_cmpge_ps (a.v, b.v), other, dst);
}

//==============================================================================
// Lane rearrangement.
inline SimdFloat4 simdBroadcastLane (const SimdFloat4& a, int k) noexcept
{
    // The shuffle pattern must be a compile-time constant, hence one case per lane. Any k outside
    // 1 to 3 selects lane 0, whereas lane() wraps its index.
    switch (k)
    {
        case 1:  return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (1, 1, 1, 1));
        case 2:  return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (2, 2, 2, 2));
        case 3:  return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (3, 3, 3, 3));
        default: return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (0, 0, 0, 0));
    }
}

/** Lane 0 of a in all lanes, and lane 2 of a in all lanes. */
inline void simdSplitLanes (const SimdFloat4& a, SimdFloat4& lane0All, SimdFloat4& lane2All) noexcept
{
    // a must not be the same object as lane0All: it is read again after this store, and lane2All
    // would then receive lane 0.
    lane0All = simdBroadcastLane (a, 0);
    lane2All = simdBroadcastLane (a, 2);
}

/** {a1, a2, a3, a0} */
inline SimdFloat4 simdRotateLanes (const SimdFloat4& a) noexcept
{
    // _MM_SHUFFLE names source lanes from result lane 3 down to result lane 0, so the last
    // argument, 1, fills lane 0.
    return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (0, 3, 2, 1));
}

/** q becomes {q1, q2, q3, p0}: the pipeline shift of a 4-stage chain. */
inline void simdShiftIn (const SimdFloat4& p, SimdFloat4& q) noexcept
{
    // t = {q3, q3, p0, p0}, then {q1, q2} from q and {q3, p0} from t
    const __m128 t = _mm_shuffle_ps (q.v, p.v, _MM_SHUFFLE (0, 0, 3, 3));
    // With q = {1, 2, 3, 4} and p0 = 9 the result is {2, 3, 4, 9}. Lanes 1 to 3 of p have no
    // effect.
    q.v = _mm_shuffle_ps (q.v, t, _MM_SHUFFLE (2, 0, 2, 1));
}

/** {b1, a1, b3, a3} */
inline SimdFloat4 simdInterleaveOdd (const SimdFloat4& a, const SimdFloat4& b) noexcept
{
    const __m128 t = _mm_unpackhi_ps (b.v, a.v);                  // {b2, a2, b3, a3}
    const __m128 s = _mm_shuffle_ps (b.v, a.v, _MM_SHUFFLE (1, 1, 1, 1)); // {b1, b1, a1, a1}
    return _mm_shuffle_ps (s, t, _MM_SHUFFLE (3, 2, 2, 0));      // {b1, a1, b3, a3}
}

inline void simdInterleaveOddInto (const SimdFloat4& a, SimdFloat4& b) noexcept
{
    // The result is complete before b is overwritten, so b can be both input and output.
    b = simdInterleaveOdd (a, b);
}

/** {a0, a1, b0, b1} */
inline SimdFloat4 simdCombineLow (const SimdFloat4& a, const SimdFloat4& b) noexcept
{
    return _mm_movelh_ps (a.v, b.v);
}

/** {a0, a1, a2, b3} */
inline SimdFloat4 simdReplaceLane3 (const SimdFloat4& a, const SimdFloat4& b) noexcept
{
    // A shuffle takes its low two lanes from the first operand and its high two from the second,
    // so a2 and b3 must first be brought together in t.
    const __m128 t = _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 3, 2, 2)); // {a2, a2, b3, b3}
    return _mm_shuffle_ps (a.v, t, _MM_SHUFFLE (2, 0, 1, 0));
}

/** a0 + a1 + a2 + a3 in lane 0; the other lanes hold partial sums. */
inline SimdFloat4 simdHorizontalSumLane0 (const SimdFloat4& a) noexcept
{
    // Adds in the order (a0 + a2) + (a1 + a3), which fixes the rounding. {1, 2, 3, 4} gives s =
    // {4, 6, 6, 8} and then 10 in lane 0.
    const __m128 s = _mm_add_ps (a.v, _mm_movehl_ps (a.v, a.v));                       // {a0+a2, a1+a3, ..}
    return _mm_add_ss (s, _mm_shuffle_ps (s, s, _MM_SHUFFLE (1, 1, 1, 1)));
}

/** a0 + a1 + a2 + a3 in all four lanes. */
inline SimdFloat4 simdHorizontalSum (const SimdFloat4& a) noexcept
{
    return simdBroadcastLane (simdHorizontalSumLane0 (a), 0);
}

/** Lane k of the result is lane k of frames[truncate (index lane k)]. */
inline SimdFloat4 simdGatherLanes (const SimdFloat4* frames, const SimdFloat4& index) noexcept
{
    // The indexes are not range checked. All four lanes are read, so lanes 2 and 3 need valid,
    // non-negative frame numbers too, even when they carry no audio.
    alignas (16) int32_t i[4];
    _mm_store_si128 ((__m128i*) i, _mm_cvttps_epi32 (index.v));
    const float* f = reinterpret_cast<const float*> (frames);
    // Lane k of frame i sits at float i * 4 + k. Index {5, 5, 9, 9} reads floats 20, 21, 38 and
    // 39.
    return SimdFloat4 (f[i[0] * 4 + 0], f[i[1] * 4 + 1], f[i[2] * 4 + 2], f[i[3] * 4 + 3]);
}

//==============================================================================
// Transcendental kernels.
namespace SimdMathDetail
{
    inline __m128 ps (float x) noexcept { return _mm_set1_ps (x); }
    // Broadcasts an integer for masks and exponent arithmetic. It is unrelated to the circle
    // constant, which is simdPi.
    inline __m128i pi (int x) noexcept { return _mm_set1_epi32 (x); }

    // These bounds hold the power of two in simdExp to -127..127, so the biased exponent stays
    // within 0..254 and does not reach 255, the pattern for infinity.
    constexpr float expHi = 88.3762626647949f;
    constexpr float expLo = -88.3762626647949f;

    // Shared Cephes sine/cosine argument reduction and the two polynomials.
    inline void reduceAndEvaluate (__m128 absX, __m128i& j, __m128& sinPoly, __m128& cosPoly) noexcept
    {
        // Scales by 4/pi to count octants, then rounds the count up to an even number so the
        // remainder lies within about +-pi/4. For absX = 2: 2.546 truncates to 2, plus 1 is 3, and
        // clearing the low bit gives j = 2 with remainder 0.4292. The scaled value must fit a
        // 32-bit integer.
        __m128 y = _mm_mul_ps (absX, ps (1.27323954473516f));
        j = _mm_cvttps_epi32 (y);
        j = _mm_add_epi32 (j, pi (1));
        j = _mm_and_si128 (j, pi (~1));
        y = _mm_cvtepi32_ps (j);

        __m128 x = absX;
        // Subtracts y * pi/4 in three parts, largest first. The first part, 201/256, has few
        // significant bits, so its product with a moderate y is exact and little precision is lost
        // to cancellation.
        x = _mm_add_ps (x, _mm_mul_ps (y, ps (-0.78515625f)));
        x = _mm_add_ps (x, _mm_mul_ps (y, ps (-2.4187564849853515625e-4f)));
        x = _mm_add_ps (x, _mm_mul_ps (y, ps (-3.77489497744594108e-8f)));

        const __m128 z = _mm_mul_ps (x, x);

        // Cosine as 1 - z/2 + z * z * P(z). Merging or reordering these steps changes the rounding
        // and so the results.
        __m128 c = ps (2.443315711809948e-5f);
        c = _mm_add_ps (_mm_mul_ps (c, z), ps (-1.388731625493765e-3f));
        c = _mm_add_ps (_mm_mul_ps (c, z), ps (4.166664568298827e-2f));
        c = _mm_mul_ps (c, z);
        c = _mm_mul_ps (c, z);
        c = _mm_sub_ps (c, _mm_mul_ps (z, ps (0.5f)));
        c = _mm_add_ps (c, ps (1.0f));

        // Sine as x + x * z * P(z). Adding x last keeps small arguments accurate.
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
    // The bound must stay the second operand, because SSE min returns that one for a NaN lane.
    // Swapping the operands would let the NaN through.
    __m128 x = _mm_min_ps (in.v, ps (expHi));
    x = _mm_max_ps (x, ps (expLo));

    // Finds n = floor (x / ln 2 + 0.5), so that e^x = 2^n * e^r with a small r. Truncation goes
    // toward zero, so negative values can come out one too high and the mask takes 1 off. For x =
    // -1: -0.943 truncates to 0, which is greater, so n = -1.
    __m128 fx = _mm_add_ps (_mm_mul_ps (x, ps (1.44269504088896341f)), ps (0.5f));
    __m128 tmp = _mm_cvtepi32_ps (_mm_cvttps_epi32 (fx));
    const __m128 mask = _mm_and_ps (_mm_cmpgt_ps (tmp, fx), ps (1.0f));
    fx = _mm_sub_ps (tmp, mask);

    // ln 2 is split in two. The first part, 355/512, times an n of at most 127 is exact, and the
    // second supplies the remaining digits. For x = -1 this leaves r = -0.3069.
    x = _mm_sub_ps (x, _mm_mul_ps (fx, ps (0.693359375f)));
    x = _mm_sub_ps (x, _mm_mul_ps (fx, ps (-2.12194440e-4f)));

    const __m128 z = _mm_mul_ps (x, x);
    // Evaluates e^r as 1 + r + r * r * P(r), adding the largest terms last.
    __m128 y = ps (1.9875691500e-4f);
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (1.3981999507e-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (8.3334519073e-3f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (4.1665795894e-2f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (1.6666665459e-1f));
    y = _mm_add_ps (_mm_mul_ps (y, x), ps (5.0000001201e-1f));
    y = _mm_mul_ps (y, z);
    y = _mm_add_ps (y, x);
    y = _mm_add_ps (y, ps (1.0f));

    // Builds 2^n by writing n + 127 into the exponent field. For x = -1 the result is 0.7358 * 0.5
    // = 0.3679. n = -127 gives a field of 0, which is the float 0, so inputs below about -87.7
    // return 0.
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
    // Recorded from the original input, since the next step raises zero and negative lanes to a
    // positive number.
    const __m128 invalid = _mm_cmple_ps (in.v, _mm_setzero_ps());

    // Denormals are raised to this value as well. A NaN lane also takes it, because SSE max
    // returns the second operand, and so yields about -87.3 and not NaN.
    __m128 x = _mm_max_ps (in.v, _mm_castsi128_ps (pi (0x00800000))); // smallest normal float
    // Splits x into m * 2^e with m in [0.5, 1): the exponent field supplies e, and the mantissa
    // bits are joined with the exponent of 0.5. For 10 that gives m = 0.625 and e = 4.
    __m128i emm0 = _mm_srli_epi32 (_mm_castps_si128 (x), 23);
    x = _mm_and_ps (x, _mm_castsi128_ps (pi (~0x7f800000)));
    x = _mm_or_ps (x, ps (0.5f));
    emm0 = _mm_sub_epi32 (emm0, pi (0x7f));
    __m128 e = _mm_add_ps (_mm_cvtepi32_ps (emm0), one);

    // Where m is below sqrt (0.5), uses 2m and e - 1, so the polynomial argument stays within
    // about -0.293 to 0.414. Adding the masked m after subtracting 1 gives 2m - 1: for 10 that is
    // 0.25, with e = 3.
    const __m128 mask = _mm_cmplt_ps (x, ps (0.707106781186547524f));
    const __m128 tmp = _mm_and_ps (x, mask);
    x = _mm_sub_ps (x, one);
    e = _mm_sub_ps (e, _mm_and_ps (one, mask));
    x = _mm_add_ps (x, tmp);

    const __m128 z = _mm_mul_ps (x, x);
    // Together with the -z/2 term below, this polynomial approximates ln (1 + x) - x, so x itself
    // can be added near the end with little rounding error.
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

    // Adds e * ln 2 in two parts, using the split from simdExp: the small part joins the small
    // terms here, and the large part goes in last so it does not swallow them. For 10: ln 1.25 + 3
    // ln 2 = 2.3026.
    y = _mm_add_ps (y, _mm_mul_ps (e, ps (-2.12194440e-4f)));
    y = _mm_sub_ps (y, _mm_mul_ps (z, ps (0.5f)));
    x = _mm_add_ps (x, y);
    x = _mm_add_ps (x, _mm_mul_ps (e, ps (0.693359375f)));
    // ORing in an all-ones mask makes the lane NaN; valid lanes have a zero mask and keep their
    // bits.
    return _mm_or_ps (x, invalid);
}

/** ln 10 as the log kernel computes it, so that simdLog10 (10) is exactly 1. */
inline const SimdFloat4 simdLn10 = simdLog (SimdFloat4 (10.0f));

// Lanes <= 0 give NaN, as in simdLog. Multiplying by a rounded reciprocal instead of dividing
// could lose the exact 1 for an input of 10.
inline SimdFloat4 simdLog10 (const SimdFloat4& x) noexcept { return simdLog (x) / simdLn10; }

inline SimdFloat4 simdSin (const SimdFloat4& in) noexcept
{
    using namespace SimdMathDetail;
    // Sine is odd, so the kernel works on |x| and the input's sign is put back at the end.
    __m128 signBit = _mm_and_ps (in.v, signMask());
    const __m128 a = _mm_andnot_ps (signMask(), in.v);

    __m128i j;
    __m128 s, c;
    reduceAndEvaluate (a, j, s, c);

    // Bit 2 of j marks the half turn where sine is negative; shifting it by 29 moves it onto the
    // float sign bit. Bit 1 chooses the cosine polynomial. For x = 4, j = 6 and the remainder is
    // -0.712, so the result is -cos (0.712) = -0.757.
    const __m128 swapSign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (j, pi (4)), 29));
    const __m128 polyMask = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (j, pi (2)), _mm_setzero_si128()));
    signBit = _mm_xor_ps (signBit, swapSign);

    // One of the two terms is zero in each lane, so the addition works as a select.
    const __m128 y = _mm_add_ps (_mm_and_ps (polyMask, s), _mm_andnot_ps (polyMask, c));
    return _mm_xor_ps (y, signBit);
}

inline SimdFloat4 simdCos (const SimdFloat4& in) noexcept
{
    using namespace SimdMathDetail;
    // Cosine is even, so the input's sign is dropped for good.
    const __m128 a = _mm_andnot_ps (signMask(), in.v);

    __m128i j;
    __m128 s, c;
    reduceAndEvaluate (a, j, s, c);

    // Shifts the octant by a quarter turn so that sine's polynomial choice can be reused; the sign
    // is now set where bit 2 is clear. For x = 2, j goes from 2 to 0, which selects the sine
    // polynomial negated: -sin (0.4292) = -0.416.
    j = _mm_sub_epi32 (j, pi (2));
    const __m128 signBit = _mm_castsi128_ps (_mm_slli_epi32 (_mm_andnot_si128 (j, pi (4)), 29));
    const __m128 polyMask = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (j, pi (2)), _mm_setzero_si128()));

    const __m128 y = _mm_add_ps (_mm_and_ps (polyMask, s), _mm_andnot_ps (polyMask, c));
    return _mm_xor_ps (y, signBit);
}

/** Sine and cosine from one argument reduction. */
inline void simdSinCos (const SimdFloat4& in, SimdFloat4& sinOut, SimdFloat4& cosOut) noexcept
{
    using namespace SimdMathDetail;
    // in is read completely before either output is written, so it may be the same object as one
    // of them.
    __m128 sinSign = _mm_and_ps (in.v, signMask());
    const __m128 a = _mm_andnot_ps (signMask(), in.v);

    __m128i j;
    __m128 s, c;
    reduceAndEvaluate (a, j, s, c);

    const __m128 swapSign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_and_si128 (j, pi (4)), 29));
    const __m128 sinPolyMask = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (j, pi (2)), _mm_setzero_si128()));
    sinSign = _mm_xor_ps (sinSign, swapSign);

    // Cosine needs the shifted octant while sine uses the original j, so the shift goes into a
    // separate variable. The steps match simdSin and simdCos, so the results do too.
    const __m128i j2 = _mm_sub_epi32 (j, pi (2));
    const __m128 cosSign = _mm_castsi128_ps (_mm_slli_epi32 (_mm_andnot_si128 (j2, pi (4)), 29));
    const __m128 cosPolyMask = _mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_and_si128 (j2, pi (2)), _mm_setzero_si128()));

    const __m128 ys = _mm_add_ps (_mm_and_ps (sinPolyMask, s), _mm_andnot_ps (sinPolyMask, c));
    const __m128 yc = _mm_add_ps (_mm_and_ps (cosPolyMask, s), _mm_andnot_ps (cosPolyMask, c));
    sinOut = _mm_xor_ps (ys, sinSign);
    cosOut = _mm_xor_ps (yc, cosSign);
}

inline SimdFloat4 simdTan (const SimdFloat4& x) noexcept
{
    SimdFloat4 s, c;
    simdSinCos (x, s, c);
    // The quotient grows without limit as x nears pi/2, which is why the designers that use it
    // need a frequency below half the sample rate.
    return s / c;
}

/** x^y = e^(y ln x), meant for x > 0 (x <= 0 gives e^88.37626). */
inline SimdFloat4 simdPow (const SimdFloat4& x, const SimdFloat4& y) noexcept
{
    using namespace SimdMathDetail;
    // For x <= 0 the logarithm is NaN, and so is the product, even with y = 0. The min then
    // replaces it with its second operand, the upper bound. simdExp repeats the same clamp without
    // changing anything.
    __m128 p = _mm_mul_ps (y.v, simdLog (x).v);
    p = _mm_min_ps (p, ps (expHi));
    p = _mm_max_ps (p, ps (expLo));
    return simdExp (p);
}

//==============================================================================
// Scalar decibel conversions shared by the units and the value texts.
inline float decibelsToGain (float dB) noexcept
{
    // The factor is ln (10) / 20, so 20 dB gives 10 and -6 dB about 0.501. An input of -100 dB
    // gives 0.00001, not 0.
    return std::exp (dB * 0.115129255f);
}

/** -100 dB at or below a gain of 0.00001. */
inline float gainToDecibels (float gain) noexcept
{
    // The floor meets the curve, since 20 * log10 (0.00001) is -100. It also keeps zero and
    // negative gains away from the logarithm.
    return gain <= 0.00001f ? -100.0f : 20.0f * std::log10 (gain);
}

//==============================================================================
// 16-byte aligned frame arrays. simdAlignedAlloc (n) holds n + 1 frames: the
// spare frame beyond n is part of the contract.
inline SimdFloat4* simdAlignedAlloc (size_t n) noexcept
{
    // The memory is uninitialised, and null means the allocation failed. Index n is valid as well:
    // n = 512 reserves 513 frames, 8208 bytes. The caller releases it with simdAlignedFree.
    void* p = nullptr;
    if (posix_memalign (&p, 16, (n + 1) * sizeof (SimdFloat4)) != 0)
        return nullptr;
    return static_cast<SimdFloat4*> (p);
}

inline void* simdAlignedAllocBytes (size_t bytes) noexcept
{
    void* p = nullptr;
    // A request for zero bytes may legally return null, so 16 bytes are asked for instead and null
    // means failure alone. No spare frame is added here.
    if (posix_memalign (&p, 16, bytes > 0 ? bytes : 16) != 0)
        return nullptr;
    return p;
}

inline void simdAlignedFree (void* p) noexcept
{
    // Matches posix_memalign, whose memory is released with free. A null pointer is accepted, and
    // no destructors run.
    std::free (p);
}

//==============================================================================
/** Five coefficient vectors, already divided by a0:
    y[n] = b0 x[n] + b1 x[n-1] + b2 x[n-2] - a1 y[n-1] - a2 y[n-2].
    Every designer takes four-lane arguments, so one call designs four filters.
*/
struct SimdBiquadCoefficients
{
    // The designers fill this struct by position, so changing the member order would silently mix
    // up coefficients. a1 and a2 are stored with the sign that processSample subtracts.
    SimdFloat4 b0, b1, b2, a1, a2;

    static SimdBiquadCoefficients fromUnnormalised (const SimdFloat4& b0, const SimdFloat4& b1, const SimdFloat4& b2,
                                                    const SimdFloat4& a0, const SimdFloat4& a1, const SimdFloat4& a2) noexcept
    {
        // a0 must be non-zero in all lanes. The make functions below do this division themselves
        // and return normalised sets.
        return { b0 / a0, b1 / a0, b2 / a0, a1 / a0, a2 / a0 };
    }

    static SimdBiquadCoefficients makeLowPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency, const SimdFloat4& q) noexcept
    {
        // Bilinear transform with n = cot (pi f / fs), so the cutoff lands exactly on f. Each lane
        // needs 0 < f < fs / 2 and a non-zero q; at f = 0 the reciprocal is infinite and NaN
        // coefficients follow.
        const SimdFloat4 n = 1.0f / simdTan (simdPi * frequency / sampleRate);
        const SimdFloat4 k = n / q;
        return lowPassFrom (n, k);
    }

    static SimdBiquadCoefficients makeHighPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency, const SimdFloat4& q) noexcept
    {
        // Uses the tangent itself where the low-pass uses its reciprocal; highPassFrom expects
        // that form and has the opposite sign in a1.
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
        // b1 = 0 and b2 = -b0 put zeros at DC and at half the sample rate, and the gain at the
        // centre frequency is 1 whatever the q.
        return { c * k, SimdFloat4(), -(c * k), 2.0f * c * (1.0f - n2), c * (1.0f - k + n2) };
    }

    static SimdBiquadCoefficients makeButterworthLowPass (const SimdFloat4& sampleRate, const SimdFloat4& frequency) noexcept
    {
        const SimdFloat4 n = 1.0f / simdTan (simdPi * frequency / sampleRate);
        // sqrt (2) * n equals n / q for q = 1 / sqrt (2), the Butterworth value, so no q argument
        // is needed.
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
        // gain is a linear factor, not decibels, and must be above zero. The response at the
        // centre is A * A, hence the square root. With gain 1, A is 1 and the b and a sets match,
        // so the signal passes unchanged.
        const SimdFloat4 A = simdSqrt (gain);
        const SimdFloat4 alpha = 0.5f * s / q;
        const SimdFloat4 g = 1.0f / (1.0f + alpha / A);
        // b1 and a1 are the same number in a peak filter, so it is computed once and used twice.
        const SimdFloat4 minus2cg = -2.0f * c * g;
        return { (1.0f + alpha * A) * g, minus2cg, (1.0f - alpha * A) * g, minus2cg, (1.0f - alpha / A) * g };
    }

    static SimdBiquadCoefficients makeLowShelf (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                                const SimdFloat4& q, const SimdFloat4& gain) noexcept
    {
        SimdFloat4 s, c;
        simdSinCos (twoPi() * frequency / sampleRate, s, c);
        const SimdFloat4 A = simdSqrt (gain);
        // The response is gain at DC and 1 at half the sample rate. As in makePeak, gain is linear
        // and above zero, and A is its square root.
        const SimdFloat4 beta = s * simdSqrt (A) / q;
        const SimdFloat4 ap1 = A + 1.0f, am1 = A - 1.0f;
        const SimdFloat4 h = 1.0f / (ap1 + am1 * c + beta);
        return { A * (ap1 - am1 * c + beta) * h,
                 2.0f * A * (am1 - ap1 * c) * h,
                 A * (ap1 - am1 * c - beta) * h,
                 -2.0f * (am1 + ap1 * c) * h,
                 (ap1 + am1 * c - beta) * h };
    }

    static SimdBiquadCoefficients makeHighShelf (const SimdFloat4& sampleRate, const SimdFloat4& frequency,
                                                 const SimdFloat4& q, const SimdFloat4& gain) noexcept
    {
        SimdFloat4 s, c;
        simdSinCos (twoPi() * frequency / sampleRate, s, c);
        const SimdFloat4 A = simdSqrt (gain);
        const SimdFloat4 beta = s * simdSqrt (A) / q;
        const SimdFloat4 ap1 = A + 1.0f, am1 = A - 1.0f;
        // Mirror image of the low shelf: the terms in c change sign, so gain now applies at half
        // the sample rate and DC stays at 1.
        const SimdFloat4 h = 1.0f / (ap1 - am1 * c + beta);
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
        // Each design runs on all four lanes, but one lane of each is kept. Lane k of every
        // argument therefore describes band k, and values computed for the other lanes are
        // discarded.
        const auto set0 = makeLowShelf (sampleRate, frequency, q, gain);
        const auto set1 = makeHighShelf (sampleRate, frequency, q, gain);
        // A shelf with gain 1 has equal b and a sets, so this lane passes its input through
        // whatever the caller's q and gain hold. The frequency is still used.
        const auto set2 = unityLane2 ? makeHighShelf (sampleRate, frequency, SimdFloat4 (1.0f), SimdFloat4 (1.0f))
                                     : makeHighPass (sampleRate, frequency, q);
        const auto set3 = unityLane3 ? makeLowShelf (sampleRate, frequency, SimdFloat4 (1.0f), SimdFloat4 (1.0f))
                                     : makeLowPass (sampleRate, frequency, q);

        auto pick = [] (const SimdFloat4& l0, const SimdFloat4& l1, const SimdFloat4& l2, const SimdFloat4& l3)
        {
            // Takes lane k from the k-th set, which is what ties each filter type to its lane.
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

    static SimdBiquadCoefficients lowPassFrom (const SimdFloat4& n, const SimdFloat4& k) noexcept
    {
        // Expects n as the cotangent and k = n / q. At f = fs / 4 with q = 0.7071, n = 1 and d =
        // 0.2929, giving b = {0.2929, 0.5858, 0.2929}, a1 = 0 and a2 = 0.1716. The b values and 1
        // + a1 + a2 both sum to 1.1716, so the DC gain is 1.
        const SimdFloat4 n2 = n * n;
        const SimdFloat4 d = 1.0f / (1.0f + k + n2);
        return { d, 2.0f * d, d, 2.0f * d * (1.0f - n2), d * (1.0f - k + n2) };
    }

    static SimdBiquadCoefficients highPassFrom (const SimdFloat4& n, const SimdFloat4& k) noexcept
    {
        // Expects n as the tangent. The alternating signs of the b values cancel at DC, and the
        // gain at half the sample rate is 1.
        const SimdFloat4 n2 = n * n;
        const SimdFloat4 d = 1.0f / (1.0f + k + n2);
        return { d, -2.0f * d, d, 2.0f * d * (n2 - 1.0f), d * (1.0f - k + n2) };
    }
};

/** Four independent transposed-direct-form-II biquads, one per lane. */
struct SimdBiquad
{
    // Starts as all zeros, so finite input produces silence until setCoefficients is called.
    SimdBiquadCoefficients coefficients {};
    SimdFloat4 s1, s2;
    // Records that setCoefficients has run. processSample does not check it, and reset() leaves it
    // set.
    bool ready = false;

    SimdFloat4 processSample (const SimdFloat4& x) noexcept
    {
        // The order is essential: y needs the old s1, and s1 needs the old s2 before the last step
        // replaces it. After a single 1 from rest, y = b0, s1 = b1 - a1 * b0 and s2 = b2 - a2 *
        // b0.
        const SimdFloat4 y = coefficients.b0 * x + s1;
        s1 = coefficients.b1 * x - coefficients.a1 * y + s2;
        s2 = coefficients.b2 * x - coefficients.a2 * y;
        return y;
    }

    // Clears the signal history and keeps the coefficients, so the filter can run again at once
    // without a new design.
    void reset() noexcept
    {
        s1 = SimdFloat4();
        s2 = SimdFloat4();
    }

    void setCoefficients (const SimdBiquadCoefficients& c) noexcept
    {
        // s1 and s2 are left alone, so coefficients can change between samples without restarting
        // the filter. Call reset() as well when the old signal must not ring on.
        coefficients = c;
        ready = true;
    }
};
