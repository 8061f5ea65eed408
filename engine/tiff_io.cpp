/*
 * Decodes the first page of a TIFF held in memory into a bottom-up picture of three bytes per
 * pixel, with metadata and notes. libtiff reaches the bytes through the client procedures here,
 * which share one Source: the data, the read position and the first error message. DecodeTiff
 * checks the size against the budget before allocating pixels, takes the metadata, has libtiff
 * fill a 32-bit raster and blends that over white. A failure comes back as strError without a
 * picture.
 */
#include "engine/tiff_io.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <tiffio.h>

#include "engine/tiff_exif.h"

namespace {

struct Source {
    const uint8_t* pData;
    size_t nSize;
    size_t nAt;
    char szError[160];
};

// Gives what is left when less than nCount remains: with 10 bytes to go, a request for 16 returns
// 10, and the next one 0.
extern "C" tmsize_t ReadProc(thandle_t hSource, void* pOut, tmsize_t nCount)
{
    Source* pSource = static_cast<Source*>(hSource);
    if (nCount <= 0 || pSource->nAt >= pSource->nSize)
        return 0;
    const size_t n = std::min(static_cast<size_t>(nCount), pSource->nSize - pSource->nAt);
    std::memcpy(pOut, pSource->pData + pSource->nAt, n);
    pSource->nAt += n;
    return static_cast<tmsize_t>(n);
}

extern "C" tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

extern "C" toff_t SeekProc(thandle_t hSource, toff_t nOffset, int nWhence)
{
    Source* pSource = static_cast<Source*>(hSource);
    uint64_t nBase = 0;
    if (nWhence == SEEK_CUR)
        nBase = pSource->nAt;
    else if (nWhence == SEEK_END)
        nBase = pSource->nSize;
    // SEEK_SET keeps the base at 0. A negative offset arrives as a huge unsigned number and wraps
    // to the right place: from 100, minus 10 gives 90. The very end is a valid target; beyond it
    // the position stays as it was.
    const uint64_t nTarget = nBase + nOffset;
    if (nTarget > pSource->nSize)
        return static_cast<toff_t>(-1);
    pSource->nAt = static_cast<size_t>(nTarget);
    return nTarget;
}

// The bytes belong to DecodeTiff's caller, so there is nothing to close.
extern "C" int CloseProc(thandle_t)
{
    return 0;
}

extern "C" toff_t SizeProc(thandle_t hSource)
{
    return static_cast<Source*>(hSource)->nSize;
}

// The bytes are in memory already: the library reads them in place.
extern "C" int MapProc(thandle_t hSource, void** ppBase, toff_t* pSize)
{
    Source* pSource = static_cast<Source*>(hSource);
    *ppBase = const_cast<uint8_t*>(pSource->pData);
    *pSize = pSource->nSize;
    return 1;
}

extern "C" void UnmapProc(thandle_t, void*, toff_t) {}

// Keeps the first message only, cut to fit szError. Returning 1 marks it as handled, so libtiff's
// global handler is not called as well.
extern "C" int ErrorProc(TIFF*, void* pUser, const char*, const char* pFormat, va_list args)
{
    Source* pSource = static_cast<Source*>(pUser);
    if (pSource->szError[0] == '\0')
        std::vsnprintf(pSource->szError, sizeof pSource->szError, pFormat, args);
    return 1;
}

extern "C" int WarningProc(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

struct OptionsFree {
    void operator()(TIFFOpenOptions* p) const { TIFFOpenOptionsFree(p); }
};
struct TiffClose {
    void operator()(TIFF* p) const { TIFFClose(p); }
};
// Memory from _TIFFmalloc has to go back through _TIFFfree.
struct RasterFree {
    void operator()(uint32_t* p) const { _TIFFfree(p); }
};

void TakeMetadata(TIFF* pTiff, DecodedPicture* pPicture)
{
    uint32_t nCount = 0;
    void* pBytes = nullptr;
    if (TIFFGetField(pTiff, TIFFTAG_ICCPROFILE, &nCount, &pBytes) && pBytes)
        AddIccProfile(pPicture, static_cast<const uint8_t*>(pBytes), nCount);
    if (TIFFGetField(pTiff, TIFFTAG_XMLPACKET, &nCount, &pBytes) && pBytes)
        AddXmpPacket(pPicture, static_cast<const uint8_t*>(pBytes), nCount);
    // A file without the tag gets libtiff's default, top left, which is 1; values outside 1 to 8
    // become 1 too.
    uint16_t nOrientation = ORIENTATION_TOPLEFT;
    TIFFGetFieldDefaulted(pTiff, TIFFTAG_ORIENTATION, &nOrientation);
    pPicture->nOrientation = nOrientation >= 1 && nOrientation <= 8 ? nOrientation : 1;
}

}  // namespace

DecodedPicture DecodeTiff(const uint8_t* pData, size_t nSize, const DecodeRequest& request)
{
    DecodedPicture picture;
    // Stands before pTiff so that it outlives it: closing the TIFF still calls the procedures with
    // this Source.
    Source source{pData, nSize, 0, {}};
    const std::unique_ptr<TIFFOpenOptions, OptionsFree> pOptions(TIFFOpenOptionsAlloc());
    if (!pOptions) {
        picture.strError = "not enough memory";
        return picture;
    }
    // No single buffer of the library's may outgrow what the budget lets a picture hold.
    TIFFOpenOptionsSetMaxSingleMemAlloc(pOptions.get(), static_cast<tmsize_t>(request.nMaxPixels) * 4 + (tmsize_t(16) << 20));
    TIFFOpenOptionsSetErrorHandlerExtR(pOptions.get(), ErrorProc, &source);
    TIFFOpenOptionsSetWarningHandlerExtR(pOptions.get(), WarningProc, &source);
    const std::unique_ptr<TIFF, TiffClose> pTiff(TIFFClientOpenExt("picture", "rm", &source, ReadProc, WriteProc, SeekProc,
                                                                   CloseProc, SizeProc, MapProc, UnmapProc, pOptions.get()));
    // Drops any picture made so far and prefers libtiff's own message; pWhat serves when there is
    // none.
    auto fail = [&](const char* pWhat) {
        picture.pDib.reset();
        picture.strError = std::string("the TIFF file cannot be decoded: ") + (source.szError[0] ? source.szError : pWhat);
        return std::move(picture);
    };
    if (!pTiff)
        return fail("no readable first page");
    uint32_t nWidth = 0, nHeight = 0;
    TIFFGetField(pTiff.get(), TIFFTAG_IMAGEWIDTH, &nWidth);
    TIFFGetField(pTiff.get(), TIFFTAG_IMAGELENGTH, &nHeight);
    if (!WithinBudget(nWidth, nHeight, request, &picture))
        return picture;
    char szMessage[1024] = {};
    // Asks whether the RGBA reader can handle this layout before anything large is allocated;
    // szMessage receives the reason if not.
    if (!TIFFRGBAImageOK(pTiff.get(), szMessage)) {
        picture.strError = std::string("the TIFF file cannot be decoded: ") + szMessage;
        return picture;
    }
    TakeMetadata(pTiff.get(), &picture);
    const std::string strExif = ExifFromTiff(pData, nSize);
    if (!strExif.empty())
        AddExifBlock(&picture, reinterpret_cast<const uint8_t*>(strExif.data()), strExif.size());
    uint16_t nBits = 8;
    TIFFGetFieldDefaulted(pTiff.get(), TIFFTAG_BITSPERSAMPLE, &nBits);
    // The raster holds 8 bits per channel, so deeper samples lose precision, which the note tells.
    if (nBits > 8)
        picture.notes.push_back(DepthNote(nBits));

    picture.pDib = DibImage::CreateForOverwrite(static_cast<int>(nWidth), static_cast<int>(nHeight));
    const std::unique_ptr<uint32_t, RasterFree> pRaster(
        static_cast<uint32_t*>(_TIFFmalloc(static_cast<tmsize_t>(nWidth) * nHeight * sizeof(uint32_t))));
    if (!picture.pDib || !pRaster)
        return fail("not enough memory");
    TIFFRGBAImage image;
    // The 1 stops reading at the first error, so a damaged file fails instead of giving a picture
    // with parts missing.
    if (!TIFFRGBAImageBegin(&image, pTiff.get(), 1, szMessage)) {
        picture.strError = std::string("the TIFF file cannot be decoded: ") + szMessage;
        picture.pDib.reset();
        return picture;
    }
    // Rows as stored, top first: the turn to upright is the engine's, as for a JPEG.
    image.orientation = ORIENTATION_TOPLEFT;
    // Equal to the orientation set above, so the reader has nothing to flip.
    image.req_orientation = ORIENTATION_TOPLEFT;
    const int nGot = TIFFRGBAImageGet(&image, pRaster.get(), nWidth, nHeight);
    const bool bAlpha = image.alpha != 0;
    TIFFRGBAImageEnd(&image);
    if (!nGot)
        return fail("the pixels cannot be read");

    // The reader gives alpha premultiplied: white shows through by what the alpha leaves.
    bool bSeeThrough = false;
    DibImage& dib = *picture.pDib;
    for (uint32_t y = 0; y < nHeight; ++y) {
        const uint32_t* pIn = pRaster.get() + size_t(nWidth) * y;
        // Raster rows run top first, picture rows bottom-up: of 100 rows, y = 0 goes to memory row
        // 99.
        uint8_t* pOut = DibRow(dib.Bits(), dib.Stride(), static_cast<int>(nHeight - 1 - y));
        for (uint32_t x = 0; x < nWidth; ++x, ++pIn, pOut += 3) {
            const uint32_t nPixel = *pIn;
            // Red 100 at alpha 128 becomes 100 + 127 = 227. A colour larger than its alpha allows,
            // say 200 there, would reach 327, hence the limit of 255 below.
            const unsigned nWhite = bAlpha ? 255u - TIFFGetA(nPixel) : 0u;
            bSeeThrough |= nWhite != 0;
            pOut[0] = static_cast<uint8_t>(std::min(255u, TIFFGetB(nPixel) + nWhite));
            pOut[1] = static_cast<uint8_t>(std::min(255u, TIFFGetG(nPixel) + nWhite));
            pOut[2] = static_cast<uint8_t>(std::min(255u, TIFFGetR(nPixel) + nWhite));
        }
    }
    if (bSeeThrough)
        picture.notes.push_back(kNoteTransparency);
    // The first directory is still the current one, so if it is not the last, there are more
    // pages.
    if (!TIFFLastDirectory(pTiff.get()))
        picture.notes.push_back(FirstOfNote("page"));
    return picture;
}
