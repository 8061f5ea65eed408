// The real lumetto-batch binary: exit codes, messages, names, and bytes against the
// JPEG library's own command-line tools.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/bmp_io.h"
#include "picture/dib_image.h"
#include "tests/engine/jpeg_forge.h"
#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {

// Looks in three fixed folders and not along PATH, so a tool installed elsewhere counts as absent
// and the test that asked for it is skipped.
bool HaveTool(const char* pName)
{
    for (const char* pDir : {"/usr/bin/", "/usr/local/bin/", "/bin/"})
        if (fs::exists(std::string(pDir) + pName))
            return true;
    return false;
}

}  // namespace

TEST_F(BatchTool, ExitCodesAndMessages)
{
    const std::string strPhoto = Photo("photo.jpg");
    EXPECT_EQ(RunBatch({"--help"}).nExit, 0);
    EXPECT_EQ(RunBatch({strPhoto, "-o", m_dir.Path("out.bmp")}).nExit, 0);
    EXPECT_TRUE(fs::exists(m_dir.Path("out.bmp")));

    // Each row pairs a command line with a fragment of the message it must give. The range cases
    // sit just past a limit: 101 where 100 is the top, -181 where -180 is the bottom, frame 8
    // where 7 is the last.
    struct Usage {
        std::vector<std::string> args;
        const char* pMessage;
    } usages[] = {
        {{}, "no input"},
        {{"--bogus", strPhoto}, "unknown option"},
        {{strPhoto, "-q"}, "needs a value"},
        {{strPhoto, "-q", "high"}, "quality must be an integer"},
        {{strPhoto, "-e", "sharp:101"}, "from 0 to 100"},
        {{strPhoto, "-e", "saturation:-181"}, "from -180 to 180"},
        {{strPhoto, "-e", "saturation:0,0,101"}, "VAL must be an integer from -100 to 100"},
        {{strPhoto, "-e", "frame:8"}, "from 0 to 7"},
        {{strPhoto, "-e", "glass:3"}, "from 0 to 2"},
        {{strPhoto, "-e", "glass:1,-1"}, "from 0 to 100"},
        {{strPhoto, "-e", "pencil:1,2,3"}, "at most 2"},
        {{strPhoto, "-e", "blur"}, "unknown effect"},
        {{strPhoto, "--max-pixels", "0"}, "pixel limit must be a positive integer"},
        {{strPhoto, "--max-pixels=lots"}, "pixel limit must be a positive integer"},
        {{strPhoto, "-o", m_dir.Path("out.png")}, "unknown output format"},
        {{strPhoto, Photo("other.jpg"), "-o", m_dir.Path("out.jpg")}, "existing folder"},
    };
    for (const Usage& u : usages) {
        const RunResult result = RunBatch(u.args);
        // Exit code 2 means the command line itself was refused; an input that fails under a valid
        // command line gives 1, as the next tests expect.
        EXPECT_EQ(result.nExit, 2) << u.pMessage;
        EXPECT_NE(result.strErr.find(u.pMessage), std::string::npos) << result.strErr;
    }
}

TEST_F(BatchTool, BadInputsFailOneByOneAndTheRestIsDone)
{
    const std::string strGood = Photo("good.jpg");
    WriteFileBytes(m_dir.Path("text.jpg"), "not a picture");
    // With several inputs -o has to name a folder that already exists; without this line the run
    // would end as a usage error before it reached the inputs.
    fs::create_directory(m_dir.Path("out"));
    // The good file stands last, so its output proves that the run went on after both failures.
    const RunResult result =
        RunBatch({m_dir.Path("missing.jpg"), m_dir.Path("text.jpg"), strGood, "-o", m_dir.Path("out")});
    // One failed input is enough for exit code 1, even though another was written.
    EXPECT_EQ(result.nExit, 1);
    EXPECT_NE(result.strErr.find("missing.jpg"), std::string::npos);
    EXPECT_NE(result.strErr.find("text.jpg"), std::string::npos);
    EXPECT_NE(result.strErr.find("1 written, 2 failed"), std::string::npos);
    // The default name adds an m to the stem: good.jpg becomes goodm.jpg.
    EXPECT_TRUE(fs::exists(m_dir.Path("out/goodm.jpg")));
    EXPECT_FALSE(fs::exists(m_dir.Path("out/textm.jpg")));
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(m_dir.Path("out")), fs::directory_iterator()), 1);
}

