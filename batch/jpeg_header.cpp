/*
 * Reads a JPEG's dimensions through libjpeg without decoding pixels, and picks how far a decode
 * may shrink a photo that must still cover a box. ReductionToCover passes the size ReadJpegSize
 * finds to ReductionToCoverSize, which is arithmetic alone. ReadJpegSize owns the file and sets up
 * the error handlers, while ReadHeader holds the jump point, so a fatal library error comes back
 * as false and the file is still closed.
 */
#include "batch/jpeg_header.h"

#include <cstdint>
#include <cstdio>

#include "batch/area_reduce.h"
#include "engine/jpeg_error.h"

namespace {

// Everything a fatal jump must find: the file is opened before the jump point.
struct HeaderState {
    jpeg_decompress_struct info;
    JpegErrorManager error;
    FILE* pFile = nullptr;
    bool bCreated = false;
};

// The state lives in the caller, so bCreated can be relied on after the jump; a local changed
// since setjmp could not.
bool ReadHeader(HeaderState* pState, int* pWidth, int* pHeight)
{
    if (setjmp(pState->error.jump)) {
        if (pState->bCreated)
            jpeg_destroy_decompress(&pState->info);
        return false;
    }
    jpeg_create_decompress(&pState->info);
    pState->bCreated = true;
    jpeg_stdio_src(&pState->info, pState->pFile);
    jpeg_read_header(&pState->info, TRUE);
    *pWidth = static_cast<int>(pState->info.image_width);
    *pHeight = static_cast<int>(pState->info.image_height);
    jpeg_destroy_decompress(&pState->info);
    return true;
}

}  // namespace

bool ReadJpegSize(const std::string& strPath, int* pWidth, int* pHeight)
{
    static const JpegMessageSink kQuiet = [](const std::string&) {};  // the decode says it later
    HeaderState state;
    state.pFile = std::fopen(strPath.c_str(), "rb");
    if (!state.pFile)
        return false;
    // jpeg_std_error fills in the default handlers, so the replacements follow it, and all of them
    // precede jpeg_create_decompress, which can already fail.
    state.info.err = jpeg_std_error(&state.error.pub);
    state.error.pub.error_exit = JpegErrorExit;
    state.error.pub.output_message = JpegOutputMessage;
    state.error.bPrintMessage = false;
    state.error.pSink = &kQuiet;
    const bool bRead = ReadHeader(&state, pWidth, pHeight);
    std::fclose(state.pFile);
    return bRead;
}

int ReductionToCover(const std::string& strPath, int nBoxWidth, int nBoxHeight, int nMargin)
{
    int nWidth = 0, nHeight = 0;
    if (!ReadJpegSize(strPath, &nWidth, &nHeight))
        return 1;
    return ReductionToCoverSize(nWidth, nHeight, nBoxWidth, nBoxHeight, nMargin);
}

int ReductionToCoverSize(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight, int nMargin)
{
    const FittedSize stored = FitInside(nWidth, nHeight, nBoxWidth, nBoxHeight);
    const FittedSize turned = FitInside(nHeight, nWidth, nBoxWidth, nBoxHeight);
    const int64_t m = nMargin;
    // Largest first, so the first that fits wins. A stored width of 4001 at 8 counts as (4001 + 7)
    // / 8 = 501.
    for (int nReduce : {8, 4, 2}) {
        // The library's reduced size: the stored one divided and rounded up.
        const int64_t nReducedWidth = (nWidth + nReduce - 1) / nReduce;
        const int64_t nReducedHeight = (nHeight + nReduce - 1) / nReduce;
        if (nReducedWidth >= m * stored.nWidth && nReducedHeight >= m * stored.nHeight &&
            nReducedHeight >= m * turned.nWidth && nReducedWidth >= m * turned.nHeight)
            return nReduce;
    }
    return 1;
}
