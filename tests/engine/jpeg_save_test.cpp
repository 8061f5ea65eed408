// Encoding: what reaches the file, and every way a save can fail.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

#include "engine/image_engine.h"
#include "files/safe_file.h"
#include "tests/support/test_files.h"

namespace {

// A holder with a picture painted by pixel(x, memory row) as blue, green, red.
std::unique_ptr<CBitmap> MakeHolder(int nWidth, int nHeight, const std::function<Rgb(int, int)>& pixel)
{
    auto pHolder = std::make_unique<CBitmap>();
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    // Row i counts rows as they lie in memory, where the picture's bottom row comes first, so a
    // test that wants something on top paints the high rows.
    for (int i = 0; i < nHeight; ++i) {
        uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), i);
        for (int x = 0; x < nWidth; ++x) {
            const Rgb c = pixel(x, i);
            pRow[3 * x] = c.b;
            pRow[3 * x + 1] = c.g;
            pRow[3 * x + 2] = c.r;
        }
        // Fill bytes carry junk: they must never reach the file.
        for (size_t k = static_cast<size_t>(nWidth) * 3; k < pDib->Stride(); ++k)
            pRow[k] = 0xAB;
    }
    pHolder->Attach(std::move(pDib));
    return pHolder;
}

// The pointer leads straight into the picture the engine holds, so read through it before the next
// load. nRow is a memory row: of 32 rows, row 28 lies near the top. The bytes there are blue,
// green, red, so index 2 is red.
const uint8_t* Pixel(CImageEngine& engine, int x, int nRow)
{
    const DibImage* pDib = engine.m_pSource->GetDib();
    return DibRow(pDib->Bits(), pDib->Stride(), nRow) + 3 * x;
}

}  // namespace

TEST(SaveJpeg, WritesBaselineJfifThatDecodesToThePicture)
{
    TempDir dir;
    CImageEngine engine;
    // DIB bytes 255, 0, 0 are blue; the upper half (high memory rows) is red.
    auto pHolder = MakeHolder(32, 32, [](int, int i) { return i >= 16 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; });
    // A copy of the caller's pixels from before the save lets the memcmp below prove that encoding
    // swapped no channels and flipped no rows in place.
    const std::string before(reinterpret_cast<const char*>(pHolder->GetDib()->Bits()), pHolder->GetDib()->SizeBytes());
    ASSERT_EQ(engine.SaveJpeg(dir.Path("out.jpg"), 90, pHolder.get()), 0);
    // Nothing has been loaded into this engine yet, so these sizes can only come from the save.
    EXPECT_EQ(engine.m_nWidth, 32);
    EXPECT_EQ(engine.m_nHeight, 32);
    EXPECT_EQ(std::memcmp(before.data(), pHolder->GetDib()->Bits(), before.size()), 0);

    const std::string bytes = ReadFileBytes(dir.Path("out.jpg"));
    // FF D8 opens a JPEG, and FF E0 is the APP0 marker of the JFIF header, which must follow at
    // once.
    EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xD8\xFF\xE0", 4));
    EXPECT_NE(bytes.find("\xFF\xC0"), std::string::npos);  // baseline frame
    // Searching the whole file works because an FF inside the coded picture data is followed by a
    // stuffed 00, so a marker does not turn up there by chance.
    EXPECT_EQ(bytes.find("\xFF\xE1"), std::string::npos);  // no Exif

    ASSERT_TRUE(engine.LoadJpeg(dir.Path("out.jpg"), 1));
    // Rows 28 and 3 lie well inside the two halves, which meet at row 16, so the tolerance of 6
    // has to cover coding loss only.
    EXPECT_NEAR(Pixel(engine, 3, 28)[2], 255, 6);  // red stays on top
    EXPECT_NEAR(Pixel(engine, 3, 28)[0], 0, 6);
    EXPECT_NEAR(Pixel(engine, 3, 3)[0], 255, 6);  // blue below
    EXPECT_NEAR(Pixel(engine, 3, 3)[2], 0, 6);
}

TEST(SaveJpeg, SmallAndTallPicturesSaveCompletely)
{
    TempDir dir;
    CImageEngine engine;
    // None of these sizes is a whole number of 8 × 8 blocks, so the encoder must complete blocks
    // at the edges. Rows also end in fill bytes: 10 pixels take 30 bytes of a 32-byte row.
    struct Case {
        int nWidth, nHeight;
    } cases[] = {{1, 1}, {3, 1}, {10, 100}, {5, 7}};
    for (const Case& c : cases) {
        auto pHolder = MakeHolder(c.nWidth, c.nHeight, [](int x, int) {
            return x == 0 ? Rgb{250, 10, 10} : x == 1 ? Rgb{10, 250, 10} : Rgb{10, 10, 250};
        });
        // Each round uses the same path, so from the second on the save also replaces an existing
        // file.
        ASSERT_EQ(engine.SaveJpeg(dir.Path("s.jpg"), 100, pHolder.get()), 0);
        ASSERT_TRUE(engine.LoadJpeg(dir.Path("s.jpg"), 1));
        EXPECT_EQ(engine.m_nWidth, c.nWidth);
        EXPECT_EQ(engine.m_nHeight, c.nHeight);
    }
    // The three pixels of a 3 × 1 picture keep their levels: no fill byte shifts them.
    // (Greys, since the chroma of neighbours is shared by the subsampling.)
    auto pHolder = MakeHolder(3, 1, [](int x, int) {
        // The levels 20, 120 and 220 are far apart against the tolerance of 10. Were the row read
        // one byte late, pixel 0 would hold 20, 20, 120 and its last sample would fail.
        const uint8_t v = static_cast<uint8_t>(20 + 100 * x);
        return Rgb{v, v, v};
    });
    ASSERT_EQ(engine.SaveJpeg(dir.Path("three.jpg"), 100, pHolder.get()), 0);
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("three.jpg"), 1));
    for (int x = 0; x < 3; ++x)
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(Pixel(engine, x, 0)[k], 20 + 100 * x, 10) << x;
        }
}

