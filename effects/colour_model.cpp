/*
 * Converts between RGB and an integer hue, saturation and value, with the hue circle cut into six
 * sectors. Both directions round or truncate to integers, so a round trip can be off slightly:
 * (200, 100, 50) becomes hue 14, saturation 191, value 200, and comes back as (200, 100, 51).
 */
#include "effects/colour_model.h"

void RgbToHsv(int nRed, int nGreen, int nBlue, int& nHue, int& nSat, int& nVal)
{
    int nMax = nRed;
    if (nMax < nGreen)
        nMax = nGreen;
    if (nMax < nBlue)
        nMax = nBlue;
    int nMin = nRed <= nGreen ? nRed : nGreen;
    if (nMin > nBlue)
        nMin = nBlue;
    nVal = nMax;
    const int d = nMax - nMin;
    if (d == 0) {  // grey: no hue, no saturation
        nHue = 0;
        nSat = 0;
        return;
    }
    // nMax cannot be 0 here, because channels from 0 up with a nonzero spread have a positive
    // maximum.
    nSat = static_cast<int>(255.0 * d / nMax + 0.5);
    double q;
    if (nMax == nRed)
        q = static_cast<double>(nGreen - nBlue) / static_cast<double>(d);
    else if (nMax == nGreen)
        q = static_cast<double>(nBlue - nRed) / static_cast<double>(d) + 2.0;
    else
        q = static_cast<double>(nRed - nGreen) / static_cast<double>(d) + 4.0;
    // The truncated figure lies in 213..469, so the remainder is the wrapped hue.
    nHue = static_cast<int>(q * 42.666666666666664 + 256.5) % 256;
}

void HsvToRgb(int nHue, int nSat, int nVal, int& nRed, int& nGreen, int& nBlue)
{
    const int i = (6 * nHue) / 256;
    // f rises from 0 in even sectors and, once negated, falls from at most 256 in odd ones. The
    // divisor 65280 below is 255 * 256, for saturation and f together.
    int f = 6 * nHue - 512 * ((i + 1) / 2);
    if (i % 2 == 1)
        f = -f;
    const int nLow = nVal - (nSat * nVal) / 255;
    const int nMid = nLow + (f * nSat * nVal) / 65280;
    switch (i) {
    case 0: nRed = nVal; nGreen = nMid; nBlue = nLow; break;
    case 1: nRed = nMid; nGreen = nVal; nBlue = nLow; break;
    case 2: nRed = nLow; nGreen = nVal; nBlue = nMid; break;
    case 3: nRed = nLow; nGreen = nMid; nBlue = nVal; break;
    case 4: nRed = nMid; nGreen = nLow; nBlue = nVal; break;
    default: nRed = nVal; nGreen = nLow; nBlue = nMid; break;
    }
}
