// Vector path of the saturation effect, one pixel per lane; included by simd_<set>.cpp
// inside namespace fx::<set>. Same figures as RgbToHsv, the adjustment and HsvToRgb:
//  - saturation trunc(255.0 × d / max + 0.5) is floor((510 d + max) / (2 max)): the double
//    sum is exact when it is a whole number and otherwise at least 1/510 away from one;
//  - hue trunc(q × 256/6 + 256.5) is floor((256 (diff + off × d) + 1539 d) / (6 d)): the
//    exact figure is never whole (that would need 256 to divide 3 d) and lies at least
//    1/1530 from a whole number, far beyond the doubles' rounding;
//  - both quotients are taken in float: numerators below 2^21 and quotients below 512 are
//    at least 1/1530 from the next whole number while a float step there is 2^-14;
//  - x / 255 for 0 <= x <= 65025 is (x × 32897) >> 23, and x / 65280 is (x >> 8) / 255.
// The whole-colour-cube test checks all of it against the plain loop.

inline void AdjustHsvRow(const uint8_t* __restrict pIn, uint8_t* __restrict pOut, int nWidth,
                         double dShift, double dSat, double dVal)
{
    for (int x = 0; x < nWidth; ++x) {
        const int b = pIn[3 * x];
        const int g = pIn[3 * x + 1];
        const int r = pIn[3 * x + 2];
        const int nMax = std::max(std::max(r, g), b);
        const int nMin = std::min(std::min(r, g), b);
        const int d = nMax - nMin;
        const int nRed = nMax == r;
        const int nGreen = (nMax == g) & (nRed ^ 1);
        const int nDiff = nRed ? g - b : (nGreen ? b - r : r - g);
        const int nOff = nRed ? 0 : (nGreen ? 2 : 4);
        // Grey: d = 0 and so diff = 0; a divisor of 6 keeps the quotient 0.
        const int nDen = std::max(6 * d, 6);
        const int nHueNum = 256 * (nDiff + nOff * d) + 1539 * d;
        const int nHue = static_cast<int>(static_cast<float>(nHueNum) / static_cast<float>(nDen)) & 255;
        // Grey gives (0 + max) / (2 max) = 0 (and 0 / 2 for black), so no test for d = 0.
        const int nSat = static_cast<int>(static_cast<float>(510 * d + nMax) /
                                          static_cast<float>(std::max(2 * nMax, 2)));

        const int h = static_cast<int>(nHue + dShift) & 255;
        const int s = static_cast<int>(std::max(std::min(nSat * dSat, 255.0), 0.0));
        const int v = static_cast<int>(std::max(std::min(nMax * dVal, 255.0), 0.0));

        const int i = (6 * h) >> 8;
        const int nRamp = 6 * h - 512 * ((i + 1) >> 1);
        const int f = (i & 1) ? -nRamp : nRamp;
        const int sv = s * v;
        const int nLow = v - ((sv * 32897) >> 23);
        const int nMid = nLow + ((((f * sv) >> 8) * 32897) >> 23);
        // Bit i of each mask says whether sector i takes the value or mid for that channel.
        const int nOutRed = (0x21 >> i) & 1 ? v : ((0x12 >> i) & 1 ? nMid : nLow);
        const int nOutGreen = (0x06 >> i) & 1 ? v : ((0x09 >> i) & 1 ? nMid : nLow);
        const int nOutBlue = (0x18 >> i) & 1 ? v : ((0x24 >> i) & 1 ? nMid : nLow);
        pOut[3 * x] = static_cast<uint8_t>(nOutBlue);
        pOut[3 * x + 1] = static_cast<uint8_t>(nOutGreen);
        pOut[3 * x + 2] = static_cast<uint8_t>(nOutRed);
    }
}

void AdjustHsvRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                   const HsvFactors& factors)
{
    const size_t nStride = DibStride(nWidth);
    for (int i = 0; i < nHeight; ++i)
        AdjustHsvRow(DibRow(pSrc, nStride, i), DibRow(pDst, nStride, i), nWidth, factors.dShift,
                     factors.dSat, factors.dVal);
}
