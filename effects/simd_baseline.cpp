// The effects' vector paths compiled for one instruction set (flags in CMakeLists.txt),
// exported as one table.
// Nothing here may call an inline function from outside namespace fx::baseline (lanes_common.h);
// tests/effects/simd_symbols.sh checks the object for it.
#include <cstddef>
#include <cstdint>

#include "effects/hsv_tables.h"
#include "effects/simd_kernels.h"

namespace fx::baseline {

#include "effects/lanes_common.h"

// SSE2 has no per-lane shifts: the saturation effect looks its sector up instead.
constexpr bool kTurnsFromTable = true;

#include "effects/adjust_hsv_lanes.h"
#include "effects/auto_levels_lanes.h"
#include "effects/convolve_lanes.h"
#include "effects/pencil_lanes.h"

constinit const SimdKernels kKernels = {
    .pfnConvolve3x3Rows = Convolve3x3Rows,
    .pfnPencilRows = PencilRows,
    .pfnAdjustHsvRows = AdjustHsvRows,
    .bHsvRowsReadLevels = true,
    .pfnAutoLevelsExtremes = AutoLevelsExtremes,
    .pfnAutoLevelsStretch = AutoLevelsStretch,
};

}  // namespace fx::baseline
