/*
 * Computes SHA-256 by one of two routes that give the same 32 bytes. hash() asks hardware(), which
 * queries the processor once and keeps the answer. If the instructions are there,
 * hashWithInstructions() runs compress() over the whole 64-byte blocks and again over a padded
 * tail, with the eight-word state carried from one call to the next; otherwise QCryptographicHash
 * does the work. The check has to come first, since a processor without these instructions faults
 * on them.
 */
#include "Sha256.h"

#include <QCryptographicHash>

#include <cstdint>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define TARVOLEN_SHA_NI 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace {

#ifdef TARVOLEN_SHA_NI

// compress() reads four of these at a time with an aligned load, which needs addresses that are
// multiples of 16.
alignas(16) constexpr std::uint32_t roundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

bool hasShaInstructions() {
    unsigned a = 0, b = 0, c = 0, d = 0;
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    // Both flags are taken before the second query, which overwrites c. SSSE3 and SSE4.1 count too
    // because compress() shuffles, aligns and blends with them.
    const bool ssse3 = c & (1u << 9);
    const bool sse41 = c & (1u << 19);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    const bool sha = b & (1u << 29);
    return ssse3 && sse41 && sha;
}

// Runs the 64-byte blocks at `data` through the state, kept as the instructions want it: ABEF and CDGH.
__attribute__((target("sha,sse4.1,ssse3"))) void compress(std::uint32_t state[8], const unsigned char* data,
                                                          std::size_t blocks) {
    // Each message word is big-endian.
    const __m128i order = _mm_set_epi64x(0x0c0d0e0f08090a0bLL, 0x0405060700010203LL);
    __m128i dcba = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i hgfe = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    // From the lowest lane up, the loads give a b c d and e f g h. The shuffles make b a d c and h
    // g f e, from which the align takes f e b a and the blend h g d c.
    const __m128i cdab = _mm_shuffle_epi32(dcba, 0xb1);
    const __m128i efgh = _mm_shuffle_epi32(hgfe, 0x1b);
    __m128i abef = _mm_alignr_epi8(cdab, efgh, 8);
    __m128i cdgh = _mm_blend_epi16(efgh, cdab, 0xf0);
    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefBefore = abef;
        const __m128i cdghBefore = cdgh;
        __m128i words[4];
        for (int i = 0; i < 16; ++i) {
            __m128i& group = words[i % 4];
            if (i < 4) {
                group =
                    _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), order);
            } else {
                // The next four words of the schedule from the sixteen before them.
                const __m128i back7 = _mm_alignr_epi8(words[(i + 3) % 4], words[(i + 2) % 4], 4);
                // words is a ring of the last sixteen schedule words: group still holds the oldest
                // four, words[(i + 3) % 4] the newest. At i = 4, back7 is words 9 to 12, and the
                // result, words 16 to 19, replaces words 0 to 3.
                group = _mm_sha256msg2_epu32(
                    _mm_add_epi32(_mm_sha256msg1_epu32(group, words[(i + 1) % 4]), back7),
                    words[(i + 3) % 4]);
            }
            __m128i sum = _mm_add_epi32(
                group, _mm_load_si128(reinterpret_cast<const __m128i*>(roundConstants + 4 * i)));
            // Two rounds, whose new ABEF stands in for CDGH, two rounds before being the CDGH of these four.
            cdgh = _mm_sha256rnds2_epu32(cdgh, abef, sum);
            // The round instruction reads only the two low lanes, so the upper two sums move down
            // for the second pair of rounds.
            sum = _mm_shuffle_epi32(sum, 0x0e);
            // Two rounds on: the state before them is the new CDGH, the one after them the new ABEF.
            abef = _mm_sha256rnds2_epu32(abef, cdgh, sum);
        }
        // Each block's result is added to the state it began with, and the sum starts the next
        // block.
        abef = _mm_add_epi32(abef, abefBefore);
        cdgh = _mm_add_epi32(cdgh, cdghBefore);
    }
    const __m128i feba = _mm_shuffle_epi32(abef, 0x1b);
    const __m128i dchg = _mm_shuffle_epi32(cdgh, 0xb1);
    dcba = _mm_blend_epi16(feba, dchg, 0xf0);
    hgfe = _mm_alignr_epi8(dchg, feba, 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), dcba);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), hgfe);
}

QByteArray hashWithInstructions(const QByteArray& bytes) {
    std::uint32_t state[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                              0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    const std::size_t size = std::size_t(bytes.size());
    compress(state, data, size / 64);
    // The rest, the one bit after it, and the length in bits, big-endian, in one block or two.
    unsigned char tail[128] = {};
    const std::size_t rest = size % 64;
    std::memcpy(tail, data + size - rest, rest);
    tail[rest] = 0x80;
    // The 0x80 byte and the eight length bytes must fit after the rest: 55 + 1 + 8 fills one block
    // exactly, while a rest of 56 needs a second. Empty input still gets one block.
    const std::size_t tailBlocks = rest < 56 ? 1 : 2;
    const std::uint64_t bits = std::uint64_t(size) * 8;
    // Fills the last eight bytes from the end backwards. For 119 bytes the rest is 55 and bits is
    // 952 (0x3b8), so tail[63] gets 0xb8 and tail[62] 0x03.
    for (int i = 0; i < 8; ++i)
        tail[tailBlocks * 64 - 1 - i] = static_cast<unsigned char>(bits >> (8 * i));
    compress(state, tail, tailBlocks);
    QByteArray out(32, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        for (int j = 0; j < 4; ++j)
            out[4 * i + j] = static_cast<char>(state[i] >> (24 - 8 * j));
    return out;
}

#endif

} // namespace

namespace Sha256 {

bool hardware() {
#ifdef TARVOLEN_SHA_NI
    static const bool has = hasShaInstructions();
    return has;
#else
    return false;
#endif
}

QByteArray hash(const QByteArray& bytes) {
#ifdef TARVOLEN_SHA_NI
    if (hardware())
        return hashWithInstructions(bytes);
#endif
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
}

} // namespace Sha256