TEST(SaveJpeg, LowerQualityGivesASmallerFile)
{
    TempDir dir;
    CImageEngine engine;
    // The picture needs detail for the quantiser to drop; a flat one would take nearly the same
    // space at both qualities.
    auto pHolder = MakeHolder(64, 64, [](int x, int i) { return Rgb{uint8_t(x * 4), uint8_t(i * 4), uint8_t(x ^ i)}; });
    ASSERT_EQ(engine.SaveJpeg(dir.Path("q10.jpg"), 10, pHolder.get()), 0);
    ASSERT_EQ(engine.SaveJpeg(dir.Path("q100.jpg"), 100, pHolder.get()), 0);
    ASSERT_EQ(engine.SaveJpeg(dir.Path("q0.jpg"), 0, pHolder.get()), 0);  // the library takes it as 1
    EXPECT_LT(std::filesystem::file_size(dir.Path("q10.jpg")), std::filesystem::file_size(dir.Path("q100.jpg")));
}

TEST(SaveJpeg, MissingFolderGivesMinusTwoAndAMessage)
{
    TempDir dir;
    CImageEngine engine;
    auto pHolder = MakeHolder(4, 4, [](int, int) { return Rgb{1, 2, 3}; });
    const std::string strPath = dir.Path("no/such/folder.jpg");
    testing::internal::CaptureStderr();
    EXPECT_EQ(engine.SaveJpeg(strPath, 60, pHolder.get()), -2);
    // The whole captured text is compared, so one more line on stderr would fail this too.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "can't open " + strPath + "\n");
    EXPECT_FALSE(std::filesystem::exists(strPath));
}

TEST(SaveJpeg, FullDiskGivesMinusThreeAndTheProcessLivesOn)
{
    struct stat before;
    // /dev/full opens like an ordinary file but fails each write with ENOSPC, so the error arises
    // while writing, which gives -3, and not while opening, which gives -2.
    ASSERT_EQ(stat("/dev/full", &before), 0) << "this test needs /dev/full";
    CImageEngine engine;
    auto pHolder = MakeHolder(300, 300, [](int x, int i) { return Rgb{uint8_t(x), uint8_t(i), uint8_t(x + i)}; });
    testing::internal::CaptureStderr();
    // Returning at all is part of the check: had the write error ended the process, nothing below
    // would run.
    EXPECT_EQ(engine.SaveJpeg("/dev/full", 90, pHolder.get()), -3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("out of disk space"), std::string::npos);
    struct stat after;
    EXPECT_EQ(stat("/dev/full", &after), 0);  // a device is never removed
    // Existence alone would not do: a finished file renamed over the device would also pass stat,
    // but as a regular file.
    EXPECT_TRUE(S_ISCHR(after.st_mode));
}

TEST(SaveJpeg, EmptyHolderWritesNothing)
{
    TempDir dir;
    CImageEngine engine;
    CBitmap empty;
    EXPECT_EQ(engine.SaveJpeg(dir.Path("none.jpg"), 60, &empty), -4);
    EXPECT_EQ(engine.SaveJpeg(dir.Path("none.jpg"), 60, nullptr), -4);
    // Neither refusal may leave a file behind, not even an empty one.
    EXPECT_FALSE(std::filesystem::exists(dir.Path("none.jpg")));
}

