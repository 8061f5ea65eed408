// lumetto-batch and a phone portrait: upright by default, metadata kept, and the options
// that keep the stored orientation or strip the metadata.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/wait.h>

#include "engine/exif_block.h"
#include "engine/xmp_packet.h"
#include "tests/support/photo_files.h"
#include "tests/support/xmp_fixtures.h"
#include "tests/support/test_files.h"

namespace {

constexpr int kStoredWidth = 48;
constexpr int kStoredHeight = 32;

class BatchMetadata : public testing::Test {
protected:
    void SetUp() override
    {
        PhotoParts parts;
        parts.strExif = PhoneExif(true, 6, kStoredWidth, kStoredHeight);
        parts.strIcc = P3LikeProfile();
        parts.strXmp = XmpPacket(6, false);
        WritePhotoJpeg(m_dir.Path("portrait.jpg"), kStoredWidth, kStoredHeight,
                       [](int x, int y) { return Rgb{uint8_t(x * 5), uint8_t(y * 7), 40}; }, parts);
    }

    // Runs the tool on one input into one output; the exit status, standard error in m_strErr.
    int Run(const std::string& strOptions, const std::string& strIn, const std::string& strOut)
    {
        const std::string strCommand = std::string(LUMETTO_BATCH) + " -q 75 " + strOptions + " -o " +
                                       m_dir.Path(strOut) + " " + m_dir.Path(strIn) + " 2>" + m_dir.Path("err.txt");
        const int nStatus = std::system(strCommand.c_str());
        m_strErr = ReadFileBytes(m_dir.Path("err.txt"));
        return WIFEXITED(nStatus) ? WEXITSTATUS(nStatus) : -1;
    }

    std::string Exif(const std::string& strName)
    {
        for (const std::string& s : SegmentsOf(ReadFileBytes(m_dir.Path(strName)), 0xE1))
            if (s.compare(0, 6, std::string("Exif\0\0", 6)) == 0)
                return s.substr(6);
        return "";
    }

    TempDir m_dir;
    std::string m_strErr;
};

}  // namespace

TEST_F(BatchMetadata, UprightWithMetadataByDefault)
{
    ASSERT_EQ(Run("", "portrait.jpg", "out.jpg"), 0) << m_strErr;
    EXPECT_EQ(m_strErr, "");
    EXPECT_EQ(Exif("out.jpg"), PhoneExif(true, 1, kStoredHeight, kStoredWidth, false));
    const std::string out = ReadFileBytes(m_dir.Path("out.jpg"));
    EXPECT_EQ(SegmentsOf(out, 0xE2), SegmentsOf(ReadFileBytes(m_dir.Path("portrait.jpg")), 0xE2));
    EXPECT_EQ(SegmentsOf(out, 0xE1).size(), 2u);  // EXIF and XMP
}

TEST_F(BatchMetadata, OptionsKeepTheStoredOrientationOrStrip)
{
    // As stored: the tag keeps telling viewers how to turn it.
    ASSERT_EQ(Run("--no-auto-orient", "portrait.jpg", "stored.jpg"), 0) << m_strErr;
    EXPECT_EQ(Exif("stored.jpg"), PhoneExif(true, 6, kStoredWidth, kStoredHeight, false));

    // Without GPS: the position is gone, the date stays.
    ASSERT_EQ(Run("--strip-gps", "portrait.jpg", "nogps.jpg"), 0) << m_strErr;
    const std::string noGps = Exif("nogps.jpg");
    EXPECT_EQ(ReadExif(noGps).nOrientation, 1);
    EXPECT_NE(noGps.find(kDateTaken), std::string::npos);
    EXPECT_LT(noGps.size(), Exif("stored.jpg").size());

    // Stripped and as stored: today's bytes, those of the same file without its segments.
    WriteFileBytes(m_dir.Path("plain.jpg"), WithoutApp1App2(ReadFileBytes(m_dir.Path("portrait.jpg"))));
    ASSERT_EQ(Run("", "plain.jpg", "plain-out.jpg"), 0) << m_strErr;
    ASSERT_EQ(Run("--strip --no-auto-orient", "portrait.jpg", "bare.jpg"), 0) << m_strErr;
    EXPECT_EQ(ReadFileBytes(m_dir.Path("bare.jpg")), ReadFileBytes(m_dir.Path("plain-out.jpg")));
    // Stripped and upright: the metadata file less its segments.
    ASSERT_EQ(Run("--strip", "portrait.jpg", "bare-upright.jpg"), 0) << m_strErr;
    ASSERT_EQ(Run("", "portrait.jpg", "kept.jpg"), 0) << m_strErr;
    EXPECT_EQ(ReadFileBytes(m_dir.Path("bare-upright.jpg")), WithoutApp1App2(ReadFileBytes(m_dir.Path("kept.jpg"))));
}

