// Decorative frames: the picture lightened toward white near its edges, in eight kinds.
// Every band width comes from the height, also on the left and right edges.
#pragma once

#include <cstdint>

#include "effects/random_draw.h"

namespace fx {

// Kinds 0..7; any other kind writes nothing. Kinds 6 and 7 call pDraw.
void DrawFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nKind, RandomDraw pDraw);
// Whether a frame of the kind calls its draw: the dotted kinds scatter dots or vary strength.
bool FrameKindDraws(int nKind);

// Memory rows nFirst..nLast-1 of DrawFrame's result alone, from the whole picture pSrc; row i is
// written at pDstRows + (i - nFirst) × DibStride(nWidth). For the dotted kinds pDraw must continue
// from where the whole pass's draws stand at row nFirst (FrameDrawsBefore counts those before it);
// their rows are made on the calling thread in memory order, the other kinds' over the cores.
void DrawFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nKind, RandomDraw pDraw,
                   int nFirst, int nLast);
// How many draws DrawFrame of the kind takes before memory row nRow (nRow = nHeight: in all); 0 for
// kinds that never draw. A few integer steps, whatever the picture's size.
long long FrameDrawsBefore(int nWidth, int nHeight, int nKind, int nRow);

// Fading bands of width nBand on all four sides; variant 0 plain, 6 scattered white dots,
// 7 random strength (one draw per pixel that the bands reach, in memory order); variant 0
// never calls pDraw. A band of 0 copies the picture.
void PaintBandFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nVariant,
                    RandomDraw pDraw);

// White saw teeth at the bottom and top, white triangle-wave margins at the sides; kind 3
// halves the band. A tooth base of 0 (pictures too low for teeth) copies the picture.
void PaintJaggedFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nKind);

// White outside two circles of radius min(W, H) / 2, fading inward over nFade columns.
// A fade of 0 copies the picture.
void PaintRoundFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nFade);

// The painters above for memory rows nFirst..nLast-1 alone, row i at pDstRows + (i - nFirst) strides.
// The dotted variants' pDraw must stand where the whole picture's draws stand at row nFirst.
void PaintBandFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBand, int nVariant,
                        RandomDraw pDraw, int nFirst, int nLast);
void PaintJaggedFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBand, int nKind,
                          int nFirst, int nLast);
void PaintRoundFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nFade, int nFirst,
                         int nLast);
// The draws PaintBandFrame takes before memory row nRow (0..nHeight).
long long BandFrameDrawsBefore(int nWidth, int nHeight, int nBand, int nVariant, int nRow);

// The plain per-pixel loops that the painters above must equal byte for byte; kept for
// the comparison tests and the benchmarks.
namespace reference {
void PaintBandFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nVariant,
                    RandomDraw pDraw);
void PaintJaggedFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nKind);
void PaintRoundFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nFade);
}  // namespace reference

}  // namespace fx
