#include "effects/simd_isa.h"

namespace fx {

bool SimdIsaSupported(SimdIsa isa)
{
#if defined(__x86_64__) || defined(__i386__)
    switch (isa) {
    case SimdIsa::kBaseline: return true;
    case SimdIsa::kAvx2: return __builtin_cpu_supports("avx2");
    case SimdIsa::kAvx512:
        return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
               __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512dq");
    }
    return false;
#else
    return isa == SimdIsa::kBaseline;
#endif
}

SimdIsa BestSimdIsa()
{
    static const SimdIsa best = [] {
        if (SimdIsaSupported(SimdIsa::kAvx512))
            return SimdIsa::kAvx512;
        if (SimdIsaSupported(SimdIsa::kAvx2))
            return SimdIsa::kAvx2;
        return SimdIsa::kBaseline;
    }();
    return best;
}

}  // namespace fx
