// The size --max-size reduces a result to, worked out from the photo's full upright size, so
// that the decode reduction (-r) never changes it.
#pragma once

#include <string>

#include "batch/area_reduce.h"
#include "picture/dib_image.h"

struct ResizeRequest {
    int nBoxWidth = 0;  // a box to fit inside; 0: none
    int nBoxHeight = 0;
    int nPercent = 0;   // or a share of the size; 0: none
    bool IsSet() const { return nBoxWidth > 0 || nPercent > 0; }
};

// The photo's size before any decode reduction, turned as the decoded picture is: the JPEG
// header's when the decode was reduced by nReduce, else the decoded size itself.
FittedSize FullUprightSize(const std::string& strInput, int nReduce, const DibImage& decoded);

// The size to reduce to: as `convert -resize 'WxH>'` gives it for a box, each side rounded
// for a share; never larger than the decoded picture.
FittedSize ResultFit(const ResizeRequest& request, FittedSize full, const DibImage& decoded);

// -r auto: the largest decode reduction whose picture still covers nCover times the
// result's size.
int ReductionForResize(const std::string& strInput, const ResizeRequest& request, int nCover = 1);