TEST(SaveJpeg, AFailedSaveLeavesTheOldFileWholeAndNothingBeside)
{
    // A file-size limit makes writes fail part-way, like a disk that fills up; the hook fails
    // the flush to the disk, the link and the rename that put the file in place.
    static SafeFileStep s_step;
    const struct Case {
        const char* pName;
        bool bSizeLimit;
        // Only read when bSizeLimit is false; the disk full case installs no hook, so its value
        // has no effect.
        SafeFileStep step;
    } cases[] = {{"disk full", true, SafeFileStep::Create}, {"flush", false, SafeFileStep::Sync},
                 {"link", false, SafeFileStep::Link}, {"rename", false, SafeFileStep::Rename}};
    for (const Case& c : cases) {
        // With no old file the folder must end up empty; with one, it must hold that file alone,
        // unchanged. A fresh TempDir for each round keeps the count exact.
        for (const bool bExisting : {false, true}) {
            TempDir dir;
            CImageEngine engine;
            auto pHolder =
                MakeHolder(400, 400, [](int x, int i) { return Rgb{uint8_t(x * 7), uint8_t(i * 3), uint8_t(x ^ i)}; });
            const std::string strPath = dir.Path("photo.jpg");
            if (bExisting) {
                WriteFileBytes(strPath, "the photo before");
                chmod(strPath.c_str(), 0600);
            }
            struct rlimit old;
            ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
            // Writing past the limit raises SIGXFSZ, which by default ends the process. When it is
            // ignored, the write fails with an error that SaveJpeg can report.
            void (*oldHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit small = old;
            // Only the soft limit drops, to 2000 bytes, far less than this detailed picture needs
            // at quality 95. The hard limit must stay, since an unprivileged process could not
            // raise it again.
            small.rlim_cur = 2000;
            if (c.bSizeLimit) {
                ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
            }
            // The hook captures nothing and reads this static to decide where to return EIO, so it
            // has to be set before the save runs.
            s_step = c.step;
            if (!c.bSizeLimit)
                SetSafeFileFaultHook([](SafeFileStep step) { return step == s_step ? EIO : 0; });
            testing::internal::CaptureStderr();
            const int nResult = engine.SaveJpeg(strPath, 95, pHolder.get());
            testing::internal::GetCapturedStderr();
            // The hook, the limit and the signal handler apply to the whole process. All are put
            // back before the first check, so that a failed check or a later test does not write
            // under them.
            SetSafeFileFaultHook(nullptr);
            setrlimit(RLIMIT_FSIZE, &old);
            std::signal(SIGXFSZ, oldHandler);
            EXPECT_EQ(nResult, -3) << c.pName;
            EXPECT_FALSE(engine.m_strSaveError.empty()) << c.pName;
            // The injected failures have a known cause, so its system text must appear in the
            // error; the size limit case only has to give some message.
            if (!c.bSizeLimit) {
                EXPECT_NE(engine.m_strSaveError.find(std::strerror(EIO)), std::string::npos) << engine.m_strSaveError;
            }
            EXPECT_EQ(std::filesystem::exists(strPath), bExisting) << c.pName;
            if (bExisting) {
                EXPECT_EQ(ReadFileBytes(strPath), "the photo before") << c.pName;
            }
            // Counting the folder's entries catches a leftover temporary file whatever its name.
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()),
                      bExisting ? 1 : 0)
                << c.pName;
        }
    }
}

TEST(SaveJpeg, SavingOverAPrivatePhotoKeepsItPrivate)
{
    TempDir dir;
    CImageEngine engine;
    auto pHolder = MakeHolder(16, 16, [](int x, int i) { return Rgb{uint8_t(x), uint8_t(i), 0}; });
    const std::string strPath = dir.Path("private.jpg");
    WriteFileBytes(strPath, "old");
    ASSERT_EQ(chmod(strPath.c_str(), 0600), 0);
    ASSERT_EQ(engine.SaveJpeg(strPath, 60, pHolder.get()), 0);
    struct stat info {};
    ASSERT_EQ(stat(strPath.c_str(), &info), 0);
    // The mask keeps the permission bits and drops the file type: a regular file's 0100600
    // compares as 0600.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // Without this check, a save that never touched the old file would pass, since its mode would
    // be right as well.
    EXPECT_EQ(ReadFileBytes(strPath).substr(0, 2), "\xFF\xD8");
}

TEST(SaveJpegToMemory, GivesTheFileBytesExactly)
{
    TempDir dir;
    CImageEngine engine;
    // Odd sizes, 1 × 1 included, at the extremes of quality (0 taken as 1).
    struct Case {
        int nWidth, nHeight, nQuality;
    } cases[] = {{1, 1, 60}, {101, 64, 0}, {37, 53, 100}, {64, 64, 60}};
    for (const Case& c : cases) {
        auto pHolder = MakeHolder(c.nWidth, c.nHeight, [](int x, int i) { return Rgb{uint8_t(x * 5), uint8_t(i * 3), uint8_t(x ^ i)}; });
        std::vector<uint8_t> bytes = {1, 2, 3};  // replaced, not appended to
        ASSERT_EQ(engine.SaveJpegToMemory(&bytes, c.nQuality, pHolder.get()), 0);
        ASSERT_EQ(engine.SaveJpeg(dir.Path("m.jpg"), c.nQuality, pHolder.get()), 0);
        const std::string file = ReadFileBytes(dir.Path("m.jpg"));
        // Comparing whole strings also compares lengths, so a missing or surplus tail fails as
        // surely as a wrong byte.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), file) << c.nWidth << "x" << c.nHeight;
    }
    CBitmap empty;
    std::vector<uint8_t> none;
    EXPECT_EQ(engine.SaveJpegToMemory(&none, 60, &empty), -4);
    EXPECT_TRUE(none.empty());
}
