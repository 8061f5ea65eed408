// The jobs a batch tool is opened for: web-sized photos, the steps in the order given, the
// spellings people type and output names by pattern.
#include <cmath>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {

// The size `convert -resize 'WxH>'` gives.
std::string ConvertSize(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight)
{
    // The > in the geometry means shrink only: a picture that already fits keeps its size.
    if (nWidth <= nBoxWidth && nHeight <= nBoxHeight)
        return std::to_string(nWidth) + "x" + std::to_string(nHeight);
    // The smaller ratio makes both sides fit: 400 × 300 in a 200 × 200 box gives 0.5 and 0.667, so
    // the result is 200x150.
    const double dScale = std::min(double(nBoxWidth) / nWidth, double(nBoxHeight) / nHeight);
    // Halves round up, and a side stays at least 1: 1000 × 1 in a 200 box would otherwise get a
    // height of 0.
    const long nOutWidth = std::max(1L, long(std::floor(nWidth * dScale + 0.5)));
    const long nOutHeight = std::max(1L, long(std::floor(nHeight * dScale + 0.5)));
    return std::to_string(nOutWidth) + "x" + std::to_string(nOutHeight);
}

}  // namespace

TEST_F(BatchTool, TheFittedSizeIsConvertsWhateverTheReduction)
{
    // A fixed seed with plain remainders gives the same sizes on every platform; the standard
    // distributions may differ between libraries.
    std::mt19937 random(2024);
    // This local type hides the fixture's Photo, which is why the call below is written
    // BatchTool::Photo.
    struct Photo {
        std::string strName;
        int nWidth, nHeight;
    };
    std::vector<Photo> photos;
    for (int i = 0; i < 20; ++i) {
        const int nWidth = 40 + int(random() % 600), nHeight = 40 + int(random() % 600);
        photos.push_back({"p" + std::to_string(i) + ".jpg", nWidth, nHeight});
        BatchTool::Photo(photos.back().strName, nWidth, nHeight, i);
    }
    for (int nBox = 0; nBox < 5; ++nBox) {
        const int nBoxWidth = 20 + int(random() % 400), nBoxHeight = 20 + int(random() % 400);
        const std::string strBox = std::to_string(nBoxWidth) + "x" + std::to_string(nBoxHeight);
        // The size has to come from the original dimensions. At 1/8 a 401 × 193 photo decodes to
        // 51 × 25; fitting that in a 50 × 50 box gives 50x25, while the original gives 50x24. A
        // box larger than the reduced picture must still be filled as convert would.
        for (const char* pReduce : {"1", "2", "4", "8", "auto"}) {
            // The sizes checked below are printed because of -v. Nothing here creates out/, so the
            // tool has to, and later rounds write over the outputs of earlier ones.
            std::vector<std::string> args = {"-v", "-r", pReduce, "--max-size", strBox, "-o", "out/"};
            for (const Photo& photo : photos)
                args.push_back(photo.strName);
            const Outcome outcome = Run(m_dir.Path(), args);
            ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
            for (const Photo& photo : photos) {
                const std::string strStem = photo.strName.substr(0, photo.strName.size() - 4);
                // The text runs on to the comma after the size, so a height of 15 cannot pass for
                // 150.
                const std::string strLine = photo.strName + " -> out/" + strStem + "m.jpg (" +
                                            ConvertSize(photo.nWidth, photo.nHeight, nBoxWidth, nBoxHeight) + ", ";
                EXPECT_NE(outcome.strErr.find(strLine), std::string::npos)
                    << "-r " << pReduce << " box " << strBox << ": " << strLine;
            }
        }
    }
}

TEST_F(BatchTool, MaxSizeSpellings)
{
    BatchTool::Photo("p.jpg", 400, 300, 1);
    // A single number stands for a square box, and a percentage scales both sides. 1000 is larger
    // than the photo and leaves it at 400x300.
    const struct Case {
        const char* pSize;
        const char* pResult;
    } cases[] = {{"200", "(200x150, "}, {"200x200", "(200x150, "}, {"50%", "(200x150, "},
                 {"25%", "(100x75, "},  {"100%", "(400x300, "},   {"1000", "(400x300, "}};
    for (const Case& c : cases) {
        const Outcome outcome = Run(m_dir.Path(), {"-v", "-r", "auto", "--max-size", c.pSize, "p.jpg", "-o", "o.jpg"});
        EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
        EXPECT_NE(outcome.strErr.find(c.pResult), std::string::npos) << c.pSize << ": " << outcome.strErr;
    }
}

