// Reducing a picture with a separable Lanczos-3 filter, on the stored gamma-encoded values
// (as vipsthumbnail does by default): sharp like the web tools, no colour conversion cost.
// Integer weights of 14 bits and integer sums: the same bytes on every machine.
#pragma once

#include <memory>

#include "picture/dib_image.h"

// The largest whole box shrink along one axis that still leaves the filter a reduction of
// at least 3 (the rest of nIn / nOut): 1 when that reduction is below 6. A box leaves its
// pattern folded back below the new Nyquist limit; with three source pixels or more left per
// output pixel the filter's own lobes take it out (at 2 a zone plate keeps 7.9 % of it).
int LanczosBoxShrink(int nIn, int nOut);

// The picture reduced to exactly nOutWidth × nOutHeight, or null without memory or when
// either side would grow (never enlarges). Each output pixel's centre falls where it would
// in an exact scaling; edge pixels repeat outward. A large reduction is first averaged by
// whole boxes of LanczosBoxShrink pixels per axis (top and left aligned).
std::unique_ptr<DibImage> ReduceByLanczos(const DibImage& source, int nOutWidth, int nOutHeight);
