// Vector path of the saturation effect, one pixel per lane; included by simd_<set>.cpp
// inside namespace fx::<set>. The hue comes from the division below and is turned as the
// reference turns it; saturation and value, scaled, come from the per-call table
// (hsv_tables.h) with low and s × v; then the sector step of HsvToRgb. Where the set has no
// per-lane shifts (SSE2) the turned hue's sector comes from the per-call turn table.
//  - hue trunc(q × 256/6 + 256.5) is floor((256 (diff + off × d) + 1539 d) / (6 d)): the
//    exact figure is never whole (that would need 256 to divide 3 d) and lies at least
//    1/1530 from a whole number, far beyond the doubles' rounding. The quotient is taken
//    in float: numerator and divisor are whole numbers below 2^21, exact in float, and a
//    quotient below 512 rounds by at most 2^-15, never across the next whole number;
//  - mid = low + (f × s × v) / 65280 = low + ((f × sv) >> 8) / 255, and x / 255 for
//    0 <= x <= 65025 is (x × 32897) >> 23.
// The whole-colour-cube test checks all of it against the plain loop.

inline void AdjustHsvRow(const uint8_t* __restrict pIn, uint8_t* __restrict pOut, int nWidth,
                         const uint32_t* __restrict pLevels, double dShift,
                         const uint32_t* __restrict pTurns)
{
    for (int x = 0; x < nWidth; ++x) {
        const int b = pIn[3 * x];
        const int g = pIn[3 * x + 1];
        const int r = pIn[3 * x + 2];
        const int nMax = LaneMax(LaneMax(r, g), b);
        const int nMin = LaneMin(LaneMin(r, g), b);
        const int d = nMax - nMin;
        const int nRed = nMax == r;
        const int nGreen = (nMax == g) & (nRed ^ 1);
        const int nDiff = nRed ? g - b : (nGreen ? b - r : r - g);
        const int nOff = nRed ? 0 : (nGreen ? 2 : 4);
        // Grey: d = 0 and so diff = 0; a divisor of 6 keeps the quotient 0.
        const float fNum = static_cast<float>(nDiff + nOff * d) * 256.0f + static_cast<float>(d) * 1539.0f;
        const float fDen = static_cast<float>(LaneMax(d, 1)) * 6.0f;
        const int nHue = static_cast<int>(fNum / fDen) & 255;

        const uint32_t nLevels = pLevels[d * 256 + nMax];
        const int v = nLevels & 255;
        const int nLow = (nLevels >> 8) & 255;
        const int sv = nLevels >> 16;
        int f, nOutRed, nOutGreen, nOutBlue;
        if constexpr (kTurnsFromTable) {
            const uint32_t nTurn = pTurns[nHue];
            f = nTurn & 511;
            const int nMid = nLow + ((((f * sv) >> 8) * 32897) >> 23);
            nOutRed = (nTurn & kRedIsValue) ? v : ((nTurn & kRedIsMid) ? nMid : nLow);
            nOutGreen = (nTurn & kGreenIsValue) ? v : ((nTurn & kGreenIsMid) ? nMid : nLow);
            nOutBlue = (nTurn & kBlueIsValue) ? v : ((nTurn & kBlueIsMid) ? nMid : nLow);
        } else {
            const int h = static_cast<int>(nHue + dShift) & 255;  // the reference's double sum
            const int i = (6 * h) >> 8;
            const int nRamp = 6 * h - 512 * ((i + 1) >> 1);
            f = (i & 1) ? -nRamp : nRamp;
            const int nMid = nLow + ((((f * sv) >> 8) * 32897) >> 23);
            // Bit i of each mask: whether sector i gives the channel the value, or mid (else low).
            nOutRed = (0x21 >> i) & 1 ? v : ((0x12 >> i) & 1 ? nMid : nLow);
            nOutGreen = (0x06 >> i) & 1 ? v : ((0x09 >> i) & 1 ? nMid : nLow);
            nOutBlue = (0x18 >> i) & 1 ? v : ((0x24 >> i) & 1 ? nMid : nLow);
        }
        pOut[3 * x] = static_cast<uint8_t>(nOutBlue);
        pOut[3 * x + 1] = static_cast<uint8_t>(nOutGreen);
        pOut[3 * x + 2] = static_cast<uint8_t>(nOutRed);
    }
}

void AdjustHsvRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, size_t nStride,
                   const HsvTables& tables)
{
    for (int i = 0; i < nHeight; ++i)
        AdjustHsvRow(LaneRow(pSrc, nStride, i), LaneRow(pDst, nStride, i), nWidth, tables.pLevels, tables.dShift,
                     tables.turns);
}
