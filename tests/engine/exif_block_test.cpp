// EXIF blocks: orientation read in both byte orders, the edits a save makes, and damaged
// or cut blocks that must neither crash nor be copied.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/exif_block.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_files.h"

namespace {

bool Contains(const std::string& strHay, const std::string& strNeedle)
{
    return strHay.find(strNeedle) != std::string::npos;
}

std::string Latitude(bool bBig)
{
    // The first rational of the latitude as the block stores it: degrees over one.
    TiffBuilder bytes(bBig);
    bytes.AddIfd();
    bytes.Rationals(0, 2, {{kLatitudeDegrees, 1}});
    const std::string built = bytes.Build();
    return built.substr(built.size() - 8);
}

}  // namespace

TEST(ExifBlock, OrientationInBothByteOrders)
{
    for (bool bBig : {false, true})
        for (int nOrientation = 1; nOrientation <= 8; ++nOrientation) {
            const ExifFacts facts = ReadExif(PhoneExif(bBig, nOrientation, 4032, 3024));
            EXPECT_TRUE(facts.bReadable);
            EXPECT_EQ(facts.nOrientation, nOrientation) << bBig;
        }
    // Missing or meaningless values read as 1.
    for (bool bBig : {false, true}) {
        TiffBuilder none(bBig);
        none.AddIfd();
        none.Ascii(0, 0x010F, "PhoneMaker");
        EXPECT_EQ(ReadExif(none.Build()).nOrientation, 1);
        EXPECT_TRUE(ReadExif(none.Build()).bReadable);
        EXPECT_EQ(ReadExif(PhoneExif(bBig, 9, 10, 10)).nOrientation, 1);
        EXPECT_EQ(ReadExif(PhoneExif(bBig, 0, 10, 10)).nOrientation, 1);
    }
}

TEST(ExifBlock, EditSetsOrientationAndSizesAndDropsTheThumbnail)
{
    for (bool bBig : {false, true}) {
        const std::string source = PhoneExif(bBig, 6, 4032, 3024);
        ExifEdit edit;
        edit.nOrientation = 1;
        edit.nWidth = 3024;
        edit.nHeight = 4032;
        const std::string edited = EditExif(source, edit);
        ASSERT_FALSE(edited.empty());
        EXPECT_EQ(ReadExif(edited).nOrientation, 1);
        EXPECT_TRUE(Contains(edited, kDateTaken));
        EXPECT_TRUE(Contains(edited, "PhoneMaker"));
        EXPECT_TRUE(Contains(edited, Latitude(bBig)));  // GPS kept unless asked
        EXPECT_FALSE(Contains(edited, kThumbnailMark));
        EXPECT_LT(edited.size(), source.size());  // the thumbnail was at the end: cut off

        // Byte for byte the block a phone would write for the upright picture without a thumbnail.
        EXPECT_EQ(edited, PhoneExif(bBig, 1, 3024, 4032, false));
        // Leaving the orientation alone keeps the stored value.
        edit.nOrientation = 0;
        EXPECT_EQ(ReadExif(EditExif(source, edit)).nOrientation, 6);
    }
}

