// The batch tool takes HEIC, PNG, WebP and TIFF like JPEG: named inputs and -R's walk, a line
// for what opening changed, JPEG out under <stem>m.jpg, refusals naming the formats taken.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "batch_fixture.h"
#include "tests/support/format_files.h"

namespace fs = std::filesystem;

namespace {

Rgba Pattern(int x, int y)
{
    return {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y),
            static_cast<uint8_t>(x < 4 ? 128 : 255)};
}

class BatchFormats : public BatchTool {};

TEST_F(BatchFormats, EveryFormatInWalkedAndNamedInputs)
{
    fs::create_directories(m_dir.Path("in/sub"));
    ASSERT_TRUE(WriteTestHeic(m_dir.Path("in/phone.HEIC"), 40, 30, Pattern, 6));
    ASSERT_TRUE(WriteTestPng(m_dir.Path("in/shot.png"), 40, 30, Pattern, PngLayout::Rgba8));
    ASSERT_TRUE(WriteTestWebp(m_dir.Path("in/sub/web.webp"), 40, 30, Pattern, false));
    ASSERT_TRUE(WriteTestTiff(m_dir.Path("in/sub/scan.tif"), 40, 30, Pattern, 16, false, 1, {}, 2));
    WriteFileBytes(m_dir.Path("in/notes.txt"), "not a picture");

    const Outcome walked = Run(m_dir.Path(), {"-R", "-r", "2", "-v", "-o", "out/", "in"});
    EXPECT_EQ(walked.nExit, 0) << walked.strErr;
    struct Case {
        const char* pOutput;
        const char* pLine;  // in standard error
    } cases[] = {
        {"out/in/phonem.jpg", "in/phone.HEIC -> out/in/phonem.jpg (15x20, "},  // turned by its irot, then halved
        {"out/in/shotm.jpg", "in/shot.png: transparent parts shown over white"},
        {"out/in/sub/webm.jpg", "in/sub/web.webp -> out/in/sub/webm.jpg (20x15, "},
        {"out/in/sub/scanm.jpg", "in/sub/scan.tif: 16-bit samples reduced to 8 bits"},
        {"out/in/sub/scanm.jpg", "in/sub/scan.tif: only the first page used"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(fs::exists(m_dir.Path(c.pOutput))) << c.pOutput;
        EXPECT_NE(walked.strErr.find(c.pLine), std::string::npos) << c.pLine << "\n" << walked.strErr;
    }
    EXPECT_FALSE(fs::exists(m_dir.Path("out/in/notesm.jpg")));

    // Named, a text file is refused with the formats the tool takes.
    WriteFileBytes(m_dir.Path("text.png"), "not a picture");
    const Outcome named = Run(m_dir.Path(), {"-o", "named/", "in/shot.png", "text.png"});
    EXPECT_EQ(named.nExit, 1);
    EXPECT_NE(named.strErr.find("lumetto-batch: text.png: not a picture Lumetto can open (JPEG, HEIC/HEIF, PNG, WebP, "
                                "TIFF, BMP, PPM)\n"),
              std::string::npos)
        << named.strErr;
    EXPECT_TRUE(fs::exists(m_dir.Path("named/shotm.jpg")));

    // In place, a PNG would become a JPEG under a PNG name: refused, the file left alone.
    const std::string strBefore = ReadFileBytes(m_dir.Path("in/shot.png"));
    const Outcome inPlace = Run(m_dir.Path(), {"--in-place", "in/shot.png"});
    EXPECT_EQ(inPlace.nExit, 1);
    EXPECT_NE(inPlace.strErr.find("--in-place writes only JPEG, BMP and PPM files"), std::string::npos) << inPlace.strErr;
    EXPECT_EQ(ReadFileBytes(m_dir.Path("in/shot.png")), strBefore);
}

}  // namespace
