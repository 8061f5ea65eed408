// The preview before the full-size result: the current effect's rows made band by band
// from the source and each band reduced into the preview while it is still in cache, so
// a pass writes no full-size picture that the preview then reads again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "effects/adjust_hsv.h"
#include "engine/preview_reduce.h"

class CImageEngine;
class DibImage;
struct PassCopy;

// True when the current effect can be made band by band into a preview: it needs only
// near rows and draws no random numbers, or it says what it needs of the whole picture
// first; and a source is loaded.
bool CanProcessIntoPreview(const CImageEngine& engine);
// The same before a source is loaded: whether the effect can.
bool EffectCanProcessIntoPreview(const CImageEngine& engine);
// The current effect's result over the source, reduced by the spans into pOut: the same
// pixels as reducing the working picture that Process makes, which it leaves as it was.
// The engine ends as Process leaves it (the picture's size, the last pixel's values) but for
// the working picture, which follows with the engine's CompleteWorkBehind (or its helper
// thread, StartWorkBehind). Only the source rows the spans reach are made. False, with
// nothing written, when CanProcessIntoPreview is false.
bool ProcessIntoPreview(CImageEngine& engine, const PreviewSpans& spans, uint8_t* pOut, size_t nOutStride);

// The preview of one pass made output row by output row from a source of the pass's size,
// on any thread (each with its own scratch): the part of ProcessIntoPreview that a caller
// following a decode runs as the source's rows arrive.
class CPreviewBands {
public:
    // The source's sizes come apart from it: following a decode, the picture may be read
    // only while its rows are held (MakeRows), since a failed decode frees it.
    CPreviewBands(const PassCopy& pass, const DibImage& source, int nWidth, int nHeight, const PreviewSpans& spans,
                  uint8_t* pOut, size_t nOutStride);

    struct Scratch {
        std::vector<uint8_t> copy, band;
    };
    // Output rows [nFirst, nLast). A band that holds the picture's top row with its whole
    // width leaves the values of its last pixel in *pTop and sets *pTopMade.
    void MakeRows(int nFirst, int nLast, Scratch& scratch, fx::HsvPixel* pTop, bool* pTopMade) const;
    // Leaves in the engine the last pixel's values that a whole pass leaves: those of the band
    // that held the top row (bTopMade), else of the top row made once more, alone.
    void LeaveTopValues(CImageEngine& engine, fx::HsvPixel top, bool bTopMade) const;
    // Top rows of the source that output rows [0, nLast) read.
    int SourceRowsFor(int nLast) const;

private:
    void MakeView(int nViewBegin, int nViewEnd, bool bCrop, Scratch& scratch, fx::HsvPixel* pLast) const;

    const PassCopy& m_pass;
    const DibImage& m_source;
    int m_nSourceHeight;
    const PreviewSpans& m_spans;
    uint8_t* m_pOut;
    size_t m_nOutStride;
    bool m_bPlanned;
    int m_nReach;
    int m_nBorder;
    bool m_bInterior;
    int m_nBandRows;
    bool m_bCropped;
    int m_nCropFirst = 0;
    int m_nCropWidth = 0;
    size_t m_nCropStride = 0;
    PreviewSpans m_cropSpans;
};
