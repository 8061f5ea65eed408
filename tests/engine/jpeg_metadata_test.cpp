// A phone photo through the engine: upright on open, its metadata kept on save, and the
// choices that strip it; damaged metadata never stops a load or a save.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/exif_block.h"
#include "engine/image_engine.h"
#include "tests/support/photo_files.h"

namespace {

constexpr int kStoredWidth = 40;  // a portrait stored lying on its side
constexpr int kStoredHeight = 24;

// Red grows with x and green with y, so a mirrored or wrongly turned picture gives different
// pixels. In a 40 × 24 picture they reach 39 × 6 = 234 and 23 × 10 = 230 and do not wrap; blue
// mixes both and is masked to a byte.
Rgb Pattern(int x, int y)
{
    return Rgb{uint8_t(x * 6), uint8_t(y * 10), uint8_t((x * 7 + y * 13) & 0xFF)};
}

// The EXIF block and the XMP packet state the same orientation, so a save that turns the picture
// has to correct both. The sizes given to the EXIF block are those of the stored picture, before
// any turn.
PhotoParts PortraitParts(int nOrientation)
{
    PhotoParts parts;
    parts.strExif = PhoneExif(false, nOrientation, kStoredWidth, kStoredHeight);
    parts.strIcc = P3LikeProfile();
    parts.strXmp = XmpPacket(nOrientation, true);
    return parts;
}

// The density fields hold what the file header declares, and strIcc stays empty when the file has
// no readable profile.
struct Decoded {
    int nWidth = 0, nHeight = 0;
    std::vector<uint8_t> rgb;  // top-down
    uint8_t nUnit = 0;
    uint16_t nX = 0, nY = 0;
    std::string strIcc;
};

// The library's own decode with the loader's settings, straight from the file.
Decoded DecodeWithLibrary(const std::string& strPath, unsigned int nDenom = 1)
{
    Decoded out;
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The standard error manager ends the process on a fatal error, so this helper is for files
    // the library can decode.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, pFile);
    // Saving has to be requested before the header is read, because jpeg_read_icc_profile joins
    // the profile from the saved APP2 markers. The limit of 0xFFFF keeps each segment whole.
    jpeg_save_markers(&info, JPEG_APP0 + 2, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    JOCTET* pIcc = nullptr;
    unsigned int nIcc = 0;
    if (jpeg_read_icc_profile(&info, &pIcc, &nIcc)) {
        out.strIcc.assign(reinterpret_cast<char*>(pIcc), nIcc);
        // The library allocates the joined profile with malloc and hands it over, so it is freed
        // after the copy.
        std::free(pIcc);
    }
    out.nUnit = info.density_unit;
    out.nX = info.X_density;
    out.nY = info.Y_density;
    // jpeg_read_header fills in defaults, and jpeg_start_decompress fixes the output size, so the
    // settings belong between the two. The fast DCT and the plain upsampling change pixel values
    // slightly; without the same choices as the loader, the exact comparison below would fail.
    info.scale_num = 1;
    info.scale_denom = nDenom;
    info.dct_method = JDCT_IFAST;
    info.do_fancy_upsampling = FALSE;
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    out.nWidth = int(info.output_width);
    out.nHeight = int(info.output_height);
    out.rgb.resize(size_t(out.nWidth) * out.nHeight * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW pRow = &out.rgb[size_t(info.output_scanline) * out.nWidth * 3];
        jpeg_read_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(pFile);
    return out;
}

// The engine's source pixel (x, y), y from the top, as red, green, blue.
Rgb SourcePixel(const CImageEngine& engine, int x, int y)
{
    const DibImage* pDib = engine.m_pSource->GetDib();
    // Rows lie bottom-up and pixels as blue, green, red; both are reversed here, so that tests can
    // compare with the library's top-down RGB output.
    const uint8_t* p = DibRow(pDib->Bits(), pDib->Stride(), pDib->Height() - 1 - y) + 3 * x;
    return Rgb{p[2], p[1], p[0]};
}

// Returns the TIFF block behind the six-byte "Exif" prefix, or an empty string when there is none.
// XMP uses the same 0xE1 marker, so the prefix decides which segment it is. The length of 6 is
// passed explicitly because the prefix ends in two zero bytes.
std::string ExifOf(const std::string& strJpeg)
{
    for (const std::string& s : SegmentsOf(strJpeg, 0xE1))
        if (s.compare(0, 6, std::string("Exif\0\0", 6)) == 0)
            return s.substr(6);
    return "";
}

bool Contains(const std::string& strHay, const std::string& strNeedle)
{
    return strHay.find(strNeedle) != std::string::npos;
}

}  // namespace

// The file is decoded once by the library as stored and once by the engine, and each upright pixel
// is looked up in the stored picture. For orientation 6 at 40 × 24 the upright picture is 24 × 40,
// and its top left pixel (0, 0) comes from stored (0, 23), the bottom left.
TEST(PhotoOrientation, OpensUprightAsTheLibraryDecodeTurned)
{
    TempDir dir;
    // Where upright pixel (x, y) lies in the stored picture of width w and height h,
    // written out from what each value means, independent of the engine's walk.
    struct Case {
        int nOrientation;
        std::function<std::pair<int, int>(int x, int y, int w, int h)> stored;
    } cases[] = {
        {1, [](int x, int y, int, int) { return std::pair{x, y}; }},
        {3, [](int x, int y, int w, int h) { return std::pair{w - 1 - x, h - 1 - y}; }},
        {6, [](int x, int y, int, int h) { return std::pair{y, h - 1 - x}; }},  // turn clockwise
        {8, [](int x, int y, int w, int) { return std::pair{w - 1 - y, x}; }},  // turn anticlockwise
        {5, [](int x, int y, int, int) { return std::pair{y, x}; }},
    };
    for (const Case& c : cases)
        for (unsigned int nDenom : {1u, 2u}) {
            WritePhotoJpeg(dir.Path("p.jpg"), kStoredWidth, kStoredHeight, Pattern, PortraitParts(c.nOrientation));
            const Decoded stored = DecodeWithLibrary(dir.Path("p.jpg"), nDenom);
            CImageEngine engine;
            ASSERT_TRUE(engine.LoadJpeg(dir.Path("p.jpg"), int(nDenom)));
            // Orientations 5 and up exchange width and height; 1 and 3 keep them.
            const bool bSwap = c.nOrientation >= 5;
            ASSERT_EQ(engine.m_nWidth, bSwap ? stored.nHeight : stored.nWidth);
            ASSERT_EQ(engine.m_nHeight, bSwap ? stored.nWidth : stored.nHeight);
            // Turning moves pixels without changing them, so the match must be exact. Counting the
            // mismatches gives one message per case instead of one per pixel.
            int nWrong = 0;
            for (int y = 0; y < engine.m_nHeight; ++y)
                for (int x = 0; x < engine.m_nWidth; ++x) {
                    const auto [sx, sy] = c.stored(x, y, stored.nWidth, stored.nHeight);
                    const uint8_t* pWant = &stored.rgb[(size_t(sy) * stored.nWidth + sx) * 3];
                    const Rgb got = SourcePixel(engine, x, y);
                    nWrong += got.r != pWant[0] || got.g != pWant[1] || got.b != pWant[2];
                }
            EXPECT_EQ(nWrong, 0) << c.nOrientation << " 1/" << nDenom;

            // Kept as stored when asked.
            engine.m_bAutoOrient = false;
            // The switch takes effect at load, so the file has to be opened again. Index 4 in the
            // library's rows is the green byte of pixel (1, 0): 1 × 3 + 1.
            ASSERT_TRUE(engine.LoadJpeg(dir.Path("p.jpg"), int(nDenom)));
            EXPECT_EQ(engine.m_nWidth, stored.nWidth);
            EXPECT_EQ(SourcePixel(engine, 1, 0).g, stored.rgb[4]);
        }
}

// Follows one photo through load, save and reload. Orientation 6 turns it by a quarter, so
// everything tied to a direction has to change with it: the orientation in EXIF and XMP, the width
// and height, and the two densities. The profile has no direction and must come back byte for
// byte.
TEST(PhotoMetadataSave, KeepsProfileDateAndXmpUpright)
{
    TempDir dir;
    PhotoParts parts = PortraitParts(6);
    parts.nDensityUnit = 1;  // dots per inch, different across and down
    parts.nXDensity = 300;
    parts.nYDensity = 200;
    parts.nIccChunk = 200;  // several chunks, reversed: put back together in sequence order
    parts.bIccReversed = true;
    WritePhotoJpeg(dir.Path("portrait.jpg"), kStoredWidth, kStoredHeight, Pattern, parts);
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 1));
    ASSERT_EQ(engine.SaveJpeg(dir.Path("out.jpg"), 80, engine.m_pSource.get()), 0);