TEST(ExifBlock, DroppingGpsClearsThePositionAndKeepsTheRest)
{
    for (bool bBig : {false, true}) {
        const std::string source = PhoneExif(bBig, 6, 40, 30);
        ASSERT_TRUE(Contains(source, Latitude(bBig)));
        ExifEdit edit;
        edit.bDropGps = true;
        const std::string edited = EditExif(source, edit);
        ASSERT_TRUE(ReadExif(edited).bReadable);
        EXPECT_FALSE(Contains(edited, Latitude(bBig)));
        EXPECT_EQ(ReadExif(edited).nOrientation, 6);
        EXPECT_TRUE(Contains(edited, kDateTaken));
        // No GPS pointer left in IFD0: one entry fewer, the same size.
        const std::string strGpsTag = bBig ? std::string("\x88\x25", 2) : std::string("\x25\x88", 2);
        EXPECT_TRUE(Contains(source.substr(8, 80), strGpsTag));
        EXPECT_FALSE(Contains(edited.substr(8, 80), strGpsTag));
        // Editing the edited block again changes nothing more.
        EXPECT_EQ(EditExif(edited, edit), edited);

        // A GPS block laid before the Exif block cannot be cut off the end: it is cleared.
        TiffBuilder gpsFirst(bBig);
        const int ifd0 = gpsFirst.AddIfd(), gps = gpsFirst.AddIfd(), exif = gpsFirst.AddIfd();
        gpsFirst.Pointer(ifd0, 0x8769, exif);
        gpsFirst.Pointer(ifd0, 0x8825, gps);
        gpsFirst.Rationals(gps, 0x0002, {{kLatitudeDegrees, 1}, {51, 1}, {2960, 100}});
        gpsFirst.Ascii(exif, 0x9003, kDateTaken);
        const std::string middle = gpsFirst.Build();
        const std::string cleared = EditExif(middle, edit);
        EXPECT_EQ(cleared.size(), middle.size());
        EXPECT_FALSE(Contains(cleared, Latitude(bBig)));
        EXPECT_TRUE(Contains(cleared, kDateTaken));
        EXPECT_TRUE(ReadExif(cleared).bReadable);

        // Two GPS pointers (found by fuzzing): both go, and what is left still reads.
        TiffBuilder twice(bBig);
        const int first = twice.AddIfd(), position = twice.AddIfd();
        twice.Short(first, 0x0112, 8);
        twice.Pointer(first, 0x8825, position);
        twice.Pointer(first, 0x8825, position);
        twice.Rationals(position, 0x0002, {{kLatitudeDegrees, 1}});
        const std::string single = EditExif(twice.Build(), edit);
        EXPECT_TRUE(ReadExif(single).bReadable);
        EXPECT_EQ(ReadExif(single).nOrientation, 8);
        EXPECT_FALSE(Contains(single, strGpsTag));
        EXPECT_FALSE(Contains(single, Latitude(bBig)));
    }
}

TEST(ExifBlock, DamagedBlocksAreUnreadableAndNeverReadPastTheirEnd)
{
    const std::string good = PhoneExif(false, 6, 40, 30);
    std::string badOrder = good;
    badOrder[0] = 'X';
    std::string badMagic = good;
    badMagic[2] = 43;
    std::string ifd0Outside = good;
    ifd0Outside[4] = '\xF0';
    ifd0Outside[5] = '\xFF';
    std::string ifd0AtHeader = good;
    ifd0AtHeader[4] = 0;
    std::string hugeCount = good;
    hugeCount[8] = '\xFF';
    hugeCount[9] = '\xFF';

    const std::string damaged[] = {
        "", "II", std::string("II*\0", 4), std::string("MM\0*\0\0\0\x08\0", 9),
        std::string("Exif\0\0MM\0*\0\0\0\x08\0\0", 17).substr(6),  // IFD0 cut short
        badOrder, badMagic, ifd0Outside, ifd0AtHeader, hugeCount,
    };
    for (const std::string& block : damaged) {
        const ExifFacts facts = ReadExif(block);
        EXPECT_FALSE(facts.bReadable) << block.size();
        EXPECT_EQ(facts.nOrientation, 1);
        EXPECT_EQ(EditExif(block, ExifEdit{1, 10, 10, true}), "");
    }
    // Every cut of a good block: no read beyond the cut (the sanitizer build watches), and
    // a readable result only where IFD0 and its sub-IFDs still fit.
    for (size_t n = 0; n <= good.size(); ++n) {
        // An allocation of exactly the cut's size, so that the sanitizer sees its end.
        std::unique_ptr<char[]> pCut(new char[n + 1]);
        std::copy(good.begin(), good.begin() + n, pCut.get());
        const std::string_view cut(pCut.get(), n);
        const ExifFacts facts = ReadExif(cut);
        const std::string edited = EditExif(cut, ExifEdit{1, 10, 10, true});
        EXPECT_EQ(facts.bReadable, !edited.empty());
        EXPECT_LE(edited.size(), cut.size());
    }
}