TEST_F(BatchTool, HostileFilesAreRefusedWithTheReasonAndLittleMemory)
{
    // Before the limits the first took 6.3 GB and the second 2 GB; both were written out.
    WriteFileBytes(m_dir.Path("wide.jpg"), WithFrameSize(FlatJpeg(16, 16, 3, true), 46000, 46000));
    // 26000 × 26000 is 676,000,000 pixels claimed by a file built from a 16 × 16 picture, so the
    // refusal has to rest on the size in the frame header and not on the length of the file.
    WriteFileBytes(m_dir.Path("flat.jpg"), WithFrameSize(FlatJpeg(16, 16, 3, false), 26000, 26000));
    // At 64 × 64 this one is far below any pixel limit used here, so the number of scans is what
    // gets it refused.
    WriteFileBytes(m_dir.Path("scans.jpg"), WithScanRepeated(FlatJpeg(64, 64, 1, true), 2, 2000));
    fs::create_directory(m_dir.Path("out"));
    // Reduction must not get a picture past the limit. At 1/8 the 26000 × 26000 one would come out
    // at 3250 × 3250, yet both rounds expect the same refusal with the full size in the message.
    for (const char* pszReduce : {"1", "8"}) {
        const RunResult result = RunBatch({"-r", pszReduce, m_dir.Path("wide.jpg"), m_dir.Path("flat.jpg"),
                                           m_dir.Path("scans.jpg"), "-o", m_dir.Path("out")});
        EXPECT_EQ(result.nExit, 1);
        EXPECT_NE(result.strErr.find("wide.jpg: the picture is too large: 46000 × 46000\n"), std::string::npos)
            << result.strErr;
        EXPECT_NE(result.strErr.find("flat.jpg: the picture is too large: 26000 × 26000\n"), std::string::npos);
        EXPECT_NE(result.strErr.find("scans.jpg: too many scans\n"), std::string::npos);
        EXPECT_NE(result.strErr.find("0 written, 3 failed"), std::string::npos);
        // The peak is counted in kilobytes, so the bound is 512 MB for the whole run over the
        // three files.
        EXPECT_LT(result.nPeakKb, 512 * 1024);
        EXPECT_TRUE(fs::is_empty(m_dir.Path("out")));
    }

    // The limit moves both ways.
    const std::string strPhoto = Photo("photo.jpg", 64, 48);
    // 64 × 48 is 3072 pixels. A limit of 3071 refuses the photo and 3072 below lets it through, so
    // the limit is inclusive.
    RunResult result = RunBatch({"--max-pixels", "3071", strPhoto, "-o", m_dir.Path("small.bmp")});
    EXPECT_EQ(result.nExit, 1);
    EXPECT_NE(result.strErr.find("photo.jpg: the picture is too large: 64 × 48"), std::string::npos);
    EXPECT_EQ(RunBatch({"--max-pixels=3072", strPhoto, "-o", m_dir.Path("small.bmp")}).nExit, 0);
    // 16385 × 16384 is 268,451,840 pixels, one column more than a 16384 square. The default limit
    // refuses it, and 300000000 lets the same file pass.
    WriteFileBytes(m_dir.Path("big.jpg"), WithFrameSize(FlatJpeg(16, 16, 1, false), 16385, 16384));
    EXPECT_EQ(RunBatch({"-r", "8", m_dir.Path("big.jpg"), "-o", m_dir.Path("big.bmp")}).nExit, 1);
    // Reducing by 8 keeps the accepted case cheap: the decoded picture is about 2049 × 2048.
    EXPECT_EQ(RunBatch({"-r", "8", "--max-pixels", "300000000", m_dir.Path("big.jpg"), "-o", m_dir.Path("big.bmp")}).nExit, 0);
}

