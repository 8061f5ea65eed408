// The program's integer colour model: hue on a circle of 256 steps, saturation and value 0..255.
#pragma once

void RgbToHsv(int nRed, int nGreen, int nBlue, int& nHue, int& nSat, int& nVal);
void HsvToRgb(int nHue, int nSat, int nVal, int& nRed, int& nGreen, int& nBlue);
