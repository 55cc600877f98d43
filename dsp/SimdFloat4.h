/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.

    SimdFloat4: the 4-lane single-precision value every piece of DSP works on,
    with its arithmetic and lane operations.

    One audio frame is one SimdFloat4: lane 0 left, lane 1 right, lanes 2 and 3
    carry zeros in the audio path (filter designers may use them as two more
    independent filters). The project builds with -ffp-contract=off, so no
    multiply-add is fused behind our back.
*/

#pragma once

#include <cmath>
#include <cstdint>
#include <emmintrin.h>
#include <xmmintrin.h>

//==============================================================================
struct alignas (16) SimdFloat4
{
    __m128 v;

    SimdFloat4() noexcept : v (_mm_setzero_ps()) {}
    SimdFloat4 (__m128 x) noexcept : v (x) {}
    SimdFloat4 (float x) noexcept : v (_mm_set1_ps (x)) {}
    SimdFloat4 (float a, float b, float c, float d) noexcept : v (_mm_setr_ps (a, b, c, d)) {}

    static SimdFloat4 zero() noexcept { return SimdFloat4(); }
    static SimdFloat4 one() noexcept { return SimdFloat4 (1.0f); }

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
inline SimdFloat4 simdMin (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_min_ps (a.v, b.v); }
inline SimdFloat4 simdMax (const SimdFloat4& a, const SimdFloat4& b) noexcept { return _mm_max_ps (a.v, b.v); }

inline SimdFloat4 simdAbs (const SimdFloat4& a) noexcept
{
    const __m128 signMask = _mm_castsi128_ps (_mm_set1_epi32 ((int) 0x80000000u));
    return _mm_andnot_ps (signMask, a.v);
}

/** True when no lane is an infinity or NaN (x - x is 0 exactly for finite x). */
inline bool simdAllFinite (const SimdFloat4& a) noexcept
{
    return _mm_movemask_ps (_mm_cmpeq_ps (_mm_sub_ps (a.v, a.v), _mm_setzero_ps())) == 0xf;
}

/** Infinities and NaN become 0; finite lanes pass unchanged. */
inline SimdFloat4 simdZeroNonFinite (const SimdFloat4& a) noexcept
{
    return _mm_and_ps (a.v, _mm_cmpeq_ps (_mm_sub_ps (a.v, a.v), _mm_setzero_ps()));
}

/** Each lane converted to a 32-bit integer toward zero and back (-1.5 gives -1). */
inline SimdFloat4 simdTruncate (const SimdFloat4& a) noexcept
{
    return _mm_cvtepi32_ps (_mm_cvttps_epi32 (a.v));
}

/** a - truncate (a / b) * b: the result takes the sign of a. */
inline SimdFloat4 simdFmod (const SimdFloat4& a, const SimdFloat4& b) noexcept
{
    return a - simdTruncate (a / b) * b;
}

/** Adds period once in lanes where x < 0. */
inline void simdWrapBelow (SimdFloat4& x, const SimdFloat4& period) noexcept
{
    const __m128 below = _mm_cmplt_ps (x.v, _mm_setzero_ps());
    x.v = _mm_add_ps (x.v, _mm_and_ps (below, period.v));
}

/** Subtracts period once in lanes where x >= period. */
inline void simdWrapAbove (SimdFloat4& x, const SimdFloat4& period) noexcept
{
    const __m128 above = _mm_cmpge_ps (x.v, period.v);
    x.v = _mm_sub_ps (x.v, _mm_and_ps (above, period.v));
}

inline SimdFloat4 simdBlend (const SimdFloat4& mask, const SimdFloat4& ifTrue, const SimdFloat4& ifFalse) noexcept
{
    return _mm_or_ps (_mm_and_ps (mask.v, ifTrue.v), _mm_andnot_ps (mask.v, ifFalse.v));
}

/** dst := other in lanes where a < b (and the variants for <=, >, >=). */
inline void simdSelectLess (SimdFloat4& dst, const SimdFloat4& a, const SimdFloat4& b, const SimdFloat4& other) noexcept
{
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
    lane0All = simdBroadcastLane (a, 0);
    lane2All = simdBroadcastLane (a, 2);
}

/** {a1, a2, a3, a0} */
inline SimdFloat4 simdRotateLanes (const SimdFloat4& a) noexcept
{
    return _mm_shuffle_ps (a.v, a.v, _MM_SHUFFLE (0, 3, 2, 1));
}

/** q becomes {q1, q2, q3, p0}: the pipeline shift of a 4-stage chain. */
inline void simdShiftIn (const SimdFloat4& p, SimdFloat4& q) noexcept
{
    // t = {q3, q3, p0, p0}, then {q1, q2} from q and {q3, p0} from t
    const __m128 t = _mm_shuffle_ps (q.v, p.v, _MM_SHUFFLE (0, 0, 3, 3));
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
    const __m128 t = _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 3, 2, 2)); // {a2, a2, b3, b3}
    return _mm_shuffle_ps (a.v, t, _MM_SHUFFLE (2, 0, 1, 0));
}

/** a0 + a1 + a2 + a3 in lane 0; the other lanes hold partial sums. */
inline SimdFloat4 simdHorizontalSumLane0 (const SimdFloat4& a) noexcept
{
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
    alignas (16) int32_t i[4];
    _mm_store_si128 ((__m128i*) i, _mm_cvttps_epi32 (index.v));
    const float* f = reinterpret_cast<const float*> (frames);
    return SimdFloat4 (f[i[0] * 4 + 0], f[i[1] * 4 + 1], f[i[2] * 4 + 2], f[i[3] * 4 + 3]);
}