TEST_F(BatchMetadata, UnreadableExifIsNotedAndTheFileStillWritten)
{
    PhotoParts parts;
    parts.strExif = std::string("II*\0\xFF\xFF\xFF\x7F", 8);  // IFD0 far outside
    parts.strExif.resize(20, 'x');
    parts.strIcc = P3LikeProfile();
    WritePhotoJpeg(m_dir.Path("damaged.jpg"), 16, 8, [](int x, int) { return Rgb{uint8_t(x * 9), 0, 0}; }, parts);
    ASSERT_EQ(Run("", "damaged.jpg", "out.jpg"), 0);
    // One line, naming the file and what happened.
    EXPECT_NE(m_strErr.find("damaged.jpg"), std::string::npos) << m_strErr;
    EXPECT_NE(m_strErr.find("EXIF"), std::string::npos) << m_strErr;
    EXPECT_EQ(std::count(m_strErr.begin(), m_strErr.end(), '\n'), 1) << m_strErr;
    EXPECT_EQ(Exif("out.jpg"), "");
    EXPECT_FALSE(SegmentsOf(ReadFileBytes(m_dir.Path("out.jpg")), 0xE2).empty());
}

// What a phone or a drone writes beside the picture: the IPTC record and the comment stay
// (the Photoshop thumbnail, the unedited picture, goes), the position goes on request in
// every form, and a broken interoperability pointer costs nothing else.
TEST_F(BatchMetadata, IptcCommentsAndTheDronesPositionAsTheChoicesSay)
{
    TiffBuilder tiff(false);
    const int ifd0 = tiff.AddIfd(), exif = tiff.AddIfd();
    tiff.Short(ifd0, 0x0112, 6);
    tiff.Pointer(ifd0, 0x8769, exif);
    tiff.Ascii(exif, 0x9003, kDateTaken);
    tiff.Long(exif, 0xA005, 0x7FFF0000);  // the interoperability IFD, far outside
    PhotoParts parts;
    parts.strExif = tiff.Build();
    parts.strXmp = std::string(kXmpSignature) + XmpFixtures()[0].strXml;  // the drone's
    parts.strPhotoshop = PhotoshopWithIptc("Jane Doe", "Shenzhen");
    parts.strComment = "Taken on the pier";
    WritePhotoJpeg(m_dir.Path("drone.jpg"), 40, 24, [](int x, int y) { return Rgb{uint8_t(x * 5), uint8_t(y * 9), 7}; },
                   parts);

    ASSERT_EQ(Run("", "drone.jpg", "kept.jpg"), 0) << m_strErr;
    const std::string kept = ReadFileBytes(m_dir.Path("kept.jpg"));
    ASSERT_EQ(SegmentsOf(kept, 0xED).size(), 1u);
    EXPECT_NE(SegmentsOf(kept, 0xED)[0].find("Jane Doe"), std::string::npos);
    EXPECT_EQ(kept.find(kThumbnailMark), std::string::npos);
    EXPECT_EQ(SegmentsOf(kept, 0xFE), std::vector<std::string>{"Taken on the pier"});
    EXPECT_EQ(ReadExif(Exif("kept.jpg")).nOrientation, 1);  // turned upright despite the broken pointer
    EXPECT_NE(Exif("kept.jpg").find(kDateTaken), std::string::npos);
    EXPECT_NE(kept.find("22.5371234"), std::string::npos);

    ASSERT_EQ(Run("--strip-gps", "drone.jpg", "nogps.jpg"), 0) << m_strErr;
    const std::string noGps = ReadFileBytes(m_dir.Path("nogps.jpg"));
    for (const std::string& strText : kPositionTexts)
        EXPECT_EQ(noGps.find(strText), std::string::npos) << strText;
    EXPECT_NE(noGps.find("Shenzhen"), std::string::npos);  // a place name is no position
    EXPECT_NE(noGps.find("GimbalYawDegree"), std::string::npos);

    ASSERT_EQ(Run("--strip", "drone.jpg", "bare.jpg"), 0) << m_strErr;
    const std::string bare = ReadFileBytes(m_dir.Path("bare.jpg"));
    EXPECT_TRUE(SegmentsOf(bare, 0xED).empty());
    EXPECT_TRUE(SegmentsOf(bare, 0xFE).empty());
    EXPECT_TRUE(SegmentsOf(bare, 0xE1).empty());
}

