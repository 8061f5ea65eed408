// libpng reports fatal errors by longjmp: everything the jump must release lives in
// PngState, and the function holding the set-up point makes no C++ object that lives across
// a library call.
#include "engine/png_io.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include <png.h>

namespace {

struct PngState {
    png_structp pPng = nullptr;
    png_infop pInfo = nullptr;
    png_infop pEnd = nullptr;
    const uint8_t* pData = nullptr;
    size_t nSize = 0;
    size_t nAt = 0;
    DibImage* pDib = nullptr;    // owned here until handed over
    uint8_t* pPixels = nullptr;  // a picture with alpha, before it goes over white
    png_bytepp pRows = nullptr;
    bool bPixelsRead = false;  // what follows them is only metadata
    char szError[160] = {};
};

extern "C" void PngError(png_structp pPng, png_const_charp pMessage)
{
    PngState* pState = static_cast<PngState*>(png_get_error_ptr(pPng));
    std::snprintf(pState->szError, sizeof pState->szError, "%s", pMessage);
    png_longjmp(pPng, 1);
}

extern "C" void PngWarning(png_structp, png_const_charp) {}

extern "C" void PngRead(png_structp pPng, png_bytep pOut, size_t nCount)
{
    PngState* pState = static_cast<PngState*>(png_get_io_ptr(pPng));
    if (pState->nSize - pState->nAt < nCount)
        png_error(pPng, "the PNG file is cut short");
    std::memcpy(pOut, pState->pData + pState->nAt, nCount);
    pState->nAt += nCount;
}

void Release(PngState* pState)
{
    if (pState->pPng)
        png_destroy_read_struct(&pState->pPng, &pState->pInfo, &pState->pEnd);
    std::free(pState->pRows);
    std::free(pState->pPixels);
    delete pState->pDib;
    *pState = PngState();
}

uint32_t Be32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// An animated PNG names itself by an acTL chunk before its first IDAT.
bool IsAnimated(const uint8_t* pData, size_t nSize)
{
    size_t nAt = 8;
    while (nAt + 8 <= nSize) {
        const uint32_t nLength = Be32(pData + nAt);
        const std::string_view type(reinterpret_cast<const char*>(pData) + nAt + 4, 4);
        if (type == "acTL")
            return true;
        if (type == "IDAT" || nLength > nSize)
            return false;
        nAt += size_t(nLength) + 12;
    }
    return false;
}

void TakeMetadata(png_structp pPng, png_infop pInfo, DecodedPicture* pPicture, bool* pExifSeen, bool* pXmpSeen,
                  bool* pIccSeen)
{
    png_charp pName = nullptr;
    int nCompression = 0;
    png_bytep pProfile = nullptr;
    png_uint_32 nProfile = 0;
    if (!*pIccSeen && png_get_iCCP(pPng, pInfo, &pName, &nCompression, &pProfile, &nProfile)) {
        *pIccSeen = true;
        AddIccProfile(pPicture, pProfile, nProfile);
    }
    png_uint_32 nExif = 0;
    png_bytep pExif = nullptr;
    if (!*pExifSeen && png_get_eXIf_1(pPng, pInfo, &nExif, &pExif)) {
        *pExifSeen = true;
        AddExifBlock(pPicture, pExif, nExif);
    }
    png_textp pText = nullptr;
    int nTexts = 0;
    png_get_text(pPng, pInfo, &pText, &nTexts);
    for (int i = 0; i < nTexts && !*pXmpSeen; ++i) {
        if (std::strcmp(pText[i].key, "XML:com.adobe.xmp") != 0)
            continue;
        *pXmpSeen = true;
        const size_t nLength = pText[i].compression >= PNG_ITXT_COMPRESSION_NONE ? pText[i].itxt_length
                                                                                  : pText[i].text_length;
        AddXmpPacket(pPicture, reinterpret_cast<const uint8_t*>(pText[i].text), nLength);
    }
}

// The decode, inside the set-up point; false after a library error or a refusal.
bool RunPng(PngState* pState, const DecodeRequest& request, DecodedPicture* pPicture)
{
    if (setjmp(png_jmpbuf(pState->pPng)))
        return pState->bPixelsRead;
    png_structp pPng = pState->pPng;
    png_infop pInfo = pState->pInfo;
    // The library's own size limit is lower than our budget; the budget is checked below.
    png_set_user_limits(pPng, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    // Metadata chunks are held whole: none may be larger than all metadata may be.
    png_set_chunk_malloc_max(pPng, kMaxMetadataBytes + 4096);
    png_set_read_fn(pPng, pState, PngRead);
    png_read_info(pPng, pInfo);

    const png_uint_32 nWidth = png_get_image_width(pPng, pInfo);
    const png_uint_32 nHeight = png_get_image_height(pPng, pInfo);
    if (!WithinBudget(nWidth, nHeight, request, pPicture))
        return false;
    bool bExif = false, bXmp = false, bIcc = false;
    TakeMetadata(pPng, pInfo, pPicture, &bExif, &bXmp, &bIcc);

    const int nDepth = png_get_bit_depth(pPng, pInfo);
    const int nColour = png_get_color_type(pPng, pInfo);
    if (nDepth == 16)
        pPicture->notes.push_back(DepthNote(16));
    png_set_expand(pPng);  // palette to colour, low grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(pPng);
    png_set_gray_to_rgb(pPng);
    png_set_bgr(pPng);
    const int nPasses = png_set_interlace_handling(pPng);
    png_read_update_info(pPng, pInfo);
    const int nChannels = png_get_channels(pPng, pInfo);
    if ((nChannels != 3 && nChannels != 4) || png_get_bit_depth(pPng, pInfo) != 8) {
        std::snprintf(pState->szError, sizeof pState->szError, "an unusual PNG layout");
        return false;
    }
    (void)nColour;

    pState->pDib = DibImage::CreateForOverwrite(static_cast<int>(nWidth), static_cast<int>(nHeight)).release();
    pState->pRows = static_cast<png_bytepp>(std::malloc(sizeof(png_bytep) * nHeight));
    if (!pState->pDib || !pState->pRows) {
        std::snprintf(pState->szError, sizeof pState->szError, "not enough memory");
        return false;
    }
    DibImage& dib = *pState->pDib;
    const size_t nPixelRow = size_t(nWidth) * 4;
    if (nChannels == 4) {
        // Alpha needs the whole picture while its passes come in; it goes over white after.
        pState->pPixels = static_cast<uint8_t*>(std::malloc(nPixelRow * nHeight));
        if (!pState->pPixels) {
            std::snprintf(pState->szError, sizeof pState->szError, "not enough memory");
            return false;
        }
    }
    for (png_uint_32 y = 0; y < nHeight; ++y)
        pState->pRows[y] = nChannels == 4 ? pState->pPixels + nPixelRow * y
                                          : DibRow(dib.Bits(), dib.Stride(), static_cast<int>(nHeight - 1 - y));
    // Each pass fills in the rows the earlier ones began.
    for (int nPass = 0; nPass < nPasses; ++nPass)
        png_read_rows(pPng, pState->pRows, nullptr, nHeight);
    if (nChannels == 4) {
        bool bSeeThrough = false;
        for (png_uint_32 y = 0; y < nHeight; ++y) {
            const uint8_t* pIn = pState->pRows[y];
            uint8_t* pOut = DibRow(dib.Bits(), dib.Stride(), static_cast<int>(nHeight - 1 - y));
            for (png_uint_32 x = 0; x < nWidth; ++x, pIn += 4, pOut += 3) {
                bSeeThrough |= pIn[3] != 255;
                pOut[0] = OverWhite(pIn[0], pIn[3]);
                pOut[1] = OverWhite(pIn[1], pIn[3]);
                pOut[2] = OverWhite(pIn[2], pIn[3]);
            }
        }
        if (bSeeThrough)
            pPicture->notes.push_back(kNoteTransparency);
    }
    // Metadata may follow the pixels; damage after them costs nothing of the picture.
    pState->bPixelsRead = true;
    png_read_end(pPng, pState->pEnd);
    TakeMetadata(pPng, pState->pEnd, pPicture, &bExif, &bXmp, &bIcc);
    return true;
}

}  // namespace

DecodedPicture DecodePng(const uint8_t* pData, size_t nSize, const DecodeRequest& request)
{
    DecodedPicture picture;
    PngState state;
    state.pData = pData;
    state.nSize = nSize;
    state.pPng = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    if (state.pPng) {
        state.pInfo = png_create_info_struct(state.pPng);
        state.pEnd = png_create_info_struct(state.pPng);
    }
    if (!state.pPng || !state.pInfo || !state.pEnd) {
        Release(&state);
        picture.strError = "not enough memory";
        return picture;
    }
    const bool bDecoded = RunPng(&state, request, &picture);
    if (bDecoded) {
        picture.pDib.reset(state.pDib);
        state.pDib = nullptr;
        if (IsAnimated(pData, nSize))
            picture.notes.push_back(FirstOfNote("frame"));
    } else if (picture.strError.empty()) {
        picture.strError = std::string("the PNG cannot be decoded: ") + state.szError;
    }
    Release(&state);
    return picture;
}
