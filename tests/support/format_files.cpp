/*
 * Turns a pixel function into PNG, WebP, TIFF and HEIC files, using each format's own library and
 * attaching the metadata the caller supplies. Each writer calls the pixel function for the
 * coordinates it needs and lays the samples out as its library wants them. PNG, TIFF and HEIC are
 * written to disk through their libraries, while WebP is assembled in memory and goes out through
 * WriteAll. The writers share no state, and they report failure by returning false, which can
 * leave a partial file behind.
 */
#include "format_files.h"

#include <cstdio>
#include <map>
#include <vector>

#include <libheif/heif.h>
#include <png.h>
#include <tiffio.h>
#include <webp/encode.h>
#include <webp/mux.h>

namespace {

// A short write still closes the file, because fclose stands first in the return. Its result
// counts too: buffered bytes may reach the disk only at the close, and that can fail.
bool WriteAll(const std::string& strPath, const uint8_t* pData, size_t nSize)
{
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    const bool bWritten = std::fwrite(pData, 1, nSize, pFile) == nSize;
    return std::fclose(pFile) == 0 && bWritten;
}

// Rows follow each other from the top without padding, so the stride that callers pass on is
// nWidth * 4.
std::vector<uint8_t> RgbaBytes(int nWidth, int nHeight, const RgbaAt& pixel, bool bInvert = false)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(size_t(nWidth) * nHeight * 4);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const Rgba p = pixel(x, y);
            // XOR with 255 gives 255 - v, so 200 becomes 55. Alpha is left alone, and an inverted
            // frame keeps its transparency.
            const uint8_t m = bInvert ? 255 : 0;
            bytes.insert(bytes.end(), {uint8_t(p.r ^ m), uint8_t(p.g ^ m), uint8_t(p.b ^ m), p.a});
        }
    return bytes;
}

}  // namespace

// Collects all rows, and the palette if there is one, before libpng is given anything. Whatever
// goes into the file has to be set on pInfo before the single png_write_png call.
bool WriteTestPng(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, PngLayout layout,
                  const FileMetadata& metadata)
{
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    png_structp pPng = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop pInfo = png_create_info_struct(pPng);
    std::vector<std::vector<uint8_t>> rows(static_cast<size_t>(nHeight));
    std::vector<png_color> palette;
    std::map<uint32_t, uint8_t> indexOf;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const Rgba p = pixel(x, y);
            std::vector<uint8_t>& row = rows[static_cast<size_t>(y)];
            switch (layout) {
            case PngLayout::Rgba8: row.insert(row.end(), {p.r, p.g, p.b, p.a}); break;
            // Each byte is written twice, which multiplies it by 257: 0x80 becomes 0x8080 and 255
            // becomes 65535. With both halves equal, byte order makes no difference.
            case PngLayout::Rgb16: row.insert(row.end(), {p.r, p.r, p.g, p.g, p.b, p.b}); break;
            // Green alone supplies the grey level; red, blue and alpha are ignored.
            case PngLayout::Grey8: row.push_back(p.g); break;
            case PngLayout::Palette: {
                // Packs the colour into one number, {1, 2, 3} giving 0x010203. Alpha is not part
                // of it, so pixels that differ only in alpha share an entry.
                const uint32_t nKey = uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b;
                // The palette's size before the push is the index the new colour will get. For a
                // known colour emplace changes nothing and returns the earlier index. The index is
                // one byte, so a 257th colour would wrap to 0.
                auto [it, bNew] = indexOf.emplace(nKey, static_cast<uint8_t>(palette.size()));
                if (bNew)
                    palette.push_back({p.r, p.g, p.b});
                row.push_back(it->second);
                break;
            }
            }
        }
    // libpng reports an error by jumping back here with a nonzero value, so a failure in any of
    // the calls below ends in this branch.
    if (setjmp(png_jmpbuf(pPng))) {
        png_destroy_write_struct(&pPng, &pInfo);
        std::fclose(pFile);
        return false;
    }
    png_init_io(pPng, pFile);
    const int nType = layout == PngLayout::Rgba8   ? PNG_COLOR_TYPE_RGBA
                      : layout == PngLayout::Rgb16 ? PNG_COLOR_TYPE_RGB
                      : layout == PngLayout::Grey8 ? PNG_COLOR_TYPE_GRAY
                                                   : PNG_COLOR_TYPE_PALETTE;
    // Palette indices also use 8 bits, one byte each as collected above. Adam7 needs the picture
    // in several passes, which png_write_png makes itself because it gets all rows at once.
    png_set_IHDR(pPng, pInfo, nWidth, nHeight, layout == PngLayout::Rgb16 ? 16 : 8, nType, PNG_INTERLACE_ADAM7,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (layout == PngLayout::Palette)
        png_set_PLTE(pPng, pInfo, palette.data(), static_cast<int>(palette.size()));
    if (!metadata.strIcc.empty())
        png_set_iCCP(pPng, pInfo, "icc", 0, reinterpret_cast<png_const_bytep>(metadata.strIcc.data()),
                     static_cast<png_uint_32>(metadata.strIcc.size()));
    if (!metadata.strExif.empty())
        png_set_eXIf_1(pPng, pInfo, static_cast<png_uint_32>(metadata.strExif.size()),
                       reinterpret_cast<png_bytep>(const_cast<char*>(metadata.strExif.data())));
    png_text text = {};
    if (!metadata.strXmp.empty()) {
        // XMP has no chunk of its own in PNG; it goes into an uncompressed iTXt chunk, and readers
        // recognise it by this exact keyword.
        text.compression = PNG_ITXT_COMPRESSION_NONE;
        text.key = const_cast<char*>("XML:com.adobe.xmp");
        text.text = const_cast<char*>(metadata.strXmp.c_str());
        text.itxt_length = metadata.strXmp.size();
        png_set_text(pPng, pInfo, &text, 1);
    }
    // libpng keeps these pointers and does not copy the rows, so both vectors must stay unchanged
    // until png_write_png returns.
    std::vector<png_bytep> pointers;
    for (auto& row : rows)
        pointers.push_back(row.data());
    png_set_rows(pPng, pInfo, pointers.data());
    png_write_png(pPng, pInfo, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&pPng, &pInfo);
    return std::fclose(pFile) == 0;
}