    const std::string saved = ReadFileBytes(dir.Path("out.jpg"));
    // The JFIF segment has to come straight after the start-of-image marker, so the metadata
    // segments must be written behind it.
    EXPECT_EQ(saved.substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4));
    const std::string exif = ExifOf(saved);
    EXPECT_EQ(exif, PhoneExif(false, 1, kStoredHeight, kStoredWidth, false));  // upright, sizes, no thumbnail
    const std::vector<std::string> app1 = SegmentsOf(saved, 0xE1);
    // Exactly two APP1 segments are expected, EXIF first and XMP second; a leftover original
    // beside the edited one would make the count three.
    ASSERT_EQ(app1.size(), 2u);
    EXPECT_EQ(app1[1], XmpPacket(1, true));
    const Decoded out = DecodeWithLibrary(dir.Path("out.jpg"));
    EXPECT_EQ(out.strIcc, parts.strIcc);
    EXPECT_EQ(out.nUnit, 1);
    EXPECT_EQ(out.nX, 200);  // turned with the picture
    EXPECT_EQ(out.nY, 300);
    EXPECT_EQ(out.nWidth, kStoredHeight);

    // Opened again it stays upright: nothing turns twice.
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("out.jpg"), 1));
    // The saved file states orientation 1, so the second load leaves it alone and the width stays
    // 24.
    EXPECT_EQ(engine.m_nWidth, kStoredHeight);
}

