/*
 * Computes the sizes behind a resize request from the photo's full dimensions. ReductionForResize
 * needs only the file, so it can choose a reduction before decoding; FullUprightSize then recovers
 * the full size from the header and the decoded picture, and ResultFit applies the request to it.
 * In both request functions a percentage takes precedence over a box.
 */
#include "batch/result_fit.h"

#include <algorithm>
#include <cstdint>

#include "batch/jpeg_header.h"

FittedSize FullUprightSize(const std::string& strInput, int nReduce, const DibImage& decoded)
{
    int nWidth = 0, nHeight = 0;
    if (nReduce <= 1 || !ReadJpegSize(strInput, &nWidth, &nHeight))
        return {decoded.Width(), decoded.Height()};
    // The library's reduced size is the stored one divided and rounded up; a picture turned
    // upright has its sides the other way.
    const int nReducedWidth = (nWidth + nReduce - 1) / nReduce;
    const int nReducedHeight = (nHeight + nReduce - 1) / nReduce;
    // At nReduce 8 a stored 4000x3000 decodes to 500x375, or to 375x500 when turned, which gives
    // 3000x4000 below.
    if (decoded.Width() == nReducedWidth && decoded.Height() == nReducedHeight)
        return {nWidth, nHeight};
    if (decoded.Width() == nReducedHeight && decoded.Height() == nReducedWidth)
        return {nHeight, nWidth};
    return {decoded.Width(), decoded.Height()};
}

FittedSize ResultFit(const ResizeRequest& request, FittedSize full, const DibImage& decoded)
{
    FittedSize fit = full;
    if (request.nPercent > 0) {
        auto share = [&](int nSide) {
            // Rounds half up in whole numbers: 25% of 4002 is 1000.5 and gives 1001. 64 bits hold
            // the product.
            const int64_t nShare = (int64_t(nSide) * request.nPercent * 2 + 100) / 200;
            // A tiny share rounds to 0, as 1% of 40 does, but a side needs at least one pixel.
            return static_cast<int>(std::max<int64_t>(nShare, 1));
        };
        fit = {share(full.nWidth), share(full.nHeight)};
    } else if (request.nBoxWidth > 0) {
        fit = FitInside(full.nWidth, full.nHeight, request.nBoxWidth, request.nBoxHeight);
    }
    return {std::min(fit.nWidth, decoded.Width()), std::min(fit.nHeight, decoded.Height())};
}

int ReductionForResize(const std::string& strInput, const ResizeRequest& request, int nCover)
{
    if (request.nPercent == 0)
        return ReductionToCover(strInput, request.nBoxWidth, request.nBoxHeight, nCover);
    int nWidth = 0, nHeight = 0;
    if (!ReadJpegSize(strInput, &nWidth, &nHeight))
        return 1;
    auto share = [&](int nSide) { return (int64_t(nSide) * request.nPercent * 2 + 100) / 200 * nCover; };
    // Largest first, so the first that covers wins: 4000x3000 at 25% needs 1000x750, which 8
    // misses and 4 just meets. With nCover 2 the answer is 2.
    for (int nReduce : {8, 4, 2}) {
        // Turning the photo turns its shares with it: each side is checked against its own.
        if ((nWidth + nReduce - 1) / nReduce >= share(nWidth) && (nHeight + nReduce - 1) / nReduce >= share(nHeight))
            return nReduce;
    }
    return 1;
}
