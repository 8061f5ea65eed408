#include "effects/convolve.h"

namespace fx {

void SharpKernelForDepth(int nDepth, double* pKernel)
{
    const double edge = -0.3 - nDepth * 0.002;
    const double centre = nDepth * 0.015 + 2.0;
    pKernel[1] = pKernel[3] = pKernel[5] = pKernel[7] = edge;
    pKernel[4] = centre;
}

void Convolve3x3(const uint8_t*, uint8_t*, int, int, const double*)
{
}

}  // namespace fx