TEST_F(BatchTool, StepsRunInTheOrderGivenAsTheirPipelinesDo)
{
    BatchTool::Photo("p.jpg", 300, 200, 4);
    // Reduce, then sharpen: one command and its two-command pipeline (lossless between).
    ASSERT_EQ(Run(m_dir.Path(), {"--max-size", "120", "-e", "sharp:30", "p.jpg", "-o", "one.jpg"}).nExit, 0);
    ASSERT_EQ(Run(m_dir.Path(), {"--max-size", "120", "p.jpg", "-o", "step.ppm"}).nExit, 0);
    // The second command takes up the PPM, whose pixels are exactly those the first step made; a
    // JPEG in between would have added its own loss.
    ASSERT_EQ(Run(m_dir.Path(), {"-e", "sharp:30", "step.ppm", "-o", "two.jpg"}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("one.jpg")), ReadFileBytes(m_dir.Path("two.jpg")));
    // Sharpen, then reduce: likewise, and a different picture.
    ASSERT_EQ(Run(m_dir.Path(), {"-e", "sharp:30", "--max-size", "120", "p.jpg", "-o", "after.jpg"}).nExit, 0);
    ASSERT_EQ(Run(m_dir.Path(), {"-e", "sharp:30", "p.jpg", "-o", "sharp.ppm"}).nExit, 0);
    ASSERT_EQ(Run(m_dir.Path(), {"--max-size", "120", "sharp.ppm", "-o", "after2.jpg"}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("after.jpg")), ReadFileBytes(m_dir.Path("after2.jpg")));
    // Without this check, a tool that put the steps in an order of its own could go unnoticed if
    // the order made no difference to this photo.
    EXPECT_NE(ReadFileBytes(m_dir.Path("after.jpg")), ReadFileBytes(m_dir.Path("one.jpg")));
    // The dry run shows the order.
    const Outcome dry = Run(m_dir.Path(), {"-n", "-e", "soft", "--max-size", "50%", "-e", "sharp:30", "p.jpg"});
    // Effects stand on both sides of the resize, so a listing grouped by option would not match.
    EXPECT_NE(dry.strOut.find("-e soft --max-size 50% -e sharp:30"), std::string::npos) << dry.strOut;
}

TEST_F(BatchTool, OutputNamesByPattern)
{
    fs::create_directory(m_dir.Path("a"));
    fs::create_directory(m_dir.Path("b"));
    BatchTool::Photo("a/IMG_1.jpg");
    BatchTool::Photo("a/IMG_2.JPG");
    BatchTool::Photo("b/IMG_1.jpg");
    Outcome outcome = Run(m_dir.Path(), {"-o", "web/%s_web.%e", "a/IMG_1.jpg", "a/IMG_2.JPG"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(fs::exists(m_dir.Path("web/IMG_1_web.jpg")));
    // %e repeats the ending as the input spells it, capitals included.
    EXPECT_TRUE(fs::exists(m_dir.Path("web/IMG_2_web.JPG")));
    // %d keeps repeated camera names apart.
    outcome = Run(m_dir.Path(), {"-o", "%d/small_%s.jpg", "a/IMG_1.jpg", "b/IMG_1.jpg"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    // For a/IMG_1.jpg, %d is a and %s is IMG_1.
    EXPECT_TRUE(fs::exists(m_dir.Path("a/small_IMG_1.jpg")));
    EXPECT_TRUE(fs::exists(m_dir.Path("b/small_IMG_1.jpg")));
    // A pattern that gives two inputs one name writes nothing at all.
    outcome = Run(m_dir.Path(), {"-o", "clash/%s.jpg", "a/IMG_1.jpg", "a/IMG_2.JPG", "b/IMG_1.jpg"});
    EXPECT_EQ(outcome.nExit, 2);
    EXPECT_NE(outcome.strErr.find("a/IMG_1.jpg and b/IMG_1.jpg one name"), std::string::npos) << outcome.strErr;
    // Names are compared before any work begins: not even the folder is made, and IMG_2, which
    // clashes with nothing, is not written either.
    EXPECT_FALSE(fs::exists(m_dir.Path("clash")));
    outcome = Run(m_dir.Path(), {"-o", "x/%n.jpg", "a/IMG_1.jpg"});
    EXPECT_EQ(outcome.nExit, 2);
    EXPECT_NE(outcome.strErr.find("takes %s, %e, %d and %%"), std::string::npos) << outcome.strErr;
}

TEST_F(BatchTool, AFolderInputPointsToRecursive)
{
    fs::create_directory(m_dir.Path("photos"));
    const Outcome outcome = Run(m_dir.Path(), {"photos"});
    // A folder without -R counts as a failed input, so the code is 1 and not 2.
    EXPECT_EQ(outcome.nExit, 1);
    EXPECT_NE(outcome.strErr.find("photos: a folder: -R walks a folder for its photos"), std::string::npos)
        << outcome.strErr;
}