// A sub-IFD pointer that leads outside the block, back to IFD0 or to no IFD costs only that
// IFD and its pointer: a sideways photo still turns upright, and keeps its date when the
// Exif IFD was not the broken one. A position pointed to twice goes both times.
TEST(ExifBlock, ABrokenSubIfdOrASecondGpsPointerLosesOnlyWhatItPointsTo)
{
    const std::string good = PhoneExif(false, 6, 40, 30);
    // IFD0's entries: make, model, orientation, Exif, GPS.
    const size_t nExifEntry = 8 + 2 + 12 * 3, nGpsEntry = 8 + 2 + 12 * 4;
    struct Case {
        const char* pWhat;
        size_t nAt;
        std::string strBytes;
        bool bDateKept;
    };
    const Case cases[] = {
        {"Exif outside", nExifEntry + 8, std::string("\0\0\x70\0", 4), false},
        {"Exif is IFD0", nExifEntry + 8, std::string("\x08\0\0\0", 4), false},
        {"Exif of another type", nExifEntry + 2, std::string("\x02", 1), false},
        {"GPS outside", nGpsEntry + 8, std::string("\0\0\x70\0", 4), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pWhat);
        std::string block = good;
        block.replace(c.nAt, c.strBytes.size(), c.strBytes);
        const ExifFacts facts = ReadExif(block);
        EXPECT_TRUE(facts.bReadable);
        EXPECT_EQ(facts.nOrientation, 6);
        const std::string edited = EditExif(block, ExifEdit{1, 10, 10, false});
        ASSERT_FALSE(edited.empty());
        EXPECT_EQ(ReadExif(edited).nOrientation, 1);
        if (c.bDateKept) {
            EXPECT_TRUE(Contains(edited, kDateTaken));
        }
    }

    // Two orientation entries and two GPS blocks: every orientation is 1, no latitude is left.
    TiffBuilder tiff(true);
    const int ifd0 = tiff.AddIfd(), gps1 = tiff.AddIfd(), gps2 = tiff.AddIfd();
    tiff.Short(ifd0, 0x0112, 6);
    tiff.Short(ifd0, 0x0112, 8);
    tiff.Rationals(ifd0, 0x011A, {{72, 1}});
    tiff.Rationals(ifd0, 0x011B, {{300, 1}});
    tiff.Pointer(ifd0, 0x8825, gps1);
    tiff.Pointer(ifd0, 0x8825, gps2);
    tiff.Rationals(gps1, 0x0002, {{kLatitudeDegrees, 1}, {51, 1}, {2960, 100}});
    tiff.Rationals(gps2, 0x0002, {{kLatitudeDegrees + 1, 1}, {52, 1}, {2961, 100}});
    const std::string twice = tiff.Build();
    ExifEdit edit{1, 0, 0, true};
    edit.bSwapResolution = true;
    const std::string edited = EditExif(twice, edit);
    ASSERT_FALSE(edited.empty());
    EXPECT_EQ(ReadExif(edited).nOrientation, 1);
    EXPECT_EQ(edited.find(std::string("\x01\x12\0\x03\0\0\0\x01\0\x06", 10)), std::string::npos);
    EXPECT_EQ(edited.find(std::string("\x01\x12\0\x03\0\0\0\x01\0\x08", 10)), std::string::npos);
    EXPECT_EQ(edited.find(std::string("\0\0\0\x30\0\0\0\x01", 8)), std::string::npos);  // 48/1
    EXPECT_EQ(edited.find(std::string("\0\0\0\x31\0\0\0\x01", 8)), std::string::npos);  // 49/1
    EXPECT_EQ(edited.find(std::string("\x88\x25", 2)), std::string::npos);
    // The resolutions traded places with the sides.
    const size_t nX = edited.find(std::string("\x01\x1A\0\x05", 4)), nY = edited.find(std::string("\x01\x1B\0\x05", 4));
    ASSERT_NE(nX, std::string::npos);
    ASSERT_NE(nY, std::string::npos);
    EXPECT_EQ(edited.substr(nX + 8, 4), twice.substr(twice.find(std::string("\x01\x1B\0\x05", 4)) + 8, 4));
    EXPECT_EQ(edited.substr(nY + 8, 4), twice.substr(twice.find(std::string("\x01\x1A\0\x05", 4)) + 8, 4));
}