// The strip options act at save: one loaded picture is written three times, with the switches
// added step by step. Removing APP1 and APP2 from the first two files must give the third byte for
// byte, which shows that keeping metadata changes neither the coded picture nor another segment.
TEST(PhotoMetadataSave, OnlyTheSegmentsDifferFromABareSave)
{
    TempDir dir;
    WritePhotoJpeg(dir.Path("portrait.jpg"), kStoredWidth, kStoredHeight, Pattern, PortraitParts(6));
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 1));
    ASSERT_EQ(engine.SaveJpeg(dir.Path("kept.jpg"), 75, engine.m_pSource.get()), 0);
    engine.m_bStripGps = true;
    ASSERT_EQ(engine.SaveJpeg(dir.Path("nogps.jpg"), 75, engine.m_pSource.get()), 0);
    engine.m_bStripMetadata = true;
    ASSERT_EQ(engine.SaveJpeg(dir.Path("bare.jpg"), 75, engine.m_pSource.get()), 0);

    const std::string kept = ReadFileBytes(dir.Path("kept.jpg"));
    const std::string noGps = ReadFileBytes(dir.Path("nogps.jpg"));
    const std::string bare = ReadFileBytes(dir.Path("bare.jpg"));
    EXPECT_EQ(WithoutApp1App2(kept), bare);
    EXPECT_EQ(WithoutApp1App2(noGps), bare);
    // Checks the helper itself: it must change nothing in a file without such segments, or the two
    // comparisons above would prove little.
    EXPECT_EQ(WithoutApp1App2(bare), bare);
    EXPECT_TRUE(SegmentsOf(bare, 0xE1).empty());
    EXPECT_TRUE(SegmentsOf(bare, 0xE2).empty());

    // Without GPS: no GPS pointer, the XMP without its position, the rest as kept.
    EXPECT_TRUE(Contains(ExifOf(noGps), kDateTaken));
    ASSERT_EQ(SegmentsOf(noGps, 0xE1).size(), 2u);
    EXPECT_FALSE(Contains(SegmentsOf(noGps, 0xE1)[1], "GPS"));
    EXPECT_EQ(SegmentsOf(noGps, 0xE2), SegmentsOf(kept, 0xE2));
    EXPECT_LT(ExifOf(noGps).size(), ExifOf(kept).size());

    // Stripped and not turned: the bytes of the same pixels from a file that never had metadata.
    WriteFileBytes(dir.Path("plain.jpg"), WithoutApp1App2(ReadFileBytes(dir.Path("portrait.jpg"))));
    CImageEngine plain;
    ASSERT_TRUE(plain.LoadJpeg(dir.Path("plain.jpg"), 1));
    ASSERT_EQ(plain.SaveJpeg(dir.Path("plain-out.jpg"), 75, plain.m_pSource.get()), 0);
    // Both strip switches are still on from above. Turning is switched off before the reload, so
    // the pixels keep their stored order and can be compared with those of the plain file.
    engine.m_bAutoOrient = false;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 1));
    ASSERT_EQ(engine.SaveJpeg(dir.Path("strip-stored.jpg"), 75, engine.m_pSource.get()), 0);
    EXPECT_EQ(ReadFileBytes(dir.Path("strip-stored.jpg")), ReadFileBytes(dir.Path("plain-out.jpg")));
}

// Without a turn the EXIF block must keep orientation 6, or viewers would show the picture on its
// side. Its sizes still follow the reduction: 40 × 24 at 1/2 becomes 20 × 12, unswapped, and the
// thumbnail is dropped here too.
TEST(PhotoMetadataSave, KeepsTheStoredOrientationWhenNotTurned)
{
    TempDir dir;
    WritePhotoJpeg(dir.Path("portrait.jpg"), kStoredWidth, kStoredHeight, Pattern, PortraitParts(6));
    CImageEngine engine;
    engine.m_bAutoOrient = false;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 2));
    ASSERT_EQ(engine.SaveJpeg(dir.Path("out.jpg"), 75, engine.m_pSource.get()), 0);
    EXPECT_EQ(ExifOf(ReadFileBytes(dir.Path("out.jpg"))), PhoneExif(false, 6, kStoredWidth / 2, kStoredHeight / 2, false));
}

