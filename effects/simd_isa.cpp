/*
 * Picks the instruction set for the vector paths and hands out its kernel table. CPU detection
 * gives the widest set, an environment request may lower it, and the outcome is kept in function
 * statics, so later calls cost only a lookup and the choice holds for the life of the process.
 */
#include "effects/simd_isa.h"

#include <cstdlib>
#include <cstring>

#include "effects/simd_kernels.h"

namespace fx {

namespace {

constexpr SimdIsa kAllSets[] = {SimdIsa::kBaseline, SimdIsa::kAvx2, SimdIsa::kAvx512};

}  // namespace

bool SimdIsaSupported(SimdIsa isa)
{
#if defined(__x86_64__) || defined(__i386__)
    switch (isa) {
    case SimdIsa::kBaseline: return true;
    case SimdIsa::kAvx2: return __builtin_cpu_supports("avx2");
    case SimdIsa::kAvx512:
        // One missing subset rules out the whole table, as its kernels are compiled for all four
        // together.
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

const char* SimdIsaName(SimdIsa isa)
{
    switch (isa) {
    case SimdIsa::kBaseline: return "baseline";
    case SimdIsa::kAvx2: return "avx2";
    case SimdIsa::kAvx512: return "avx512";
    }
    return "";
}

SimdIsa ChooseSimdIsa(const char* pRequest, SimdIsa best)
{
    if (!pRequest)
        return best;
    // The comparison needs the enum ordered from narrow to wide. With best at kAvx2, "avx512"
    // gives kAvx2 and "baseline" gives kBaseline.
    for (SimdIsa isa : kAllSets)
        if (std::strcmp(pRequest, SimdIsaName(isa)) == 0)
            return isa < best ? isa : best;
    return best;  // a misspelt request must not turn the vector paths off
}

SimdIsa ActiveSimdIsa()
{
    static const SimdIsa active = ChooseSimdIsa(std::getenv("LUMETTO_SIMD"), BestSimdIsa());
    return active;
}

const SimdKernels& SimdKernelsFor(SimdIsa isa)
{
    switch (isa) {
    case SimdIsa::kAvx512: return avx512::kKernels;
    case SimdIsa::kAvx2: return avx2::kKernels;
    case SimdIsa::kBaseline: break;
    }
    // Placed after the switch, so a value outside the enum also gets the baseline table.
    return baseline::kKernels;
}

const SimdKernels& ActiveSimdKernels()
{
    static const SimdKernels& kernels = SimdKernelsFor(ActiveSimdIsa());
    return kernels;
}

}  // namespace fx
