// The effects' vector paths compiled for one instruction set (flags in CMakeLists.txt).
#include <cstddef>
#include <algorithm>
#include <cstdint>

#include "effects/simd_kernels.h"
#include "engine/dib_layout.h"

namespace fx::avx2 {

#include "effects/adjust_hsv_lanes.h"
#include "effects/auto_levels_lanes.h"
#include "effects/convolve_lanes.h"
#include "effects/pencil_lanes.h"

}  // namespace fx::avx2
