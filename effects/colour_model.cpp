#include "effects/colour_model.h"

void RgbToHsv(int, int, int, int& nHue, int& nSat, int& nVal)
{
    nHue = nSat = nVal = 0;
}

void HsvToRgb(int, int, int, int& nRed, int& nGreen, int& nBlue)
{
    nRed = nGreen = nBlue = 0;
}
