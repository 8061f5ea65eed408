/*
 * Supplies the effect tests with what they run over: the instruction sets this CPU supports,
 * picture sizes, and the sharp kernel set to a depth.
 */
#include "tests/effects/effect_pictures.h"

#include "effects/convolve.h"

std::vector<fx::SimdIsa> SupportedIsas()
{
    std::vector<fx::SimdIsa> isas;
    for (fx::SimdIsa isa : {fx::SimdIsa::kBaseline, fx::SimdIsa::kAvx2, fx::SimdIsa::kAvx512})
        if (fx::SimdIsaSupported(isa))
            isas.push_back(isa);
    return isas;
}

const char* IsaName(fx::SimdIsa isa)
{
    switch (isa) {
    case fx::SimdIsa::kBaseline: return "baseline";
    case fx::SimdIsa::kAvx2: return "avx2";
    case fx::SimdIsa::kAvx512: return "avx512";
    }
    // Reached only by a value outside the cases above.
    return "?";
}

std::vector<std::array<int, 2>> OddSizes()
{
    return {{1, 1}, {2, 2}, {3, 3}, {1, 9}, {9, 1}, {3, 7}, {4, 4}, {5, 4}, {7, 5},
            {17, 3}, {37, 23}, {64, 6}, {101, 7}, {130, 5}, {200, 4}, {555, 3}, {1030, 4}};
}

std::array<double, 9> SharpKernel(int nDepth)
{
    std::array<double, 9> k = std::to_array(fx::kSharpKernel);
    // Works in place, so k holds the constant weights first.
    fx::SharpKernelForDepth(nDepth, k.data());
    return k;
}
