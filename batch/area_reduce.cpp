#include "batch/area_reduce.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <vector>

#include "picture/dib_layout.h"

namespace {

// Along one axis, source pixel i spans [i * nOut, (i + 1) * nOut) and output pixel o spans
// [o * nIn, (o + 1) * nIn): integer units in which every overlap is a whole number, and the
// weights of one output pixel add up to nIn.
struct Span {
    int nFirst = 0;              // the first source pixel it covers
    int nLast = 0;               // the last
    uint64_t nFirstWeight = 0;   // their overlaps; nOut for the pixels between
    uint64_t nLastWeight = 0;
};

std::vector<Span> Spans(int nIn, int nOut)
{
    std::vector<Span> spans(static_cast<size_t>(nOut));
    for (int o = 0; o < nOut; ++o) {
        const int64_t nStart = int64_t(o) * nIn, nEnd = int64_t(o + 1) * nIn;
        Span& span = spans[static_cast<size_t>(o)];
        span.nFirst = static_cast<int>(nStart / nOut);
        span.nLast = static_cast<int>((nEnd - 1) / nOut);
        if (span.nFirst == span.nLast) {
            span.nFirstWeight = span.nLastWeight = static_cast<uint64_t>(nEnd - nStart);
        } else {
            span.nFirstWeight = static_cast<uint64_t>(int64_t(span.nFirst + 1) * nOut - nStart);
            span.nLastWeight = static_cast<uint64_t>(nEnd - int64_t(span.nLast) * nOut);
        }
    }
    return spans;
}

// One source row's weighted sums per output column and channel.
void SumRow(const uint8_t* pRow, const std::vector<Span>& columns, uint64_t nMiddleWeight, uint64_t* pSums)
{
    for (const Span& span : columns) {
        const uint8_t* p = pRow + size_t(span.nFirst) * 3;
        uint64_t b = p[0] * span.nFirstWeight, g = p[1] * span.nFirstWeight, r = p[2] * span.nFirstWeight;
        if (span.nLast != span.nFirst) {
            uint32_t nb = 0, ng = 0, nr = 0;  // the whole pixels between, weighted once
            for (int x = span.nFirst + 1; x < span.nLast; ++x) {
                p += 3;
                nb += p[0];
                ng += p[1];
                nr += p[2];
            }
            p += 3;
            b += nb * nMiddleWeight + p[0] * span.nLastWeight;
            g += ng * nMiddleWeight + p[1] * span.nLastWeight;
            r += nr * nMiddleWeight + p[2] * span.nLastWeight;
        }
        pSums[0] = b;
        pSums[1] = g;
        pSums[2] = r;
        pSums += 3;
    }
}

}  // namespace

FittedSize FitInside(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight)
{
    if (nWidth <= nBoxWidth && nHeight <= nBoxHeight)
        return {nWidth, nHeight};
    // The side that limits the scale takes the box's size; the other is rounded to nearest.
    if (int64_t(nWidth) * nBoxHeight >= int64_t(nHeight) * nBoxWidth) {
        const int64_t nOther = (int64_t(nHeight) * nBoxWidth * 2 + nWidth) / (int64_t(nWidth) * 2);
        return {nBoxWidth, static_cast<int>(nOther < 1 ? 1 : nOther)};
    }
    const int64_t nOther = (int64_t(nWidth) * nBoxHeight * 2 + nHeight) / (int64_t(nHeight) * 2);
    return {static_cast<int>(nOther < 1 ? 1 : nOther), nBoxHeight};
}

std::unique_ptr<DibImage> ReduceByArea(const DibImage& source, int nOutWidth, int nOutHeight)
{
    const int nWidth = source.Width(), nHeight = source.Height();
    if (nOutWidth < 1 || nOutHeight < 1 || nOutWidth > nWidth || nOutHeight > nHeight)
        return nullptr;
    std::unique_ptr<DibImage> pOut = DibImage::CreateForOverwrite(nOutWidth, nOutHeight);
    if (!pOut)
        return nullptr;
    const std::vector<Span> columns = Spans(nWidth, nOutWidth);
    const std::vector<Span> rows = Spans(nHeight, nOutHeight);
    const size_t nValues = size_t(nOutWidth) * 3;
    std::vector<uint64_t> rowSums(nValues), sums(nValues);
    // The bottom-up rows map onto each other as top-down ones would: the spans are symmetric.
    const uint64_t nTotal = uint64_t(nWidth) * uint64_t(nHeight);
    int nSummedRow = -1;
    for (int oy = 0; oy < nOutHeight; ++oy) {
        const Span& span = rows[size_t(oy)];
        std::fill(sums.begin(), sums.end(), 0);
        for (int y = span.nFirst; y <= span.nLast; ++y) {
            const uint64_t nWeight = y == span.nFirst ? span.nFirstWeight : y == span.nLast ? span.nLastWeight : uint64_t(nOutHeight);
            if (y != nSummedRow)  // a row on the edge between two output rows is summed once
                SumRow(DibRow(source.Bits(), source.Stride(), y), columns, uint64_t(nOutWidth), rowSums.data());
            nSummedRow = y;
            for (size_t i = 0; i < nValues; ++i)
                sums[i] += rowSums[i] * nWeight;
        }
        uint8_t* pDst = DibRow(pOut->Bits(), pOut->Stride(), oy);
        for (size_t i = 0; i < nValues; ++i)
            pDst[i] = static_cast<uint8_t>((sums[i] + nTotal / 2) / nTotal);
    }
    return pOut;
}