bool WriteTestWebp(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, bool bLossless,
                   const FileMetadata& metadata, int nFrames)
{
    WebPData image = {};
    // Both branches leave a complete WebP file in image, and the mux code below adds the metadata
    // the same way to either.
    if (nFrames > 1) {
        WebPAnimEncoderOptions options;
        WebPAnimEncoderOptionsInit(&options);
        WebPAnimEncoder* pEncoder = WebPAnimEncoderNew(nWidth, nHeight, &options);
        WebPConfig config;
        WebPConfigInit(&config);
        // Animation frames are lossless whatever bLossless says.
        config.lossless = 1;
        bool bMade = pEncoder != nullptr;
        for (int i = 0; i < nFrames && bMade; ++i) {
            // Frames 0, 2 and 4 show the pixels as given, frames 1, 3 and 5 show them inverted, so
            // neighbouring frames differ.
            std::vector<uint8_t> bytes = RgbaBytes(nWidth, nHeight, pixel, i % 2 == 1);
            WebPPicture frame;
            WebPPictureInit(&frame);
            // Has to be set before the import, which otherwise converts the pixels to YUV;
            // lossless coding works on ARGB.
            frame.use_argb = 1;
            frame.width = nWidth;
            frame.height = nHeight;
            bMade = WebPPictureImportRGBA(&frame, bytes.data(), nWidth * 4) &&
                    WebPAnimEncoderAdd(pEncoder, &frame, i * 100, &config);
            WebPPictureFree(&frame);
        }
        // The null frame marks the end time, from which the last frame gets its duration. Three
        // frames start at 0, 100 and 200 ms and end at 300, so each lasts 100 ms.
        bMade = bMade && WebPAnimEncoderAdd(pEncoder, nullptr, nFrames * 100, nullptr) &&
                WebPAnimEncoderAssemble(pEncoder, &image);
        WebPAnimEncoderDelete(pEncoder);
        if (!bMade)
            return false;
    } else {
        const std::vector<uint8_t> bytes = RgbaBytes(nWidth, nHeight, pixel);
        uint8_t* pOut = nullptr;
        const size_t nSize = bLossless ? WebPEncodeLosslessRGBA(bytes.data(), nWidth, nHeight, nWidth * 4, &pOut)
                                       : WebPEncodeRGBA(bytes.data(), nWidth, nHeight, nWidth * 4, 90, &pOut);
        // The one-call encoders report failure as a size of 0.
        if (nSize == 0)
            return false;
        WebPDataInit(&image);
        // Copied so that both branches hand over memory that WebPDataClear may release; the
        // encoder's own buffer goes back through WebPFree.
        WebPDataCopy(&(const WebPData&)WebPData{pOut, nSize}, &image);
        WebPFree(pOut);
    }
    // The 1 asks for a copy, so image can be cleared at once, before the null check, on either
    // outcome.
    WebPMux* pMux = WebPMuxCreate(&image, 1);
    WebPDataClear(&image);
    if (!pMux)
        return false;
    // Chunk names are four characters long, hence the trailing space in "XMP ". The data is copied
    // into the mux here as well.
    auto chunk = [&](const char* pFourCc, const std::string& strData) {
        if (strData.empty())
            return;
        const WebPData data{reinterpret_cast<const uint8_t*>(strData.data()), strData.size()};
        WebPMuxSetChunk(pMux, pFourCc, &data, 1);
    };
    chunk("ICCP", metadata.strIcc);
    chunk("EXIF", metadata.strExif);
    chunk("XMP ", metadata.strXmp);
    WebPData out = {};
    const bool bAssembled = WebPMuxAssemble(pMux, &out) == WEBP_MUX_OK;
    WebPMuxDelete(pMux);
    const bool bWritten = bAssembled && WriteAll(strPath, out.bytes, out.size);
    WebPDataClear(&out);
    return bWritten;
}

