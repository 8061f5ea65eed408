// Writes the fuzzers' starting corpus: the small files the tests make, one folder per
// target. make_seeds DIR
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/bmp_io.h"
#include "engine/ppm_io.h"
#include "engine/xmp_packet.h"
#include "tests/support/format_files.h"
#include "tests/support/photo_files.h"
#include "tests/support/xmp_fixtures.h"
#include "tests/support/test_files.h"
#include "tests/engine/jpeg_forge.h"

namespace fs = std::filesystem;

// Fills a folder per fuzz target with small valid pictures and metadata blocks, so that mutation
// starts from input the parsers accept. The folders come first, then the JPEG, EXIF and XMP seeds,
// then BMP and PPM from one shared bitmap, and last the PNG, WEBP, TIFF and HEIC files from one
// pixel function. A wrong argument count returns 2, and a failure reported by the BMP, PPM or
// later picture writers returns 1.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds DIR\n");
        return 2;
    }
    const fs::path dir = argv[1];
    // Folders that already exist are accepted, so a corpus can be refreshed in place.
    for (const char* pszTarget : {"jpeg", "bmp", "ppm", "exif", "xmp", "heif", "png", "webp", "tiff"})
        fs::create_directories(dir / pszTarget);
    auto pixel = [](int x, int y) { return Rgb{uint8_t(x * 9), uint8_t(y * 5), uint8_t(x ^ y)}; };
    // Sizes such as 17 by 9 are no multiple of the 8 by 8 JPEG block, so the edge blocks are only
    // partly covered by the picture.
    const struct {
        const char* pszName;
        JpegKind kind;
        int nWidth, nHeight;
    } jpegs[] = {
        {"baseline.jpg", JpegKind::Baseline, 17, 9},   {"progressive.jpg", JpegKind::Progressive, 24, 16},
        {"exif.jpg", JpegKind::WithExif, 8, 8},        {"gray.jpg", JpegKind::Gray, 16, 5},
        {"cmyk.jpg", JpegKind::AdobeCmyk, 9, 12},
    };
    for (const auto& j : jpegs)
        WriteTestJpeg((dir / "jpeg" / j.pszName).string(), j.nWidth, j.nHeight, pixel, j.kind, 50);
    WriteFileBytes((dir / "jpeg" / "gray-progressive.jpg").string(), FlatJpeg(16, 16, 1, true));
    WriteFileBytes((dir / "jpeg" / "progressive-444.jpg").string(), FlatJpeg(8, 8, 3, true, true));
    // A phone portrait: turned on load, its EXIF, XMP and profile carried to the save.
    PhotoParts parts;
    parts.strExif = PhoneExif(false, 6, 12, 8);
    parts.strIcc = P3LikeProfile();
    parts.nIccChunk = 300;
    parts.strXmp = XmpPacket(6, true);
    WritePhotoJpeg((dir / "jpeg" / "portrait.jpg").string(), 12, 8, pixel, parts);
    WriteFileBytes((dir / "exif" / "little-endian.tif").string(), PhoneExif(false, 6, 4032, 3024));
    WriteFileBytes((dir / "exif" / "big-endian.tif").string(), PhoneExif(true, 8, 4032, 3024));
    int nXmp = 0;
    // The counter rises before use, so the first fixture becomes kind1.xml.
    for (const XmpFixture& fixture : XmpFixtures())
        WriteFileBytes((dir / "xmp" / ("kind" + std::to_string(++nXmp) + ".xml")).string(), fixture.strXml);
    // Drops the 29 bytes of the APP1 signature, its closing zero included, because the XMP target
    // takes bare XML and adds the signature itself.
    WriteFileBytes((dir / "xmp" / "packet.xml").string(), XmpPacket(6, true).substr(29));

    std::unique_ptr<DibImage> pDib = DibImage::Create(5, 3);
    // The product wraps at 256, so byte 7 gets 259 - 256 = 3 and neighbouring bytes always differ.
    for (size_t i = 0; i < pDib->SizeBytes(); ++i)
        pDib->Bits()[i] = static_cast<uint8_t>(i * 37);
    std::string strError;
    // A failed BMP skips the PPM, so the message printed belongs to the write that failed.
    if (!WriteBmp((dir / "bmp" / "small.bmp").string(), *pDib, &strError) ||
        !WritePpm((dir / "ppm" / "small.ppm").string(), *pDib, &strError)) {
        std::fprintf(stderr, "make_seeds: %s\n", strError.c_str());
        return 1;
    }
    // The other formats small, with metadata, alpha, depth, pages and frames.
    const RgbaAt rgba = [](int x, int y) { return Rgba{uint8_t(x * 9), uint8_t(y * 5), uint8_t(x ^ y), uint8_t(x * 30)}; };
    // One set of metadata serves the PNG, WEBP, TIFF and HEIC seeds that carry any.
    FileMetadata metadata;
    metadata.strExif = PhoneExif(false, 6, 12, 8, false);
    metadata.strXmp = XmpPacket(6, true).substr(kXmpSignature.size());  // the packet alone
    metadata.strIcc = P3LikeProfile();
    const auto file = [&](const char* pTarget, const char* pName) { return (dir / pTarget / pName).string(); };
    // The chain stops at the first failure and leaves the later files unwritten. Across 12 columns
    // alpha climbs from 0 to 240, then wraps to 14 at column 9.
    const bool bWritten = WriteTestPng(file("png", "alpha.png"), 12, 8, rgba, PngLayout::Rgba8, metadata) &&
                          WriteTestPng(file("png", "deep.png"), 12, 8, rgba, PngLayout::Rgb16) &&
                          WriteTestPng(file("png", "palette.png"), 12, 8, rgba, PngLayout::Palette) &&
                          WriteTestWebp(file("webp", "lossy.webp"), 12, 8, rgba, false, metadata) &&
                          WriteTestWebp(file("webp", "lossless.webp"), 12, 8, rgba, true) &&
                          WriteTestWebp(file("webp", "animated.webp"), 12, 8, rgba, true, {}, 2) &&
                          WriteTestTiff(file("tiff", "deep.tif"), 12, 8, rgba, 16, true, 6, metadata) &&
                          WriteTestTiff(file("tiff", "pages.tif"), 12, 8, rgba, 8, false, 1, {}, 2) &&
                          WriteTestHeic(file("heif", "turned.heic"), 12, 8, rgba, 6, metadata);
    if (!bWritten) {
        std::fprintf(stderr, "make_seeds: a picture could not be written\n");
        return 1;
    }
    return 0;
}
