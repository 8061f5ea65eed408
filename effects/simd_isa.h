// The instruction sets that the effects' vector paths are built for, chosen at run time
// so that one binary runs everywhere and uses the widest vectors the CPU offers.
#pragma once

namespace fx {

enum class SimdIsa {
    kBaseline,  // plain x86-64 (SSE2)
    kAvx2,
    kAvx512,    // F, BW, VL and DQ
};

bool SimdIsaSupported(SimdIsa isa);
// The widest supported set, measured once.
SimdIsa BestSimdIsa();

// "baseline", "avx2" or "avx512": the names that LUMETTO_SIMD takes.
const char* SimdIsaName(SimdIsa isa);

// The set named by pRequest, but never above best; best when pRequest is null or no name.
SimdIsa ChooseSimdIsa(const char* pRequest, SimdIsa best);

// The set the effects run on: the widest supported, unless the environment variable
// LUMETTO_SIMD names a narrower one (to rule out a vector path in the field). Read once.
SimdIsa ActiveSimdIsa();

}  // namespace fx
