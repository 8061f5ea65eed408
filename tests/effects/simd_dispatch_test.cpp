// The table of vector kernels: which set a LUMETTO_SIMD request gives, and that the effects
// run on the set the environment picked (CTest runs this suite again under each request).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "effects/simd_isa.h"
#include "effects/simd_kernels.h"

namespace {

using fx::SimdIsa;

TEST(SimdDispatch, RequestsNarrowButNeverWiden)
{
    struct Case { const char* pRequest; SimdIsa best, expected; };
    const Case cases[] = {
        {nullptr, SimdIsa::kAvx512, SimdIsa::kAvx512},
        {"baseline", SimdIsa::kAvx512, SimdIsa::kBaseline},
        {"avx2", SimdIsa::kAvx512, SimdIsa::kAvx2},
        {"avx512", SimdIsa::kAvx512, SimdIsa::kAvx512},
        {"avx512", SimdIsa::kAvx2, SimdIsa::kAvx2},
        {"avx512", SimdIsa::kBaseline, SimdIsa::kBaseline},
        {"avx2", SimdIsa::kBaseline, SimdIsa::kBaseline},
        {"baseline", SimdIsa::kBaseline, SimdIsa::kBaseline},
        // Unknown values are ignored, not taken as "off".
        {"", SimdIsa::kAvx2, SimdIsa::kAvx2},
        {"AVX2", SimdIsa::kAvx512, SimdIsa::kAvx512},
        {"sse2", SimdIsa::kAvx512, SimdIsa::kAvx512},
        {"avx2 ", SimdIsa::kAvx512, SimdIsa::kAvx512},
        {"avx", SimdIsa::kAvx512, SimdIsa::kAvx512},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fx::ChooseSimdIsa(c.pRequest, c.best), c.expected)
            << (c.pRequest ? c.pRequest : "(unset)") << " with " << fx::SimdIsaName(c.best);
}

// Without LUMETTO_SIMD the widest set the CPU has; with it, what the request names where
// the CPU has it.
TEST(SimdDispatch, TheEnvironmentPicksTheActiveTable)
{
    const char* pRequest = std::getenv("LUMETTO_SIMD");
    SimdIsa expected = fx::BestSimdIsa();
    for (SimdIsa isa : {SimdIsa::kBaseline, SimdIsa::kAvx2, SimdIsa::kAvx512})
        if (pRequest && std::string(pRequest) == fx::SimdIsaName(isa) && fx::SimdIsaSupported(isa))
            expected = isa;
    EXPECT_EQ(fx::ActiveSimdIsa(), expected) << "LUMETTO_SIMD=" << (pRequest ? pRequest : "(unset)");
    EXPECT_EQ(&fx::ActiveSimdKernels(), &fx::SimdKernelsFor(expected));
}

}  // namespace
