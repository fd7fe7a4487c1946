#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::detail {

// The inverse of 16 row-major floats by cofactor expansion over 2×2
// sub-determinants; false for a matrix whose determinant is exactly 0,
// with nothing written. `out` may be `in`.
//
// The SSE2 form computes four cofactors at once with every product, sum
// and sign in the scalar form's order (a − b is a + (−b) in IEEE
// arithmetic), so both give the same bits.
inline bool InvertMatrixElements(const float* in, float* out)
{
#if defined(__SSE2__)
    const __m128 r0 = _mm_loadu_ps(in);
    const __m128 r1 = _mm_loadu_ps(in + 4);
    const __m128 r2 = _mm_loadu_ps(in + 8);
    const __m128 r3 = _mm_loadu_ps(in + 12);

    // Element pairs (i, j) = (0,1) (0,2) (0,3) (1,2), then (1,3) (2,3):
    // s = upper rows' a[i]·b[j] − b[i]·a[j], c the same of the lower rows.
    const auto pairs = [](__m128 a, __m128 b, __m128* first, __m128* second) {
        const __m128 ai = _mm_shuffle_ps(a, a, _MM_SHUFFLE(1, 0, 0, 0));
        const __m128 bj = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 3, 2, 1));
        const __m128 bi = _mm_shuffle_ps(b, b, _MM_SHUFFLE(1, 0, 0, 0));
        const __m128 aj = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 3, 2, 1));
        *first = _mm_sub_ps(_mm_mul_ps(ai, bj), _mm_mul_ps(bi, aj));
        const __m128 ai2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(2, 1, 2, 1));
        const __m128 bj2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128 bi2 = _mm_shuffle_ps(b, b, _MM_SHUFFLE(2, 1, 2, 1));
        const __m128 aj2 = _mm_shuffle_ps(a, a, _MM_SHUFFLE(3, 3, 3, 3));
        *second = _mm_sub_ps(_mm_mul_ps(ai2, bj2), _mm_mul_ps(bi2, aj2));
    };
    __m128 s03, s45, c03, c45;
    pairs(r0, r1, &s03, &s45);
    pairs(r2, r3, &c03, &c45);
    // k[p] = (c[p], c[p], s[p], s[p]).
    const __m128 k0 = _mm_shuffle_ps(c03, s03, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 k1 = _mm_shuffle_ps(c03, s03, _MM_SHUFFLE(1, 1, 1, 1));
    const __m128 k2 = _mm_shuffle_ps(c03, s03, _MM_SHUFFLE(2, 2, 2, 2));
    const __m128 k3 = _mm_shuffle_ps(c03, s03, _MM_SHUFFLE(3, 3, 3, 3));
    const __m128 k4 = _mm_shuffle_ps(c45, s45, _MM_SHUFFLE(0, 0, 0, 0));
    const __m128 k5 = _mm_shuffle_ps(c45, s45, _MM_SHUFFLE(1, 1, 1, 1));

    // Column j of the rows in the order 2, 1, 4, 3: q[j] = (m2j, m1j, m4j, m3j).
    __m128 q0 = r1;
    __m128 q1 = r0;
    __m128 q2 = r3;
    __m128 q3 = r2;
    _MM_TRANSPOSE4_PS(q0, q1, q2, q3);

    const __m128 plus = _mm_castsi128_ps(_mm_set_epi32(static_cast<int>(0x80000000u), 0,
                                                       static_cast<int>(0x80000000u), 0));
    const __m128 minus = _mm_castsi128_ps(_mm_set_epi32(0, static_cast<int>(0x80000000u), 0,
                                                        static_cast<int>(0x80000000u)));
    const auto term = [](__m128 q, __m128 sign, __m128 k) { return _mm_mul_ps(_mm_xor_ps(q, sign), k); };
    const __m128 a0 = _mm_add_ps(_mm_add_ps(term(q1, plus, k5), term(q2, minus, k4)), term(q3, plus, k3));
    const __m128 a1 = _mm_add_ps(_mm_add_ps(term(q0, minus, k5), term(q2, plus, k2)), term(q3, minus, k1));
    const __m128 a2 = _mm_add_ps(_mm_add_ps(term(q0, plus, k4), term(q1, minus, k2)), term(q3, plus, k0));
    const __m128 a3 = _mm_add_ps(_mm_add_ps(term(q0, minus, k3), term(q1, plus, k1)), term(q2, minus, k0));

    // The first row of m with the first column of the adjugate, summed
    // left to right.
    const __m128 column = _mm_movelh_ps(_mm_unpacklo_ps(a0, a1), _mm_unpacklo_ps(a2, a3));
    const __m128 products = _mm_mul_ps(r0, column);
    __m128 sum = _mm_add_ss(products, _mm_shuffle_ps(products, products, _MM_SHUFFLE(1, 1, 1, 1)));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(products, products, _MM_SHUFFLE(2, 2, 2, 2)));
    sum = _mm_add_ss(sum, _mm_shuffle_ps(products, products, _MM_SHUFFLE(3, 3, 3, 3)));
    const float det = _mm_cvtss_f32(sum);
    if (det == 0.0f) {
        return false;
    }
    const __m128 scale = _mm_set1_ps(1.0f / det);
    _mm_storeu_ps(out, _mm_mul_ps(a0, scale));
    _mm_storeu_ps(out + 4, _mm_mul_ps(a1, scale));
    _mm_storeu_ps(out + 8, _mm_mul_ps(a2, scale));
    _mm_storeu_ps(out + 12, _mm_mul_ps(a3, scale));
    return true;
