// The effects' vector paths compiled for one instruction set (flags in CMakeLists.txt),
// exported as one table.
// Nothing here may call an inline function from outside namespace fx::avx512 (lanes_common.h);
// tests/effects/simd_symbols.sh checks the object for it.
#include <cstddef>
#include <cstdint>

#include <immintrin.h>

// GCC 12's AVX-512 headers start masked operations from a deliberately undefined vector and
// then warn about it where they are inlined; the values are never read.
#if defined(__GNUC__) && !defined(__clang__) && __GNUC__ == 12
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "effects/hsv_tables.h"
#include "effects/simd_kernels.h"

namespace fx::avx512 {

#include "effects/lanes_common.h"

// SSE2 has no per-lane shifts: the saturation effect looks its sector up instead.
constexpr bool kTurnsFromTable = false;

#include "effects/adjust_hsv_lanes.h"
#include "effects/adjust_hsv_avx512.h"
#include "effects/auto_levels_lanes.h"
#include "effects/convolve_lanes.h"
#include "effects/pencil_lanes.h"

constinit const SimdKernels kKernels = {
    .pfnConvolve3x3Rows = Convolve3x3Rows,
    .pfnPencilRows = PencilRows,
    .pfnAdjustHsvRows = AdjustHsvRowsWritten,
    .bHsvRowsReadLevels = false,
    .pfnAutoLevelsExtremes = AutoLevelsExtremes,
    .pfnAutoLevelsStretch = AutoLevelsStretch,
};

}  // namespace fx::avx512