// Where exiftool is installed: our outputs raise no warning its validation did not raise on
// the input (a preview past the end, a gain map claimed but missing, a broken extension).
TEST_F(BatchMetadata, ExiftoolFindsNothingNewInOurFiles)
{
    if (std::system("command -v exiftool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "exiftool is not installed";
    auto warnings = [&](const std::string& strName) {
        const std::string strCommand =
            "exiftool -validate -warning -a -s -s -s " + m_dir.Path(strName) + " > " + m_dir.Path("w.txt") + " 2>&1";
        EXPECT_EQ(std::system(strCommand.c_str()), 0);
        std::vector<std::string> lines;
        std::string strText = ReadFileBytes(m_dir.Path("w.txt"));
        for (size_t nAt = 0; nAt < strText.size();) {
            const size_t nEnd = std::min(strText.find('\n', nAt), strText.size());
            // "[minor] ..." and "Warning: ..." lines, without the file's own counts
            // The count of warnings differs with them; a preview of length 0 is what we write
            // in place of one that would show the unedited picture.
            const std::string strLine = strText.substr(nAt, nEnd - nAt);
            if (!strLine.empty() && strLine.find(" Warnings") == std::string::npos &&
                strLine.find("PreviewImageLength is zero") == std::string::npos)
                lines.push_back(strLine);
            nAt = nEnd + 1;
        }
        return lines;
    };
    TiffBuilder note(false);
    const int noteIfd0 = note.AddIfd(), previewIfd = note.AddIfd();
    note.Pointer(noteIfd0, 0x0011, previewIfd);
    note.Thumbnail(previewIfd, std::string("\xFF\xD8\xFF\xD9"));
    TiffBuilder tiff(false);
    const int ifd0 = tiff.AddIfd(), exif = tiff.AddIfd();
    tiff.Ascii(ifd0, 0x010F, "NIKON CORPORATION");
    tiff.Short(ifd0, 0x0112, 6);
    tiff.Pointer(ifd0, 0x8769, exif);
    tiff.Ascii(exif, 0x9003, kDateTaken);
    tiff.Undefined(exif, 0x927C, std::string("Nikon\0\x02\x10\0\0", 10) + note.Build());
    for (const XmpFixture& fixture : XmpFixtures()) {
        SCOPED_TRACE(fixture.pszKind);
        PhotoParts parts;
        parts.strExif = tiff.Build();
        parts.strXmp = std::string(kXmpSignature) + fixture.strXml;
        parts.strPhotoshop = PhotoshopWithIptc("Jane Doe", "Shenzhen");
        WritePhotoJpeg(m_dir.Path("in.jpg"), 40, 24, [](int x, int y) { return Rgb{uint8_t(x * 5), uint8_t(y * 9), 7}; },
                       parts);
        const std::vector<std::string> before = warnings("in.jpg");
        for (const char* pszOptions : {"", "--strip-gps", "-e glass"}) {
            ASSERT_EQ(Run(pszOptions, "in.jpg", "out.jpg"), 0) << m_strErr;
            for (const std::string& strWarning : warnings("out.jpg"))
                EXPECT_NE(std::find(before.begin(), before.end(), strWarning), before.end())
                    << pszOptions << ": " << strWarning;
        }
    }
}