#else
    const float m11 = in[0], m12 = in[1], m13 = in[2], m14 = in[3];
    const float m21 = in[4], m22 = in[5], m23 = in[6], m24 = in[7];
    const float m31 = in[8], m32 = in[9], m33 = in[10], m34 = in[11];
    const float m41 = in[12], m42 = in[13], m43 = in[14], m44 = in[15];
    // 2×2 sub-determinants of the upper two rows (s) and lower two rows (c).
    const float s0 = m11 * m22 - m21 * m12;
    const float s1 = m11 * m23 - m21 * m13;
    const float s2 = m11 * m24 - m21 * m14;
    const float s3 = m12 * m23 - m22 * m13;
    const float s4 = m12 * m24 - m22 * m14;
    const float s5 = m13 * m24 - m23 * m14;
    const float c5 = m33 * m44 - m43 * m34;
    const float c4 = m32 * m44 - m42 * m34;
    const float c3 = m32 * m43 - m42 * m33;
    const float c2 = m31 * m44 - m41 * m34;
    const float c1 = m31 * m43 - m41 * m33;
    const float c0 = m31 * m42 - m41 * m32;
    const float adj[16] = {
        m22 * c5 - m23 * c4 + m24 * c3,  -m12 * c5 + m13 * c4 - m14 * c3,
        m42 * s5 - m43 * s4 + m44 * s3,  -m32 * s5 + m33 * s4 - m34 * s3,
        -m21 * c5 + m23 * c2 - m24 * c1, m11 * c5 - m13 * c2 + m14 * c1,
        -m41 * s5 + m43 * s2 - m44 * s1, m31 * s5 - m33 * s2 + m34 * s1,
        m21 * c4 - m22 * c2 + m24 * c0,  -m11 * c4 + m12 * c2 - m14 * c0,
        m41 * s4 - m42 * s2 + m44 * s0,  -m31 * s4 + m32 * s2 - m34 * s0,
        -m21 * c3 + m22 * c1 - m23 * c0, m11 * c3 - m12 * c1 + m13 * c0,
        -m41 * s3 + m42 * s1 - m43 * s0, m31 * s3 - m32 * s1 + m33 * s0,
    };
    const float det = m11 * adj[0] + m12 * adj[4] + m13 * adj[8] + m14 * adj[12];
    if (det == 0.0f) {
        return false;
    }
    const float scale = 1.0f / det;
    for (int i = 0; i < 16; ++i) {
        out[i] = adj[i] * scale;
    }
    return true;
#endif
}

}  // namespace zv::detail
