// The saturation effect's rows written out for AVX-512, sixteen pixels a vector: the steps of
// adjust_hsv_lanes.h, whose notes prove them exact, without its gathers. On AMD's Zen 4 a
// sixteen-lane gather costs about as much as all the other arithmetic of those pixels, so the
// turned hue's ramp and sector, the scaled value and the scaled saturation are looked up in
// registers instead. Included by simd_avx512.cpp inside namespace fx::avx512.

namespace {

// In each 128-bit lane, the 12 bytes of four pixels; a byte shuffle then takes one channel.
inline __m512i SpreadPixels(__m512i packed)
{
    return _mm512_permutexvar_epi32(_mm512_setr_epi32(0, 1, 2, 0, 3, 4, 5, 0, 6, 7, 8, 0, 9, 10, 11, 0), packed);
}

inline __m512i Channel(__m512i spread, int nFirst)
{
    // Byte nFirst + 3 n of the lane to the low byte of its dword n, the others zero.
    auto pick = [&](int n) { return static_cast<int>(0x80808000u | unsigned(nFirst + 3 * n)); };
    return _mm512_shuffle_epi8(spread, _mm512_set4_epi32(pick(3), pick(2), pick(1), pick(0)));
}

// For each sector of the turned hue, where blue, green and red take their bytes from a pixel's
// palette of value (byte 0), mid (1) and low (2), as HsvToRgb's table places them.
inline __m512i SectorShuffles()
{
    auto order = [](int nBlue, int nGreen, int nRed) { return static_cast<int>(0x80000000u | nRed << 16 | nGreen << 8 | nBlue); };
    return _mm512_setr_epi32(order(2, 1, 0), order(2, 0, 1), order(1, 0, 2), order(0, 1, 2), order(0, 2, 1),
                             order(1, 2, 0), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
}

// A 256-entry table of 16-bit values held in eight registers, looked up by each dword lane's
// low byte (the lane's high word looks up entry 0, which is masked off).
struct WordTable {
    __m512i parts[8];

    explicit WordTable(const uint16_t* pEntries)
    {
        for (int i = 0; i < 8; ++i)
            parts[i] = _mm512_loadu_si512(pEntries + 32 * i);
    }
    __m512i Lookup(__m512i index) const
    {
        const __m512i q0 = _mm512_permutex2var_epi16(parts[0], index, parts[1]);
        const __m512i q1 = _mm512_permutex2var_epi16(parts[2], index, parts[3]);
        const __m512i q2 = _mm512_permutex2var_epi16(parts[4], index, parts[5]);
        const __m512i q3 = _mm512_permutex2var_epi16(parts[6], index, parts[7]);
        const __mmask32 b6 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(64));
        const __mmask32 b7 = _mm512_test_epi16_mask(index, _mm512_set1_epi16(128));
        const __m512i first = _mm512_mask_blend_epi16(b6, q0, q1), second = _mm512_mask_blend_epi16(b6, q2, q3);
        return _mm512_and_si512(_mm512_mask_blend_epi16(b7, first, second), _mm512_set1_epi32(0xFFFF));
    }
};

struct ScaleTables {
    WordTable turn;
    WordTable value;
    WordTable saturation;
};

// Up to sixteen pixels; the bytes beyond nPixels are neither read nor written.
inline void AdjustHsvPixels(const uint8_t* pIn, uint8_t* pOut, int nPixels, const ScaleTables& scales)
{
    // A whole vector where the row still has 64 bytes; masked only at the row's end.
    const __mmask64 bytes = nPixels >= 16 ? __mmask64(0xFFFFFFFFFFFF) : (__mmask64(1) << (3 * nPixels)) - 1;
    const __m512i spread = SpreadPixels(nPixels >= 22 ? _mm512_loadu_si512(pIn) : _mm512_maskz_loadu_epi8(bytes, pIn));
    const __m512i b = Channel(spread, 0), g = Channel(spread, 1), r = Channel(spread, 2);

    const __m512i nMax = _mm512_max_epi32(_mm512_max_epi32(r, g), b);
    const __m512i d = _mm512_sub_epi32(nMax, _mm512_min_epi32(_mm512_min_epi32(r, g), b));
    const __mmask16 red = _mm512_cmpeq_epi32_mask(nMax, r);
    const __mmask16 green = _mm512_kandn(red, _mm512_cmpeq_epi32_mask(nMax, g));
    // diff + off × d: g − b for red, b − r + 2 d for green, r − g + 4 d for blue.
    __m512i t = _mm512_add_epi32(_mm512_sub_epi32(r, g), _mm512_slli_epi32(d, 2));
    t = _mm512_mask_add_epi32(t, green, _mm512_sub_epi32(b, r), _mm512_slli_epi32(d, 1));
    t = _mm512_mask_sub_epi32(t, red, g, b);
    const __m512i nNum = _mm512_add_epi32(_mm512_slli_epi32(t, 8), _mm512_mullo_epi32(d, _mm512_set1_epi32(1539)));
    const __m512i nDen = _mm512_mullo_epi32(_mm512_max_epi32(d, _mm512_set1_epi32(1)), _mm512_set1_epi32(6));
    const __m512i nHue = _mm512_and_si512(
        _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(nNum), _mm512_cvtepi32_ps(nDen))), _mm512_set1_epi32(255));

    // The turned hue's ramp and sector, from the per-call turn table held in registers.
    const __m512i turn = scales.turn.Lookup(nHue);
    const __m512i f = _mm512_and_si512(turn, _mm512_set1_epi32(511));
    const __m512i sector = _mm512_srli_epi32(turn, 9);

    // Saturation trunc(255 d / max + 0.5) is floor((510 d + max) / (2 max)), taken in float as
    // the hue is: both below 2^18, and a quotient that is not whole lies at least 1/510 from
    // the next whole number. A whole one is exact. Grey (d = 0) gives 0, black 0 / 1.
    const __m512i nSatNum = _mm512_add_epi32(_mm512_sub_epi32(_mm512_slli_epi32(d, 9), _mm512_slli_epi32(d, 1)), nMax);
    const __m512i nSatDen = _mm512_max_epi32(_mm512_slli_epi32(nMax, 1), _mm512_set1_epi32(1));
    const __m512i nSat = _mm512_cvttps_epi32(_mm512_div_ps(_mm512_cvtepi32_ps(nSatNum), _mm512_cvtepi32_ps(nSatDen)));
    const __m512i v = scales.value.Lookup(nMax);
    const __m512i sv = _mm512_mullo_epi32(scales.saturation.Lookup(nSat), v);
    // low = v − s v / 255, and x / 255 for 0 <= x <= 65025 is (x × 32897) >> 23: the high half
    // of a 16-bit product, then 7 more.
    const __m512i low = _mm512_sub_epi32(v, _mm512_srli_epi32(_mm512_mulhi_epu16(sv, _mm512_set1_epi32(32897)), 7));
    const __m512i scaled = _mm512_srli_epi32(_mm512_mullo_epi32(f, sv), 8);
    const __m512i mid = _mm512_add_epi32(
        low, _mm512_srli_epi32(_mm512_mulhi_epu16(scaled, _mm512_set1_epi32(32897)), 7));

    // Each pixel's palette, its bytes then put in sector order; the byte shuffle works within
    // 128-bit lanes, so each dword's index is moved to its own place in the lane.
    const __m512i palette =
        _mm512_ternarylogic_epi32(v, _mm512_slli_epi32(mid, 8), _mm512_slli_epi32(low, 16), 0xFE);
    const __m512i order = _mm512_add_epi32(_mm512_permutexvar_epi32(sector, SectorShuffles()),
                                           _mm512_set4_epi32(0x0C0C0C0C, 0x08080808, 0x04040404, 0));
    const __m512i joined = _mm512_shuffle_epi8(palette, order);
    // Each lane's four pixels to its first 12 bytes, then the lanes together.
    const __m512i pack = _mm512_set4_epi32(int(0x80808080u), 0x0E0D0C0A, 0x09080605, 0x04020100);
    const __m512i packed = _mm512_permutexvar_epi32(
        _mm512_setr_epi32(0, 1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 14, 0, 0, 0, 0), _mm512_shuffle_epi8(joined, pack));
    if (nPixels >= 16) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut), _mm512_castsi512_si256(packed));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pOut + 32), _mm512_extracti32x4_epi32(packed, 2));
    } else {
        _mm512_mask_storeu_epi8(pOut, bytes, packed);
    }
}

void AdjustHsvRowsWritten(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, size_t nStride,
                          const HsvTables& tables)
{
    const ScaleTables scales{WordTable(tables.turnedRamps), WordTable(tables.scaledValue),
                             WordTable(tables.scaledSaturation)};
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pIn = LaneRow(pSrc, nStride, i);
        uint8_t* pOut = LaneRow(pDst, nStride, i);
        for (int x = 0; x < nWidth; x += 16)
            AdjustHsvPixels(pIn + 3 * size_t(x), pOut + 3 * size_t(x), nWidth - x, scales);
    }
}

}  // namespace