TEST(PhotoMetadataSave, DamagedMetadataNeitherStopsALoadNorASave)
{
    TempDir dir;
    struct Case {
        const char* pName;
        PhotoParts parts;
        bool bExifKept;
        bool bIccKept;
    };
    PhotoParts garbageExif = PortraitParts(6);
    garbageExif.strExif = "MM\0*\xFF\xFF\xFF\xFF garbage";
    PhotoParts cutExif = PortraitParts(6);
    // The header takes 8 bytes and the entry count 2, so IFD0's entries start at byte 10 and take
    // 12 bytes each; a cut at 40 leaves room for two and a half of them.
    cutExif.strExif.resize(40);
    PhotoParts badIcc = PortraitParts(6);
    badIcc.strIcc = "short";
    Case cases[] = {
        {"garbage EXIF", garbageExif, false, true},
        {"EXIF cut inside IFD0", cutExif, false, true},
        {"profile too short", badIcc, true, false},
    };
    for (const Case& c : cases) {
        WritePhotoJpeg(dir.Path("d.jpg"), kStoredWidth, kStoredHeight, Pattern, c.parts);
        CImageEngine engine;
        ASSERT_TRUE(engine.LoadJpeg(dir.Path("d.jpg"), 1)) << c.pName;
        // Without readable EXIF the photo is not turned and stays 40 wide, even though its XMP
        // still says 6: the EXIF block alone decides. A bad profile does not affect the turn, so
        // that case becomes 24 wide.
        EXPECT_EQ(engine.m_nWidth, c.bExifKept ? kStoredHeight : kStoredWidth) << c.pName;
        EXPECT_EQ(engine.m_metadata.bExifUnreadable, !c.bExifKept) << c.pName;
        EXPECT_EQ(engine.m_metadata.bIccUnreadable, !c.bIccKept) << c.pName;
        ASSERT_EQ(engine.SaveJpeg(dir.Path("o.jpg"), 75, engine.m_pSource.get()), 0) << c.pName;
        const std::string saved = ReadFileBytes(dir.Path("o.jpg"));
        // Each damaged part is left out of the saved file on its own: losing the EXIF block keeps
        // the profile, and losing the profile keeps the EXIF block.
        EXPECT_EQ(ExifOf(saved).empty(), !c.bExifKept) << c.pName;
        EXPECT_EQ(SegmentsOf(saved, 0xE2).empty(), !c.bIccKept) << c.pName;
    }
}

// The portrait is loaded again before each step, so that there is metadata to lose each time. If
// any of it stayed in the engine, a save would write one photo's date and position into another
// picture.
TEST(PhotoMetadataSave, OnlyTheLoadedPhotosMetadataIsWritten)
{
    TempDir dir;
    WritePhotoJpeg(dir.Path("portrait.jpg"), kStoredWidth, kStoredHeight, Pattern, PortraitParts(6));
    WriteTestJpeg(dir.Path("plain.jpg"), 8, 8, Pattern);
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 1));
    // A failed load, a file without metadata and a picture from a BMP each leave none behind.
    WriteFileBytes(dir.Path("bad.jpg"), "not a picture");
    EXPECT_FALSE(engine.LoadJpeg(dir.Path("bad.jpg"), 1));
    EXPECT_TRUE(engine.m_metadata.strExif.empty());
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 1));
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("plain.jpg"), 1));
    ASSERT_EQ(engine.SaveJpeg(dir.Path("a.jpg"), 75, engine.m_pSource.get()), 0);
    EXPECT_TRUE(SegmentsOf(ReadFileBytes(dir.Path("a.jpg")), 0xE1).empty());
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("portrait.jpg"), 1));
    // A source attached directly goes through no JPEG load, so attaching it has to clear the
    // metadata itself; both the APP1 and the APP2 segments must be gone from the saved file.
    engine.AttachSource(DibImage::Create(4, 4));
    ASSERT_EQ(engine.SaveJpeg(dir.Path("b.jpg"), 75, engine.m_pSource.get()), 0);
    EXPECT_TRUE(SegmentsOf(ReadFileBytes(dir.Path("b.jpg")), 0xE1).empty());
    EXPECT_TRUE(SegmentsOf(ReadFileBytes(dir.Path("b.jpg")), 0xE2).empty());
}
