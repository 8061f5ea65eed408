// What a save keeps of a photo's XMP: every tag but a stated position (when asked) and
// pictures of anything but the saved pixels, with the extension put together and cut again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/photo_metadata.h"
#include "engine/xmp_packet.h"
#include "tests/support/xmp_fixtures.h"

namespace {

const std::string kMainSignature(kXmpSignature);

std::string AllXmp(const std::vector<JpegSegment>& segments)
{
    std::string strAll;
    for (const JpegSegment& segment : segments)
        strAll += segment.strData;
    return strAll;
}

void ExpectNoPosition(const std::string& strBytes)
{
    for (const std::string& strText : kPositionTexts)
        EXPECT_EQ(strBytes.find(strText), std::string::npos) << strText;
}

}  // namespace

TEST(XmpSave, EveryKindKeepsItsTagsLosesOtherPicturesAndOnRequestItsPosition)
{
    for (const XmpFixture& fixture : XmpFixtures()) {
        for (bool bDropGps : {false, true}) {
            SCOPED_TRACE(testing::Message() << fixture.pszKind << (bDropGps ? ", without GPS" : ""));
            const PhotoMetadata metadata = GatherMetadata({{0xE1, kMainSignature + fixture.strXml}});
            const std::vector<JpegSegment> segments = ExifAndXmpSegments(metadata, 10, 10, bDropGps);
            ASSERT_EQ(segments.size(), 1u);
            const std::string& strOut = segments[0].strData;
            for (const std::string& strText : fixture.kept)
                EXPECT_NE(strOut.find(strText), std::string::npos) << strText;
            for (const std::string& strText : fixture.pictureData)
                EXPECT_EQ(strOut.find(strText), std::string::npos) << strText;
            if (bDropGps) {
                ExpectNoPosition(strOut);
            } else if (fixture.pictureData.empty()) {
                EXPECT_EQ(strOut, kMainSignature + fixture.strXml);  // nothing to take out: as it came
            }
            // Our own output reads as XML with nothing left to take out.
            EXPECT_EQ(XmpNeedsEdit(strOut.substr(kMainSignature.size()), {bDropGps, false}), std::optional<bool>(false));
        }
    }
}

// The extension is put together by its GUID in offset order, a position cut in two between
// its pieces included; a piece of another GUID belongs to nothing and goes.
TEST(XmpSave, AnExtensionIsJoinedEditedAndCutAgainUnderAFreshGuid)
{
    const std::string strExtension = XmpDocumentXml(
        "<rdf:Description rdf:about=\"\" xmlns:GImage=\"http://ns.google.com/photos/1.0/image/\" "
        "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" GImage:Data=\"" +
        std::string(70000, 'Q') + "ORIGINAL\" exif:GPSLatitude=\"22.5371234\"><dc:description><rdf:Alt>"
        "<rdf:li xml:lang=\"x-default\">" + std::string(80000, 'd') + " the long caption</rdf:li></rdf:Alt>"
        "</dc:description></rdf:Description>");
    const std::string strGuid = XmpExtensionGuid(strExtension);
    const std::string strMain = XmpDocumentXml(
        "<rdf:Description rdf:about=\"\" xmlns:xmpNote=\"http://ns.adobe.com/xmp/note/\" "
        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmpNote:HasExtendedXMP=\"" + strGuid + "\" xmp:Rating=\"3\"/>");
    const size_t nInPosition = strExtension.find("22.5371234") + 4;
    std::vector<std::string> segments = ExtendedXmpSegments(strMain, strExtension, strGuid, {nInPosition, 100000});
    // Out of order, with a stray piece of another photo's extension.
    std::swap(segments[1], segments[3]);
    segments.push_back(ExtendedXmpSegments(strMain, "113.9412345", std::string(32, 'F'), {})[1]);

    std::vector<JpegSegment> input;
    for (const std::string& strSegment : segments)
        input.push_back({0xE1, strSegment});
    const PhotoMetadata metadata = GatherMetadata(input);
    for (bool bDropGps : {false, true}) {
        SCOPED_TRACE(bDropGps ? "without GPS" : "with GPS");
        const std::vector<JpegSegment> out = ExifAndXmpSegments(metadata, 10, 10, bDropGps);
        ASSERT_GE(out.size(), 3u);  // the main packet and an extension over 65,400 bytes
        const std::string strAll = AllXmp(out);
        EXPECT_EQ(strAll.find("ORIGINAL"), std::string::npos);
        EXPECT_EQ(strAll.find("113.9412345"), std::string::npos);
        EXPECT_EQ(strAll.find("22.5371234") == std::string::npos, bDropGps);
        std::vector<std::string> outSegments;
        for (const JpegSegment& segment : out) {
            EXPECT_LE(segment.strData.size(), 65533u);
            outSegments.push_back(segment.strData);
        }
        const XmpDocument joined = JoinXmp(outSegments);
        EXPECT_FALSE(joined.bExtensionBroken);
        EXPECT_EQ(joined.strGuid, XmpExtensionGuid(joined.strExtension));
        EXPECT_NE(joined.strExtension.find(" the long caption"), std::string::npos);
        EXPECT_NE(joined.strMain.find("xmp:Rating=\"3\""), std::string::npos);
    }
}

TEST(XmpSave, XmlThatCannotBeParsedStaysOnlyWhileThePositionMayStay)
{
    const std::string strBroken = kMainSignature + "<x:xmpmeta><rdf:RDF exif:GPSLatitude=\"22.5371234\"";
    const PhotoMetadata metadata = GatherMetadata({{0xE1, strBroken}});
    EXPECT_TRUE(metadata.bXmpUnreadable);
    const std::vector<JpegSegment> kept = ExifAndXmpSegments(metadata, 10, 10, false);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].strData, strBroken);
    EXPECT_TRUE(ExifAndXmpSegments(metadata, 10, 10, true).empty());
}
