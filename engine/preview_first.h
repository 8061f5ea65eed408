// The preview before the full-size result: the current effect's rows made band by band
// from the source and each band reduced into the preview while it is still in cache, so
// a pass writes no full-size picture that the preview then reads again.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/preview_reduce.h"

class CImageEngine;

// True when the current effect can be made band by band into a preview: it needs only
// near rows and draws no random numbers, and a source is loaded.
bool CanProcessIntoPreview(const CImageEngine& engine);
// The current effect's result over the source, reduced by the spans into pOut: the same
// pixels as reducing the working picture that Process makes, which it leaves as it was.
// The engine ends as Process leaves it (the picture's size, the last pixel's values) but for
// the working picture, which follows with the engine's CompleteWorkBehind (or its helper
// thread, StartWorkBehind). Only the source rows the spans reach are made. False, with nothing written, when
// CanProcessIntoPreview is false.
bool ProcessIntoPreview(CImageEngine& engine, const PreviewSpans& spans, uint8_t* pOut, size_t nOutStride);
