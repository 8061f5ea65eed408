// HEIC, PNG, WebP and TIFF through the engine's one loader: pixels against the values the
// test wrote (lossless files) or against the format's own command-line decoder (lossy ones),
// orientation, reductions, notes, metadata into the saved JPEG, and hostile files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <png.h>
#include <zlib.h>

#include "engine/image_engine.h"
#include "engine/xmp_packet.h"
#include "picture/dib_image.h"
#include "tests/support/format_files.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_files.h"

namespace {

Rgba Pattern(int x, int y)
{
    return {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>((x ^ y) * 5), 255};
}

// 256 colours at most, for a palette.
Rgba FewColours(int x, int y)
{
    return {static_cast<uint8_t>(x % 8 * 32), static_cast<uint8_t>(y % 8 * 32), static_cast<uint8_t>(x / 8 % 4 * 64), 255};
}

// Transparent in steps across, so every alpha from 0 to 255 appears.
Rgba SeeThrough(int x, int y)
{
    Rgba p = Pattern(x, y);
    p.a = static_cast<uint8_t>(std::min(255, x * 9 + y));
    return p;
}

uint8_t OverWhite(uint8_t v, uint8_t a)
{
    return static_cast<uint8_t>((v * a + 255 * (255 - a) + 127) / 255);
}

// The loaded picture's pixel (x, y), y = 0 at the top, as red, green, blue.
Rgba At(const DibImage& dib, int x, int y)
{
    const uint8_t* p = DibRow(dib.Bits(), dib.Stride(), dib.Height() - 1 - y) + size_t(x) * 3;
    return {p[2], p[1], p[0], 255};
}

// Largest difference of any sample against expected(x, y); -1 when the sizes differ.
int LargestDifference(const DibImage& dib, int nWidth, int nHeight, const RgbaAt& expected)
{
    if (dib.Width() != nWidth || dib.Height() != nHeight)
        return -1;
    int nLargest = 0;
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            const Rgba a = At(dib, x, y), b = expected(x, y);
            nLargest = std::max({nLargest, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
        }
    return nLargest;
}

// A PNG read with libpng's simplified reader, over white: how heif-convert's output is read
// back, independently of the engine's reader.
struct Reference {
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> rgb;
    Rgba operator()(int x, int y) const
    {
        const uint8_t* p = &rgb[(size_t(y) * nWidth + x) * 3];
        return {p[0], p[1], p[2], 255};
    }
};

bool ReadReferencePng(const std::string& strPath, Reference* pOut)
{
    png_image image = {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, strPath.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    pOut->nWidth = static_cast<int>(image.width);
    pOut->nHeight = static_cast<int>(image.height);
    pOut->rgb.resize(PNG_IMAGE_SIZE(image));
    const png_color white = {255, 255, 255};
    return png_image_finish_read(&image, &white, pOut->rgb.data(), 0, nullptr) != 0;
}

// A binary PPM as dwebp writes it.
bool ReadReferencePpm(const std::string& strPath, Reference* pOut)
{
    const std::string strBytes = ReadFileBytes(strPath);
    int nMax = 0, nRead = 0;
    if (std::sscanf(strBytes.c_str(), "P6 %d %d %d%n", &pOut->nWidth, &pOut->nHeight, &nMax, &nRead) != 3)
        return false;
    pOut->rgb.assign(strBytes.begin() + nRead + 1, strBytes.end());
    return pOut->rgb.size() == size_t(pOut->nWidth) * pOut->nHeight * 3;
}

bool RunQuietly(const std::string& strCommand)
{
    return std::system((strCommand + " >/dev/null 2>&1").c_str()) == 0;
}

bool HasTool(const char* pName)
{
    return RunQuietly(std::string("command -v ") + pName);
}

std::string Joined(const std::vector<std::string>& notes)
{
    std::string strAll;
    for (const std::string& strNote : notes)
        strAll += strNote + "; ";
    return strAll;
}

constexpr int kWidth = 37, kHeight = 23;  // odd sizes: the reductions' last blocks are cut

class PictureFormats : public testing::Test {
protected:
    TempDir m_dir;
    CImageEngine m_engine{1u};
};

// Lossless files against the values written, each with what its decode must say.
TEST_F(PictureFormats, LosslessFilesOpenAsWritten)
{
    const RgbaAt opaque = Pattern;
    const RgbaAt overWhite = [](int x, int y) {
        const Rgba p = SeeThrough(x, y);
        return Rgba{OverWhite(p.r, p.a), OverWhite(p.g, p.a), OverWhite(p.b, p.a), 255};
    };
    const RgbaAt grey = [](int x, int y) {
        const uint8_t g = Pattern(x, y).g;
        return Rgba{g, g, g, 255};
    };
    const std::string strDir = m_dir.Path();
    struct Case {
        const char* pName;
        std::function<bool(const std::string&)> write;
        RgbaAt expected;
        const char* pNote;  // in the notes; nullptr: no notes at all
    } cases[] = {
        {"alpha.png", [&](const std::string& p) { return WriteTestPng(p, kWidth, kHeight, SeeThrough, PngLayout::Rgba8); },
         overWhite, "transparent parts shown over white"},
        {"deep.png", [&](const std::string& p) { return WriteTestPng(p, kWidth, kHeight, Pattern, PngLayout::Rgb16); },
         opaque, "16-bit samples reduced to 8 bits"},
        {"palette.png", [&](const std::string& p) { return WriteTestPng(p, kWidth, kHeight, FewColours, PngLayout::Palette); },
         FewColours, nullptr},
        {"grey.png", [&](const std::string& p) { return WriteTestPng(p, kWidth, kHeight, Pattern, PngLayout::Grey8); },
         grey, nullptr},
        {"lossless.webp", [&](const std::string& p) { return WriteTestWebp(p, kWidth, kHeight, SeeThrough, true); },
         overWhite, "transparent parts shown over white"},
        {"animated.webp", [&](const std::string& p) { return WriteTestWebp(p, kWidth, kHeight, Pattern, true, {}, 3); },
         opaque, "only the first frame of the animation used"},
        {"eight.tif", [&](const std::string& p) { return WriteTestTiff(p, kWidth, kHeight, Pattern, 8, false); },
         opaque, nullptr},
        {"sixteen.tif", [&](const std::string& p) { return WriteTestTiff(p, kWidth, kHeight, Pattern, 16, false); },
         opaque, "16-bit samples reduced to 8 bits"},
        {"alpha.tif", [&](const std::string& p) { return WriteTestTiff(p, kWidth, kHeight, SeeThrough, 8, true); },
         overWhite, "transparent parts shown over white"},
        {"pages.tif", [&](const std::string& p) { return WriteTestTiff(p, kWidth, kHeight, Pattern, 8, false, 1, {}, 3); },
         opaque, "only the first page used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        const std::string strPath = m_dir.Path(c.pName);
        ASSERT_TRUE(c.write(strPath));
        std::string strReason;
        ASSERT_TRUE(m_engine.LoadPicture(strPath, 1, &strReason)) << strReason;
        // Premultiplying in libtiff's reader rounds once more than compositing straight alpha.
        const int nTolerance = std::string(c.pName) == "alpha.tif" ? 1 : 0;
        EXPECT_LE(LargestDifference(*m_engine.m_pSource->GetDib(), kWidth, kHeight, c.expected), nTolerance);
        EXPECT_GE(LargestDifference(*m_engine.m_pSource->GetDib(), kWidth, kHeight, c.expected), 0);
        if (c.pNote)
            EXPECT_NE(Joined(m_engine.m_loadNotes).find(c.pNote), std::string::npos) << Joined(m_engine.m_loadNotes);
        else
            EXPECT_TRUE(m_engine.m_loadNotes.empty()) << Joined(m_engine.m_loadNotes);
    }
    (void)strDir;
}

// Lossy files against the format's own decoder, run as a separate program.
TEST_F(PictureFormats, LossyFilesOpenAsTheirOwnDecoderShowsThem)
{
    struct Case {
        const char* pName;
        const char* pTool;
        std::function<bool(const std::string&)> write;
        std::string strDecode;  // %s the file, the reference written to ref.*
        int nOrientation;
    } cases[] = {
        {"lossy.webp", "dwebp", [](const std::string& p) { return WriteTestWebp(p, kWidth, kHeight, Pattern, false); },
         "dwebp -ppm", 1},
        {"plain.heic", "heif-convert", [](const std::string& p) { return WriteTestHeic(p, kWidth, kHeight, Pattern); },
         "heif-convert", 1},
        // Stored a quarter turn anticlockwise (irot), with EXIF saying the same: turned once.
        {"turned.heic", "heif-convert",
         [](const std::string& p) {
             FileMetadata metadata;
             metadata.strExif = PhoneExif(false, 6, kWidth, kHeight);
             return WriteTestHeic(p, kWidth, kHeight, Pattern, 6, metadata);
         },
         "heif-convert", 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        if (!HasTool(c.pTool)) {
            ADD_FAILURE() << c.pTool << " is missing: scripts/setup installs it";
            continue;
        }
        const std::string strPath = m_dir.Path(c.pName);
        ASSERT_TRUE(c.write(strPath));
        const bool bPpm = c.strDecode.find("dwebp") != std::string::npos;
        const std::string strReference = m_dir.Path(bPpm ? "ref.ppm" : "ref.png");
        ASSERT_TRUE(RunQuietly(c.strDecode + " '" + strPath + "' " + (bPpm ? "-o " : "") + "'" + strReference + "'"));
        Reference reference;
        ASSERT_TRUE(bPpm ? ReadReferencePpm(strReference, &reference) : ReadReferencePng(strReference, &reference));
        std::string strReason;
        ASSERT_TRUE(m_engine.LoadPicture(strPath, 1, &strReason)) << strReason;
        const DibImage& dib = *m_engine.m_pSource->GetDib();
        const bool bSwapped = c.nOrientation == 6;
        EXPECT_EQ(dib.Width(), bSwapped ? kHeight : kWidth);
        EXPECT_EQ(dib.Height(), bSwapped ? kWidth : kHeight);
        const int nDifference = LargestDifference(dib, reference.nWidth, reference.nHeight, reference);
        EXPECT_GE(nDifference, 0);
        EXPECT_LE(nDifference, 1);
        // A HEIF picture is upright as decoded: its saved EXIF says so whatever it said.
        EXPECT_EQ(m_engine.m_metadata.bTurned, std::string(c.pTool) == "heif-convert");
    }
}

// EXIF orientation in PNG and WebP, TIFF's own tag: turned as a JPEG is, or kept with
// auto-orient off; the reductions average whole blocks of the stored picture.
TEST_F(PictureFormats, OrientationAndReductions)
{
    FileMetadata exif6;
    exif6.strExif = PhoneExif(true, 6, kWidth, kHeight);
    ASSERT_TRUE(WriteTestPng(m_dir.Path("turned.png"), kWidth, kHeight, Pattern, PngLayout::Rgba8, exif6));
    ASSERT_TRUE(WriteTestWebp(m_dir.Path("turned.webp"), kWidth, kHeight, Pattern, true, exif6));
    ASSERT_TRUE(WriteTestTiff(m_dir.Path("turned.tif"), kWidth, kHeight, Pattern, 8, false, 6));
    // Upright (x, y) of a picture stored a quarter turn anticlockwise.
    const RgbaAt upright = [](int x, int y) { return Pattern(y, kHeight - 1 - x); };
    for (const char* pName : {"turned.png", "turned.webp", "turned.tif"}) {
        SCOPED_TRACE(pName);
        m_engine.m_bAutoOrient = true;
        ASSERT_TRUE(m_engine.LoadPicture(m_dir.Path(pName), 1));
        EXPECT_EQ(LargestDifference(*m_engine.m_pSource->GetDib(), kHeight, kWidth, upright), 0);
        m_engine.m_bAutoOrient = false;
        ASSERT_TRUE(m_engine.LoadPicture(m_dir.Path(pName), 1));
        EXPECT_EQ(LargestDifference(*m_engine.m_pSource->GetDib(), kWidth, kHeight, Pattern), 0);
    }

    ASSERT_TRUE(WriteTestPng(m_dir.Path("plain.png"), kWidth, kHeight, Pattern, PngLayout::Rgba8));
    for (int nFactor : {2, 4, 8}) {
        SCOPED_TRACE(nFactor);
        const int nOutWidth = (kWidth + nFactor - 1) / nFactor, nOutHeight = (kHeight + nFactor - 1) / nFactor;
        const RgbaAt mean = [&](int ox, int oy) {
            int nSum[3] = {}, nCount = 0;
            for (int y = oy * nFactor; y < std::min(kHeight, (oy + 1) * nFactor); ++y)
                for (int x = ox * nFactor; x < std::min(kWidth, (ox + 1) * nFactor); ++x, ++nCount) {
                    const Rgba p = Pattern(x, y);
                    nSum[0] += p.r, nSum[1] += p.g, nSum[2] += p.b;
                }
            auto round = [&](int n) { return static_cast<uint8_t>((n + nCount / 2) / nCount); };
            return Rgba{round(nSum[0]), round(nSum[1]), round(nSum[2]), 255};
        };
        ASSERT_TRUE(m_engine.LoadPicture(m_dir.Path("plain.png"), nFactor));
        EXPECT_EQ(LargestDifference(*m_engine.m_pSource->GetDib(), nOutWidth, nOutHeight, mean), 0);
    }
}

// A picture over the budget is refused before it is decoded, a cut file is refused with a
// reason, and anything else is named with the formats taken.
TEST_F(PictureFormats, HostileFilesAreRefusedWithAReason)
{
    constexpr int nBig = 1200;  // 1.4 million pixels, over a budget of one million
    ASSERT_TRUE(WriteTestPng(m_dir.Path("big.png"), nBig, nBig, Pattern, PngLayout::Grey8));
    ASSERT_TRUE(WriteTestWebp(m_dir.Path("big.webp"), nBig, nBig, Pattern, true));
    ASSERT_TRUE(WriteTestTiff(m_dir.Path("big.tif"), nBig, nBig, Pattern, 8, false));
    ASSERT_TRUE(WriteTestHeic(m_dir.Path("big.heic"), nBig, nBig, Pattern));
    m_engine.m_nMaxPixels = int64_t(1) << 20;
    for (const char* pName : {"big.png", "big.webp", "big.tif", "big.heic"}) {
        SCOPED_TRACE(pName);
        std::string strReason;
        EXPECT_FALSE(m_engine.LoadPicture(m_dir.Path(pName), 1, &strReason));
        EXPECT_EQ(strReason, "the picture is too large: 1200 × 1200");
        EXPECT_TRUE(m_engine.m_pSource->IsEmpty());
    }
    m_engine.m_nMaxPixels = CImageEngine::kDefaultMaxPixels;

    // A PNG header declaring 100000 × 100000 pixels, its checksum right.
    std::string strPng = ReadFileBytes(m_dir.Path("big.png"));
    for (size_t nAt : {16u, 20u}) {
        strPng[nAt] = 0, strPng[nAt + 1] = 1, strPng[nAt + 2] = char(0x86), strPng[nAt + 3] = char(0xA0);
    }
    const unsigned long nCrc = crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(strPng.data() + 12), 17);
    for (int i = 0; i < 4; ++i)
        strPng[29 + i] = static_cast<char>(nCrc >> (24 - 8 * i));
    WriteFileBytes(m_dir.Path("forged.png"), strPng);
    std::string strReason;
    EXPECT_FALSE(m_engine.LoadPicture(m_dir.Path("forged.png"), 1, &strReason));
    EXPECT_EQ(strReason, "the picture is too large: 100000 × 100000");

    for (const char* pName : {"big.png", "big.webp", "big.tif", "big.heic"}) {
        SCOPED_TRACE(pName);
        const std::string strWhole = ReadFileBytes(m_dir.Path(pName));
        WriteFileBytes(m_dir.Path("cut"), strWhole.substr(0, strWhole.size() / 2));
        strReason.clear();
        EXPECT_FALSE(m_engine.LoadPicture(m_dir.Path("cut"), 1, &strReason));
        EXPECT_FALSE(strReason.empty());
    }

    WriteFileBytes(m_dir.Path("text.png"), "not a picture");
    strReason.clear();
    EXPECT_FALSE(m_engine.LoadPicture(m_dir.Path("text.png"), 1, &strReason));
    EXPECT_EQ(strReason, "not a picture Lumetto can open (JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM)");
}

// libheif makes a grid's or an overlay's canvas at the size its data states, whatever size the
// picture declares, and a grid of derived pictures makes a whole canvas for each tile. The
// encoder here writes each picture as a one-tile grid (item 2, its data in idat, its tile
// item 1), so patching the grid's data, its reference or its tile's type makes each kind.
TEST_F(PictureFormats, HeifCanvasesAreCountedBeforeTheyAreMade)
{
    ASSERT_TRUE(WriteTestHeic(m_dir.Path("grid.heic"), kWidth, kHeight, Pattern));
    const std::string strGrid = ReadFileBytes(m_dir.Path("grid.heic"));
    std::string strReason;
    ASSERT_TRUE(m_engine.LoadPicture(m_dir.Path("grid.heic"), 1, &strReason)) << strReason;

    const size_t nData = strGrid.find("idat") + 4;  // version, flags, rows, columns, width, height
    const size_t nTile = strGrid.find("dimg") + 8;  // from, count, to
    ASSERT_EQ(strGrid.substr(nData, 4), std::string("\0\0\0\0", 4));
    ASSERT_EQ(strGrid.substr(nTile - 4, 6), std::string("\0\2\0\1\0\1", 6));
    const size_t nTileType = strGrid.find("hvc1", strGrid.find("iinf"));
    ASSERT_NE(nTileType, std::string::npos);
    std::string strWide = strGrid, strLooped = strGrid, strNested = strGrid;
    strWide.replace(nData + 4, 4, "\xFF\xFF\xFF\xFF");
    strLooped[nTile + 1] = 2;
    strNested.replace(nTileType, 4, "iden");
    WriteFileBytes(m_dir.Path("wide.heic"), strWide);
    // The same grid data read from its place in the file instead of from idat: the grid's
    // location (item 2, construction method 1, offset 0, 8 bytes) made method 0 at that place.
    const std::string strInIdat("\0\2\0\1\0\0\0\0\0\0\0\1\0\0\0\0\0\0\0\x08", 20);
    const size_t nLocation = strWide.find(strInIdat);
    ASSERT_NE(nLocation, std::string::npos);
    std::string strFromFile = strWide;
    const char at[4] = {char(nData >> 24), char(nData >> 16), char(nData >> 8), char(nData)};
    strFromFile.replace(nLocation, strInIdat.size(),
                        std::string("\0\2\0\0\0\0\0\0\0\0\0\1", 12) + std::string(at, 4) + std::string("\0\0\0\x08", 4));
    WriteFileBytes(m_dir.Path("wide_in_file.heic"), strFromFile);
    WriteFileBytes(m_dir.Path("looped.heic"), strLooped);
    WriteFileBytes(m_dir.Path("nested.heic"), strNested);

    const struct {
        std::string strPath;
        std::string strReason;
    } cases[] = {
        {m_dir.Path("wide.heic"), "the picture is too large: 65535 × 65535"},
        {m_dir.Path("wide_in_file.heic"), "the picture is too large: 65535 × 65535"},
        {m_dir.Path("looped.heic"), "the HEIF file cannot be decoded: its pictures refer to each other in a loop"},
        {m_dir.Path("nested.heic"), "the HEIF file cannot be decoded: a grid or overlay of derived pictures"},
        {std::string(LUMETTO_TEST_DATA) + "/heif_overlay_in_grid.heic", "the picture is too large: 35557 × 20573"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strPath);
        strReason.clear();
        EXPECT_FALSE(m_engine.LoadPicture(c.strPath, 1, &strReason));
        EXPECT_EQ(strReason, c.strReason);
    }
}

// EXIF, XMP and the ICC profile of each format reach the saved JPEG as a JPEG's do: the
// orientation upright, the position gone when asked, checked with exiftool.
TEST_F(PictureFormats, MetadataReachesTheSavedJpeg)
{
    FileMetadata metadata;
    metadata.strExif = PhoneExif(false, 6, kWidth, kHeight, false);
    metadata.strXmp = XmpPacket(6, true).substr(kXmpSignature.size());  // the packet alone
    metadata.strIcc = P3LikeProfile();
    struct Case {
        const char* pName;
        std::function<bool(const std::string&)> write;
        bool bExif;  // the format holds EXIF
    } cases[] = {
        {"meta.heic", [&](const std::string& p) { return WriteTestHeic(p, kWidth, kHeight, Pattern, 6, metadata); }, true},
        {"meta.png", [&](const std::string& p) { return WriteTestPng(p, kWidth, kHeight, Pattern, PngLayout::Rgba8, metadata); }, true},
        {"meta.webp", [&](const std::string& p) { return WriteTestWebp(p, kWidth, kHeight, Pattern, false, metadata); }, true},
        // libtiff writes no Exif directory: exiftool adds one, with a position, as a camera would.
        {"meta.tif",
         [&](const std::string& p) {
             return WriteTestTiff(p, kWidth, kHeight, Pattern, 8, false, 6, metadata) &&
                    std::system(("exiftool -q -overwrite_original -Make=Lumetto -DateTimeOriginal='2026:12:18 10:00:00' "
                                 "-GPSLatitude=48.85 -GPSLatitudeRef=N -GPSLongitude=2.35 -GPSLongitudeRef=E '" + p + "'")
                                    .c_str()) == 0;
         },
         true},
    };
    for (const Case& c : cases) {
        for (bool bStripGps : {false, true}) {
            SCOPED_TRACE(std::string(c.pName) + (bStripGps ? " without GPS" : ""));
            ASSERT_TRUE(c.write(m_dir.Path(c.pName)));
            std::string strReason;
            ASSERT_TRUE(m_engine.LoadPicture(m_dir.Path(c.pName), 1, &strReason)) << strReason;
            EXPECT_EQ(m_engine.m_pSource->GetDib()->Width(), kHeight);  // turned upright
            m_engine.m_bStripGps = bStripGps;
            const std::string strOut = m_dir.Path("out.jpg");
            ASSERT_EQ(m_engine.SaveJpeg(strOut, 90, m_engine.m_pSource.get()), 0);
            const std::string strReport = m_dir.Path("report.txt");
            ASSERT_EQ(std::system(("exiftool -S -n -Orientation -GPSLatitude -XMP-exif:GPSLatitude -XMP-tiff:Orientation "
                                   "-ProfileDescription -ImageWidth -Warning '" + strOut + "' > '" + strReport + "'").c_str()),
                      0);
            const std::string strFound = ReadFileBytes(strReport);
            EXPECT_EQ(strFound.find("Warning"), std::string::npos) << strFound;
            EXPECT_NE(strFound.find("ImageWidth: 23"), std::string::npos) << strFound;
            EXPECT_NE(strFound.find("ProfileDescription:"), std::string::npos) << strFound;
            // Both EXIF and XMP orientation, where the format holds them, say upright.
            EXPECT_EQ(strFound.find("Orientation: 6"), std::string::npos) << strFound;
            EXPECT_NE(strFound.find("Orientation: 1"), std::string::npos) << strFound;
            const size_t nGps = strFound.find("GPSLatitude: ");
            EXPECT_EQ(nGps == std::string::npos, bStripGps) << strFound;
            if (c.bExif) {
                EXPECT_EQ(strFound.find("GPSLatitude: 48") == std::string::npos, bStripGps) << strFound;
            }
            m_engine.m_bStripGps = false;
        }
    }
}

// A HEIF colour description given as code points in place of a profile reaches the JPEG as a
// profile of the same colours; sRGB's own needs none, and HDR says what it loses.
TEST_F(PictureFormats, ColourDescriptionsBecomeAProfile)
{
    struct Case {
        const char* pName;
        int nPrimaries, nTransfer;
        const char* pszRedColumn;  // the profile's red colorant (D50), or null for no profile
        bool bHdrNote;
    } cases[] = {
        {"display P3", 12, 13, "0.515", false},
        {"BT.2020", 9, 14, "0.673", false},
        {"sRGB", 1, 13, nullptr, false},
        {"BT.709", 1, 1, nullptr, false},
        {"PQ", 9, 16, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pName);
        FileMetadata metadata;
        metadata.nNclxPrimaries = c.nPrimaries;
        metadata.nNclxTransfer = c.nTransfer;
        const std::string strIn = m_dir.Path("nclx.heic");
        ASSERT_TRUE(WriteTestHeic(strIn, kWidth, kHeight, Pattern, 1, metadata));
        std::string strReason;
        ASSERT_TRUE(m_engine.LoadPicture(strIn, 1, &strReason)) << strReason;
        EXPECT_EQ(Joined(m_engine.m_loadNotes).find("HDR") != std::string::npos, c.bHdrNote)
            << Joined(m_engine.m_loadNotes);
        const std::string strOut = m_dir.Path("nclx.jpg");
        ASSERT_EQ(m_engine.SaveJpeg(strOut, 90, m_engine.m_pSource.get()), 0);
        const std::string strReport = m_dir.Path("nclx.txt");
        ASSERT_EQ(std::system(("exiftool -S -RedMatrixColumn -Warning '" + strOut + "' > '" + strReport + "'").c_str()), 0);
        const std::string strFound = ReadFileBytes(strReport);
        EXPECT_EQ(strFound.find("Warning"), std::string::npos) << strFound;
        if (c.pszRedColumn)
            EXPECT_NE(strFound.find(std::string("RedMatrixColumn: ") + c.pszRedColumn), std::string::npos) << strFound;
        else
            EXPECT_EQ(strFound.find("RedMatrixColumn"), std::string::npos) << strFound;
    }
    // The same description makes the same bytes on every run.
    FileMetadata metadata;
    metadata.nNclxPrimaries = 12;
    metadata.nNclxTransfer = 13;
    std::string strJpegs[2];
    for (std::string& strJpeg : strJpegs) {
        ASSERT_TRUE(WriteTestHeic(m_dir.Path("again.heic"), kWidth, kHeight, Pattern, 1, metadata));
        std::string strReason;
        ASSERT_TRUE(m_engine.LoadPicture(m_dir.Path("again.heic"), 1, &strReason)) << strReason;
        ASSERT_EQ(m_engine.SaveJpeg(m_dir.Path("again.jpg"), 90, m_engine.m_pSource.get()), 0);
        strJpeg = ReadFileBytes(m_dir.Path("again.jpg"));
    }
    EXPECT_EQ(strJpegs[0], strJpegs[1]);
}

}  // namespace