TEST(ExifBlock, BrokenThumbnailIfdIsOnlyLeftOut)
{
    std::string block = PhoneExif(true, 3, 40, 30);
    // IFD0's next pointer points far outside: the thumbnail IFD is unreadable, the rest fine.
    const size_t nNext = 8 + 2 + 12 * 5;
    block.replace(nNext, 4, std::string("\x7F\0\0\0", 4));
    const ExifFacts facts = ReadExif(block);
    EXPECT_TRUE(facts.bReadable);
    EXPECT_EQ(facts.nOrientation, 3);
    const std::string edited = EditExif(block, ExifEdit{1, 0, 0, false});
    EXPECT_FALSE(Contains(edited, kThumbnailMark));
    EXPECT_TRUE(Contains(edited, kDateTaken));
}

// A maker note's preview shows the unedited picture: its bytes go and its length says 0, so
// that nothing points past what is there (a Nikon maker note: a TIFF of its own).
TEST(ExifBlock, AMakerNotePreviewIsClearedAndPointsAtNothing)
{
    TiffBuilder note(false);
    const int noteIfd0 = note.AddIfd(), previewIfd = note.AddIfd();
    note.Short(noteIfd0, 0x0001, 2);
    note.Pointer(noteIfd0, 0x0011, previewIfd);
    note.Thumbnail(previewIfd, std::string("\xFF\xD8") + "PREVIEW-OF-THE-ORIGINAL" + "\xFF\xD9");  // 0x0201, 0x0202
    TiffBuilder tiff(true);
    const int ifd0 = tiff.AddIfd(), exif = tiff.AddIfd();
    tiff.Short(ifd0, 0x0112, 1);
    tiff.Pointer(ifd0, 0x8769, exif);
    tiff.Ascii(exif, 0x9003, kDateTaken);
    tiff.Undefined(exif, 0x927C, std::string("Nikon\0\x02\x10\0\0", 10) + note.Build());
    const std::string block = tiff.Build();
    ASSERT_NE(block.find("PREVIEW-OF-THE-ORIGINAL"), std::string::npos);

    const std::string edited = EditExif(block, ExifEdit{1, 0, 0, false});
    ASSERT_FALSE(edited.empty());
    EXPECT_EQ(edited.find("PREVIEW-OF-THE-ORIGINAL"), std::string::npos);
    EXPECT_NE(edited.find(kDateTaken), std::string::npos);
    // The maker note keeps its own byte order: its length entry, little-endian, holds 0.
    const size_t nLength = edited.find(std::string("\x02\x02\x04\0\x01\0\0\0", 8));
    ASSERT_NE(nLength, std::string::npos);
    EXPECT_EQ(edited.substr(nLength + 8, 4), std::string(4, '\0'));
}

// Found by fuzzing: a GPS pointer whose count runs past its values read IFD0's own offset
// among them, and clearing "the position" cleared IFD0.
TEST(ExifBlock, AStrayGpsPointerNeverClearsTheWalkedIfds)
{
    const std::string block = ReadFileBytes(std::string(LUMETTO_TEST_DATA) + "/exif_gps_count_reaches_ifd0.tif");
    ASSERT_TRUE(ReadExif(block).bReadable);
    for (bool bDropGps : {false, true}) {
        const std::string edited = EditExif(block, ExifEdit{1, 4032, 3024, bDropGps});
        EXPECT_TRUE(ReadExif(edited).bReadable) << bDropGps;
        EXPECT_LE(edited.size(), block.size());
    }
}
