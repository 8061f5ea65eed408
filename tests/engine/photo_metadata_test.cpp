// Sorting a photo's segments and the segments a save writes back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/exif_block.h"
#include "engine/photo_metadata.h"
#include "tests/support/photo_files.h"

namespace {

// The length is given because the name ends in two zero bytes; built from the bare literal, the
// string would stop after "Exif".
const std::string kExifName("Exif\0\0", 6);
// Eleven characters and the closing zero byte, which belongs to the name.
const std::string kIccName("ICC_PROFILE\0", 12);

// After the name come one byte for the chunk's place, counted from 1, and one for the number of
// chunks. IccChunk(2, 3, b) is thus the second of three.
JpegSegment IccChunk(int nSequence, int nCount, const std::string& strData)
{
    return {0xE2, kIccName + char(nSequence) + char(nCount) + strData};
}

}  // namespace

TEST(PhotoMetadata, IccChunksJoinInSequenceOrderOrNotAtAll)
{
    const std::string profile = P3LikeProfile(1000);
    const std::string a = profile.substr(0, 300), b = profile.substr(300, 300), c = profile.substr(600);
    struct Case {
        const char* pName;
        std::vector<JpegSegment> segments;
        // The damaged cases rest on the profile's layout: its header takes 128 bytes, so a cut to
        // 127 is one short, and bytes 16 to 19 name the colour space, where "CMYK" is patched in.
        bool bKept;
        // Kept apart from bKept because a profile can be left out without being damaged: the CMYK
        // profile and the other APP2 segment give no profile, yet are not noted as unreadable.
        bool bUnreadable;
    } cases[] = {
        {"one chunk", {IccChunk(1, 1, profile)}, true, false},
        {"in order", {IccChunk(1, 3, a), IccChunk(2, 3, b), IccChunk(3, 3, c)}, true, false},
        {"out of order", {IccChunk(3, 3, c), IccChunk(1, 3, a), IccChunk(2, 3, b)}, true, false},
        {"one missing", {IccChunk(1, 3, a), IccChunk(3, 3, c)}, false, true},
        {"twice the same", {IccChunk(1, 3, a), IccChunk(1, 3, a), IccChunk(3, 3, c)}, false, true},
        {"counts differ", {IccChunk(1, 3, a), IccChunk(2, 2, b), IccChunk(3, 3, c)}, false, true},
        {"sequence 0", {IccChunk(0, 1, profile)}, false, true},
        {"count 0", {IccChunk(1, 0, profile)}, false, true},
        {"no numbers", {{0xE2, kIccName + char(1)}}, false, true},
        {"shorter than a header", {IccChunk(1, 1, profile.substr(0, 127))}, false, true},
        {"CMYK profile", {IccChunk(1, 1, profile.substr(0, 16) + "CMYK" + profile.substr(20))}, false, false},
        {"other APP2", {{0xE2, "MPF\0II*\0"}}, false, false},
    };
    for (const Case& k : cases) {
        const PhotoMetadata metadata = GatherMetadata(k.segments);
        EXPECT_EQ(metadata.strIcc == profile, k.bKept) << k.pName;
        if (!k.bKept) {
            // With bKept false, the check above would also accept a wrongly joined profile; this
            // one demands that nothing is left of it.
            EXPECT_EQ(metadata.strIcc, "") << k.pName;
        }
        EXPECT_EQ(metadata.bIccUnreadable, k.bUnreadable) << k.pName;
    }
}

TEST(PhotoMetadata, FirstExifSpeaksAndDamagedOnesAreNoted)
{
    const std::string good = PhoneExif(false, 6, 40, 30);
    const std::string other = PhoneExif(true, 8, 40, 30);
    // Both blocks are sound but disagree, 6 against 8, so the result shows which one was taken.
    PhotoMetadata m = GatherMetadata({{0xE1, kExifName + good}, {0xE1, kExifName + other}});
    EXPECT_EQ(m.strExif, good);
    EXPECT_EQ(m.nOrientation, 6);
    EXPECT_FALSE(m.bExifUnreadable);

    m = GatherMetadata({{0xE1, kExifName + "MM\0*garbage"}, {0xE1, kExifName + other}});
    EXPECT_EQ(m.strExif, "");
    // The sound block behind the damaged one does not step in: the orientation falls back to 1 and
    // does not become its 8.
    EXPECT_EQ(m.nOrientation, 1);
    EXPECT_TRUE(m.bExifUnreadable);
    // Names that only look alike are not EXIF; segments of other markers are not looked at.
    m = GatherMetadata({{0xE1, "Exif"}, {0xE1, std::string("Exif\0x", 6) + good}, {0xE2, kExifName + good}, {0xE1, ""}});
    EXPECT_EQ(m.strExif, "");
    EXPECT_FALSE(m.bExifUnreadable);
}

TEST(PhotoMetadata, SegmentsToWriteFollowTheSavedPicture)
{
    PhotoMetadata m = GatherMetadata({
        {0xE1, kExifName + PhoneExif(true, 6, 40, 30)},
        {0xE1, std::string("http://ns.adobe.com/xmp/extension/\0", 35) + "rest"},
        {0xE1, XmpPacket(6, true)},
    });
    ASSERT_EQ(m.xmp.size(), 2u);
    // From here on the pixels count as turned, so the segments must say orientation 1, or a viewer
    // would turn the picture again. The sizes swap with it: 40 × 30 as stored is saved as 30 × 40.
    NoteTurnedUpright(&m, true);

    // The extension piece belongs to no packet (the packet names none): it is left out.
    std::vector<JpegSegment> segments = ExifAndXmpSegments(m, 30, 40, false);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[0].strData.substr(0, 6), kExifName);
    // Comparing with a block built for the new orientation and size also catches a change to any
    // other byte.
    EXPECT_EQ(segments[0].strData.substr(6), PhoneExif(true, 1, 30, 40, false));
    // The main packet, upright.
    std::string upright = XmpPacket(1, true);
    EXPECT_EQ(segments[1].strData, upright);

    // Without GPS: the EXIF block loses its GPS block, the XMP its position and nothing else.
    segments = ExifAndXmpSegments(m, 30, 40, true);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(ReadExif(segments[0].strData.substr(6)).nOrientation, 1);
    EXPECT_EQ(segments[1].strData.find("GPS"), std::string::npos);
    EXPECT_EQ(segments[1].strData.find("48,51"), std::string::npos);
    EXPECT_NE(segments[1].strData.find("xmp:CreateDate=\"2024-05-01T12:34:56\""), std::string::npos);
    EXPECT_NE(segments[1].strData.find("tiff:Orientation=\"1\""), std::string::npos);
    // This packet holds no position, so stripping GPS may change nothing but the orientation, and
    // the whole packet can be compared.
    m.xmp = {XmpPacket(6, false)};
    segments = ExifAndXmpSegments(m, 30, 40, true);
    ASSERT_EQ(segments.size(), 2u);
    EXPECT_EQ(segments[1].strData, XmpPacket(1, false));

    // A picture left as stored keeps its orientation everywhere.
    m.bTurned = false;
    // The size is again the stored 40 × 30, and the 6 must survive because a viewer still has to
    // turn this picture.
    segments = ExifAndXmpSegments(m, 40, 30, false);
    EXPECT_EQ(ReadExif(segments[0].strData.substr(6)).nOrientation, 6);
    EXPECT_EQ(segments[1].strData, XmpPacket(6, false));
}