bool WriteTestTiff(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, int nBits, bool bAlpha,
                   int nOrientation, const FileMetadata& metadata, int nPages)
{
    TIFF* pTiff = TIFFOpen(strPath.c_str(), "w");
    if (!pTiff)
        return false;
    bool bWritten = true;
    const int nSamples = bAlpha ? 4 : 3;
    // Each page is a directory of its own, and TIFFWriteDirectory starts the next one empty, so
    // all the tags are set again on each turn.
    for (int nPage = 0; nPage < nPages && bWritten; ++nPage) {
        TIFFSetField(pTiff, TIFFTAG_IMAGEWIDTH, nWidth);
        TIFFSetField(pTiff, TIFFTAG_IMAGELENGTH, nHeight);
        TIFFSetField(pTiff, TIFFTAG_BITSPERSAMPLE, nBits);
        TIFFSetField(pTiff, TIFFTAG_SAMPLESPERPIXEL, nSamples);
        TIFFSetField(pTiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(pTiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(pTiff, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        // A picture of 20 rows makes three strips, of 8, 8 and 4 rows, so readers have to join
        // strips.
        TIFFSetField(pTiff, TIFFTAG_ROWSPERSTRIP, 8);
        TIFFSetField(pTiff, TIFFTAG_ORIENTATION, nOrientation);
        if (bAlpha) {
            // RGB accounts for three samples. The fourth has to be declared, here as alpha that
            // the colours are not multiplied by.
            const uint16_t nExtra = EXTRASAMPLE_UNASSALPHA;
            TIFFSetField(pTiff, TIFFTAG_EXTRASAMPLES, 1, &nExtra);
        }
        if (nPages > 1) {
            TIFFSetField(pTiff, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(pTiff, TIFFTAG_PAGENUMBER, nPage, nPages);
        }
        // Profile and XMP go on the first page only. The size is cast because TIFFSetField takes
        // variable arguments and reads exactly a uint32_t there.
        if (nPage == 0 && !metadata.strIcc.empty())
            TIFFSetField(pTiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(metadata.strIcc.size()), metadata.strIcc.data());
        if (nPage == 0 && !metadata.strXmp.empty())
            TIFFSetField(pTiff, TIFFTAG_XMLPACKET, static_cast<uint32_t>(metadata.strXmp.size()), metadata.strXmp.data());
        // A row 10 pixels wide with alpha at 16 bits takes 10 * 4 * 2 = 80 bytes.
        std::vector<uint8_t> row(size_t(nWidth) * nSamples * (nBits / 8));
        for (int y = 0; y < nHeight && bWritten; ++y) {
            size_t n = 0;
            for (int x = 0; x < nWidth; ++x) {
                // Pages after the first are plain opaque blue, so a reader that picks the wrong
                // page shows it.
                const Rgba p = nPage == 0 ? pixel(x, y) : Rgba{0, 0, 255, 255};
                const uint8_t samples[4] = {p.r, p.g, p.b, p.a};
                // n counts samples along the whole row, not within a pixel. At 16 bits sample n
                // fills bytes 2n and 2n + 1 with the same value, so 0x80 reads as 0x8080 in either
                // byte order.
                for (int i = 0; i < nSamples; ++i, ++n) {
                    row[n * (nBits / 8)] = samples[i];
                    if (nBits == 16)
                        row[n * 2 + 1] = samples[i];
                }
            }
            bWritten = TIFFWriteScanline(pTiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
        }
        bWritten = bWritten && TIFFWriteDirectory(pTiff);
    }
    TIFFClose(pTiff);
    return bWritten;
}

bool WriteTestHeic(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, int nOrientation,
                   const FileMetadata& metadata)
{
    heif_context* pContext = heif_context_alloc();
    heif_encoder* pEncoder = nullptr;
    heif_image* pImage = nullptr;
    // The chain stops at the first failure. The encoder and image pointers start as null, so the
    // clean-up at the end releases just what was made.
    bool bMade = heif_context_get_encoder_for_format(pContext, heif_compression_HEVC, &pEncoder).code == heif_error_Ok &&
                 heif_image_create(nWidth, nHeight, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &pImage).code ==
                     heif_error_Ok &&
                 heif_image_add_plane(pImage, heif_channel_interleaved, nWidth, nHeight, 8).code == heif_error_Ok;
    if (bMade) {
        int nStride = 0;
        uint8_t* pPlane = heif_image_get_plane(pImage, heif_channel_interleaved, &nStride);
        for (int y = 0; y < nHeight; ++y)
            for (int x = 0; x < nWidth; ++x) {
                const Rgba p = pixel(x, y);
                // The library may pad its rows, so the step from row to row is nStride and not
                // nWidth * 3.
                uint8_t* pOut = pPlane + size_t(nStride) * y + size_t(x) * 3;
                pOut[0] = p.r;
                pOut[1] = p.g;
                pOut[2] = p.b;
            }
        if (!metadata.strIcc.empty())
            heif_image_set_raw_color_profile(pImage, "prof", metadata.strIcc.data(), metadata.strIcc.size());
        // The file's description is the image's; the options' one sets how it is encoded.
        heif_color_profile_nclx* pNclx = nullptr;
        if (metadata.nNclxPrimaries) {
            pNclx = heif_nclx_color_profile_alloc();
            heif_nclx_color_profile_set_color_primaries(pNclx, uint16_t(metadata.nNclxPrimaries));
            heif_nclx_color_profile_set_transfer_characteristics(pNclx, uint16_t(metadata.nNclxTransfer));
            heif_nclx_color_profile_set_matrix_coefficients(pNclx, 6);
            pNclx->full_range_flag = 1;
            heif_image_set_nclx_color_profile(pImage, pNclx);
        }
        heif_encoder_set_lossy_quality(pEncoder, 90);
        heif_encoding_options* pOptions = heif_encoding_options_alloc();
        // The pixels stay as given and only the orientation is recorded. The cast works because
        // heif_orientation numbers its values 1 to 8 as EXIF does.
        pOptions->image_orientation = static_cast<heif_orientation>(nOrientation);
        pOptions->output_nclx_profile = pNclx;
        // By default the library leaves the description out for the sake of old macOS.
        if (pNclx)
            pOptions->macOS_compatibility_workaround_no_nclx_profile = 0;
        heif_image_handle* pHandle = nullptr;
        bMade = heif_context_encode_image(pContext, pImage, pEncoder, pOptions, &pHandle).code == heif_error_Ok;
        heif_encoding_options_free(pOptions);
        // Freed only after the encoding, since the options still pointed to it until then.
        if (pNclx)
            heif_nclx_color_profile_free(pNclx);
        // EXIF and XMP are attached to the encoded image through its handle, so they come after
        // the encoding and before the file is written.
        if (bMade && !metadata.strExif.empty())
            heif_context_add_exif_metadata(pContext, pHandle, metadata.strExif.data(), static_cast<int>(metadata.strExif.size()));
        if (bMade && !metadata.strXmp.empty())
            heif_context_add_XMP_metadata(pContext, pHandle, metadata.strXmp.data(), static_cast<int>(metadata.strXmp.size()));
        if (pHandle)
            heif_image_handle_release(pHandle);
        bMade = bMade && heif_context_write_to_file(pContext, strPath.c_str()).code == heif_error_Ok;
    }
    if (pImage)
        heif_image_release(pImage);
    if (pEncoder)
        heif_encoder_release(pEncoder);
    heif_context_free(pContext);
    return bMade;
}