TEST_F(BatchTool, DefaultNamesBesideTheInputAndNeverOverAnInput)
{
    const std::string strPhoto = Photo("IMG_0001.JPG");
    EXPECT_EQ(RunBatch({strPhoto}).nExit, 0);
    // The input's .JPG is recognised in capitals, while the default output name takes a small
    // .jpg.
    EXPECT_TRUE(fs::exists(m_dir.Path("IMG_0001m.jpg")));

    // The bytes are read before the run and compared after it. A tool that opened its output
    // before noticing that it is also the input would already have emptied the photo.
    const std::string before = ReadFileBytes(strPhoto);
    const RunResult result = RunBatch({strPhoto, "-o", strPhoto});
    // Writing over an input counts as a failure of that file, hence 1 and not the usage code 2.
    EXPECT_EQ(result.nExit, 1);
    EXPECT_NE(result.strErr.find("refusing to write over"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(strPhoto), before);
}

TEST_F(BatchTool, BmpAndPpmInBmpPpmAndJpegOut)
{
    // An odd width brings row padding into play: 33 pixels of 3 bytes make 99, which a BMP pads to
    // 100 and a PPM does not.
    const std::string strPhoto = Photo("p.jpg", 33, 21);
    // Each step reads the file the step before it wrote, so a failure here has to stop the test.
    ASSERT_EQ(RunBatch({strPhoto, "-o", m_dir.Path("a.bmp")}).nExit, 0);
    ASSERT_EQ(RunBatch({m_dir.Path("a.bmp"), "-o", m_dir.Path("b.ppm")}).nExit, 0);
    ASSERT_EQ(RunBatch({m_dir.Path("b.ppm"), "-o", m_dir.Path("c.bmp")}).nExit, 0);
    // BMP and PPM both hold the pixels without loss, so the way through PPM and back must give the
    // same file, header and padding included.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("a.bmp")), ReadFileBytes(m_dir.Path("c.bmp")));
    ASSERT_EQ(RunBatch({m_dir.Path("c.bmp"), "-q", "75", "-o", m_dir.Path("d.jpeg")}).nExit, 0);
    // FF D8 is the marker that opens a JPEG stream; it shows that the .jpeg ending selects the
    // JPEG encoder.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("d.jpeg")).substr(0, 2), "\xFF\xD8");
}

TEST_F(BatchTool, DecodeMatchesTheLibrarysOwnTool)
{
    if (!HaveTool("djpeg"))
        GTEST_SKIP() << "djpeg is not installed";
    // 641 × 481 is one pixel over a multiple of 16 each way, which leaves partly filled blocks at
    // the right and bottom edges. It also tests rounding: at 1/8 the size goes up to 81 × 61.
    const std::string strPhoto = Photo("p.jpg", 641, 481);
    for (const char* pScale : {"1", "2", "8"}) {
        const std::string strOurs = m_dir.Path(std::string("ours") + pScale + ".bmp");
        const std::string strTheirs = m_dir.Path(std::string("theirs") + pScale + ".bmp");
        ASSERT_EQ(RunBatch({"-r", pScale, strPhoto, "-o", strOurs}).nExit, 0);
        // The fast DCT and plain chroma upsampling have to be asked for by name, since djpeg's
        // other choices give slightly different pixels and the rows below are compared exactly.
        ASSERT_EQ(RunProgram({"djpeg", "-dct", "fast", "-nosmooth", "-scale", std::string("1/") + pScale, "-bmp",
                       "-outfile", strTheirs, strPhoto},
                      m_dir.Path("djpeg.txt"))
                      .nExit,
                  0);
        std::string strError;
        std::unique_ptr<DibImage> pOurs = ReadBmp(strOurs, &strError);
        std::unique_ptr<DibImage> pTheirs = ReadBmp(strTheirs, &strError);
        ASSERT_TRUE(pOurs && pTheirs) << strError;
        // The sizes are settled first, because the row comparison uses our width and height for
        // both pictures and would otherwise read past a smaller one.
        ASSERT_EQ(pOurs->Width(), pTheirs->Width());
        ASSERT_EQ(pOurs->Height(), pTheirs->Height());
        // Rows are compared one at a time over width × 3 bytes, which leaves the padding at the
        // end of each row out of it.
        for (int i = 0; i < pOurs->Height(); ++i)
            ASSERT_EQ(0, std::memcmp(DibRow(pOurs->Bits(), pOurs->Stride(), i),
                                     DibRow(pTheirs->Bits(), pTheirs->Stride(), i), pOurs->Width() * 3u))
                << "scale 1/" << pScale << " row " << i;
    }
}

TEST_F(BatchTool, EncodeMatchesTheLibrarysOwnTool)
{
    if (!HaveTool("cjpeg"))
        GTEST_SKIP() << "cjpeg is not installed";
    const std::string strPhoto = Photo("p.jpg", 67, 45);
    // Both encoders start from this one lossless BMP, so a difference in the results comes from
    // the encoding and not from the decoding.
    ASSERT_EQ(RunBatch({strPhoto, "-o", m_dir.Path("in.bmp")}).nExit, 0);
    // The first row gives our tool no option at all and so fixes its default as baseline. 2x1 is
    // the luma sampling of 4:2:2 and 2x2 that of 4:2:0. The value of --sampling is tried both
    // after an equals sign and as a separate argument.
    const struct Choice {
        std::vector<std::string> ours;
        std::vector<std::string> theirs;
    } choices[] = {
        {{}, {"-baseline"}},
        {{"--progressive"}, {"-progressive"}},
        {{"--optimize"}, {"-optimize"}},
        {{"--sampling=444"}, {"-sample", "1x1"}},
        {{"--sampling", "422"}, {"-sample", "2x1"}},
        {{"--sampling", "420"}, {"-sample", "2x2"}},
        {{"--progressive", "--optimize", "--sampling", "444"}, {"-progressive", "-optimize", "-sample", "1x1"}},
    };
    for (const Choice& choice : choices) {
        std::vector<std::string> ours = {m_dir.Path("in.bmp"), "-q", "75", "-o", m_dir.Path("ours.jpg")};
        ours.insert(ours.end(), choice.ours.begin(), choice.ours.end());
        ASSERT_EQ(RunBatch(ours).nExit, 0);
        std::vector<std::string> theirs = {"cjpeg", "-quality", "75", "-outfile", m_dir.Path("theirs.jpg")};
        theirs.insert(theirs.end(), choice.theirs.begin(), choice.theirs.end());
        // cjpeg wants its switches before the file name, so the input goes in last.
        theirs.push_back(m_dir.Path("in.bmp"));
        ASSERT_EQ(RunProgram(theirs, m_dir.Path("cjpeg.txt")).nExit, 0);
        // Whole files are compared, headers and tables included. The first five arguments are the
        // same for each case, so index 5 is the switch that tells the cases apart.
        EXPECT_EQ(ReadFileBytes(m_dir.Path("ours.jpg")), ReadFileBytes(m_dir.Path("theirs.jpg"))) << theirs[5];
    }
    // The encoder that follows an effect makes the same choices.
    ASSERT_EQ(RunBatch({strPhoto, "-e", "sharp", "--progressive", "-o", m_dir.Path("followed.jpg")}).nExit, 0);
    // FF C2 opens a progressive frame. It cannot turn up by chance in the coded data, where an FF
    // byte is followed by a zero.
    EXPECT_NE(ReadFileBytes(m_dir.Path("followed.jpg")).find("\xFF\xC2"), std::string::npos);  // progressive frame
    EXPECT_EQ(RunBatch({strPhoto, "--sampling", "411"}).nExit, 2);
}

TEST_F(BatchTool, RecipeOptionsStandWhereTheRecipeIs)
{
    const std::string strPhoto = Photo("photo.jpg", 203, 151);
    const std::string strRecipe = m_dir.Path("recipe.txt");
    WriteFileBytes(strRecipe, "# a comment\n-r 2\n\n-q 75\n-e glass:1,50 --seed 7\n-e frame:7 --seed 99\n-e sharp:30\n");
    // The recipe's glass seed is the one a --seed gives it; the frame starts from its own.
    ASSERT_EQ(RunBatch({"--recipe", strRecipe, "-o", m_dir.Path("recipe.jpg"), strPhoto}).nExit, 0);
    // Options after the recipe win; effects after it follow its steps.
    ASSERT_EQ(RunBatch({"--recipe", strRecipe, "-q", "90", "-e", "soft", "-o", m_dir.Path("later.jpg"), strPhoto}).nExit, 0);
    // This shows that the later options had some effect, not which one; the byte comparisons below
    // pin that down.
    EXPECT_NE(ReadFileBytes(m_dir.Path("recipe.jpg")), ReadFileBytes(m_dir.Path("later.jpg")));
    // A shorter recipe that can be spelled out in full on a command line. The glass effect depends
    // on its seed, so both runs need 7 to give equal bytes.
    WriteFileBytes(m_dir.Path("glass.txt"), "-r 2\n-q 75\n-e glass:1,50 --seed 7\n");
    ASSERT_EQ(RunBatch({"--recipe", m_dir.Path("glass.txt"), "-o", m_dir.Path("glass_recipe.jpg"), strPhoto}).nExit, 0);
    ASSERT_EQ(RunBatch({"-r", "2", "-q", "75", "-e", "glass:1,50", "--seed", "7", "-o", m_dir.Path("glass_line.jpg"), strPhoto}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("glass_recipe.jpg")), ReadFileBytes(m_dir.Path("glass_line.jpg")));
    ASSERT_EQ(RunBatch({"--recipe", m_dir.Path("glass.txt"), "-q", "90", "-o", m_dir.Path("glass_q90.jpg"), strPhoto}).nExit, 0);
    ASSERT_EQ(RunBatch({"-r", "2", "-q", "90", "-e", "glass:1,50", "--seed", "7", "-o", m_dir.Path("glass_line90.jpg"), strPhoto}).nExit, 0);
    // The -q 90 after the recipe replaces its -q 75 and leaves the reduction, the effect and the
    // seed as they were.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("glass_q90.jpg")), ReadFileBytes(m_dir.Path("glass_line90.jpg")));

    // Errors inside a recipe are usage errors too. Where a message gives a place, lines count from
    // 1: photo.jpg on the second line is reported as recipe.txt:2.
    struct Bad {
        const char* pszText;
        const char* pMessage;
    } bads[] = {
        {"-o out.jpg\n", "a recipe holds only -r, -q, -e, --seed, --strip and --strip-gps"},
        {"--recipe other.txt\n", "a recipe holds only"},
        {"-e sharp:50\nphoto.jpg\n", "recipe.txt:2: a recipe names no input"},
        {"-e sharp:500\n", "recipe.txt:1: sharp DEPTH must be an integer from 0 to 100, not '500', in the line '-e sharp:500'"},
        {"-e sharp -e soft --seed 3\n", "a seeded -e stands on a line of its own"},
    };
    for (const Bad& bad : bads) {
        WriteFileBytes(strRecipe, bad.pszText);
        const RunResult result = RunBatch({"--recipe", strRecipe, strPhoto});
        EXPECT_EQ(result.nExit, 2) << bad.pszText;
        EXPECT_NE(result.strErr.find(bad.pMessage), std::string::npos) << result.strErr;
    }
    // What cannot be read whole is no recipe, and no message repeats much of it.
    std::filesystem::create_directory(m_dir.Path("folder"));
    // 2 << 20 is 2,097,152 characters, twice the limit. They also make one overlong line, so the
    // expected message requires the file size to be checked before the lines.
    WriteFileBytes(m_dir.Path("huge.txt"), "-e soft\n" + std::string(2 << 20, '#'));
    WriteFileBytes(m_dir.Path("wide.txt"), "-e soft\n" + std::string(5000, 'a') + "\n");
    const struct Unreadable {
        std::string strRecipe;
        const char* pMessage;
    } unreadables[] = {
        {m_dir.Path("none.txt"), "cannot read the recipe '"},
        {m_dir.Path("folder"), "folder': Is a directory"},
        {m_dir.Path("huge.txt"), "huge.txt': larger than 1 MB"},
        {m_dir.Path("wide.txt"), "wide.txt:2: a line longer than 4096 bytes, in the line 'aaaa"},
    };
    for (const Unreadable& u : unreadables) {
        const RunResult result = RunBatch({"--recipe", u.strRecipe, strPhoto});
        EXPECT_EQ(result.nExit, 2) << u.strRecipe;
        EXPECT_NE(result.strErr.find(u.pMessage), std::string::npos) << result.strErr;
        // The 5000-character line would break this bound if the message quoted it whole.
        EXPECT_LT(result.strErr.size(), 400u);
    }
}
