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

}  // namespace fx
