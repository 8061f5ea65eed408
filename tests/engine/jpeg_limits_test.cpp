// The decode budget and the scan limit: hostile files are refused with a reason before
// the library allocates, and files within the limits decode as before.
#include <gtest/gtest.h>

#include <string>

#include "engine/image_engine.h"
#include "tests/support/test_files.h"
#include "tests/engine/jpeg_forge.h"

namespace {

// strReason stays empty unless LoadJpeg writes to it, so the tests can tell a refusal with a
// reason from a plain failure.
struct Outcome {
    bool bLoaded;
    std::string strReason;
};

// Each call overwrites in.jpg and uses a fresh engine, so no case inherits state from the one
// before. The budget has to be set before LoadJpeg. The check inside holds for every case in these
// tests: the source is empty exactly when the load reports failure.
Outcome Load(const TempDir& dir, const std::string& bytes, int nDenom, int64_t nMaxPixels = CImageEngine::kDefaultMaxPixels)
{
    WriteFileBytes(dir.Path("in.jpg"), bytes);
    CImageEngine engine;
    engine.m_nMaxPixels = nMaxPixels;
    Outcome outcome;
    outcome.bLoaded = engine.LoadJpeg(dir.Path("in.jpg"), nDenom, &outcome.strReason);
    EXPECT_EQ(outcome.bLoaded, !engine.m_pSource->IsEmpty());
    return outcome;
}

}  // namespace

// The grey case declares 16385 × 16384 = 268,451,840 pixels, one column of 16,384 more than a
// square of side 16384, and so tests the edge of the default budget rather than a size far beyond
// it.
TEST(JpegLimits, HugeDeclaredPicturesAreRefusedAtEveryReduction)
{
    TempDir dir;
    struct Case {
        const char* pszWhat;
        std::string bytes;
        const char* pszReason;
    } cases[] = {
        // A few hundred bytes each; before the budget these cost gigabytes and minutes.
        {"progressive 4:2:0", WithFrameSize(FlatJpeg(16, 16, 3, true), 46000, 46000),
         "the picture is too large: 46000 × 46000"},
        {"progressive 4:4:4", WithFrameSize(FlatJpeg(16, 16, 3, true, true), 65500, 65500),
         "the picture is too large: 65500 × 65500"},
        {"baseline", WithFrameSize(FlatJpeg(16, 16, 3, false), 26000, 26000),
         "the picture is too large: 26000 × 26000"},
        {"grey baseline, just over", WithFrameSize(FlatJpeg(16, 16, 1, false), 16385, 16384),
         "the picture is too large: 16385 × 16384"},
    };
    for (const Case& c : cases) {
        // At 1/8 the output would have a sixty-fourth of the pixels, yet the same refusal is
        // expected, and the reason quotes the declared size, not the reduced one.
        for (int nDenom : {1, 2, 4, 8}) {
            const Outcome outcome = Load(dir, c.bytes, nDenom);
            EXPECT_FALSE(outcome.bLoaded) << c.pszWhat << " 1/" << nDenom;
            EXPECT_EQ(outcome.strReason, c.pszReason) << c.pszWhat << " 1/" << nDenom;
        }
    }
}

// 64 × 48 is 3072 pixels: a budget of 3072 loads and 3071 is refused, even at 1/8. In the
// 4096-pixel cases, full-chroma progressive needs 12,288 + 24,576 = 36,864 bytes and is over
// 32,768. With 4:2:0 the coefficients halve to 12,288, 24,576 in all, which fits. At 1/8 the
// picture shrinks to 8 × 8 × 3 = 192 bytes, and 24,768 fits as well.
TEST(JpegLimits, BudgetCountsDeclaredPixelsAndProgressiveCoefficients)
{
    TempDir dir;
    struct Case {
        const char* pszWhat;
        std::string bytes;
        int nDenom;
        int64_t nMaxPixels;
        const char* pszReason;  // empty: loads
    } cases[] = {
        {"baseline at the limit", FlatJpeg(64, 48, 3, false), 1, 64 * 48, ""},
        {"baseline one pixel over", FlatJpeg(64, 48, 3, false), 1, 64 * 48 - 1, "the picture is too large: 64 × 48"},
        {"reduced, the declared size still counts", FlatJpeg(64, 48, 3, false), 8, 64 * 48 - 1,
         "the picture is too large: 64 × 48"},
        // 64 × 64 at 4:4:4: 12,288 picture bytes and 24,576 coefficient bytes, against
        // 8 × 4096 = 32,768; without the coefficients it fits.
        {"baseline 4:4:4 holds no coefficients", FlatJpeg(64, 64, 3, false, true), 1, 4096, ""},
        {"progressive 4:4:4 holds them", FlatJpeg(64, 64, 3, true, true), 1, 4096, "the picture is too large: 64 × 64"},
        {"progressive 4:2:0 holds half as many", FlatJpeg(64, 64, 3, true), 1, 4096, ""},
        {"progressive 4:4:4 reduced: the smaller picture fits", FlatJpeg(64, 64, 3, true, true), 8, 4096, ""},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Load(dir, c.bytes, c.nDenom, c.nMaxPixels);
        // An empty reason starts with its terminating zero, so !*c.pszReason is true for the cases
        // that should load.
        EXPECT_EQ(outcome.bLoaded, !*c.pszReason) << c.pszWhat;
        EXPECT_EQ(outcome.strReason, c.pszReason) << c.pszWhat;
    }
}

TEST(JpegLimits, ThousandsOfScansAreRefused)
{
    TempDir dir;
    // A grey progressive file has six scans; the third codes high bands that are all zero.
    // A component may be in 64 scans.
    const std::string plain = FlatJpeg(64, 64, 1, true);
    // The extra scans add to the six already there: 6 + 58 = 64 is the last count that loads, and
    // 6 + 59 = 65 is refused. Index 2 picks the third scan, whose repeats code zeros again.
    struct Case {
        int nExtra;
        bool bLoads;
    } cases[] = {{0, true}, {58, true}, {59, false}, {5000, false}};
    for (const Case& c : cases) {
        for (int nDenom : {1, 8}) {
            const Outcome outcome = Load(dir, WithScanRepeated(plain, 2, c.nExtra), nDenom);
            EXPECT_EQ(outcome.bLoaded, c.bLoads) << c.nExtra << " 1/" << nDenom;
            EXPECT_EQ(outcome.strReason, c.bLoads ? "" : "too many scans") << c.nExtra;
        }
    }
}

// A file that is no JPEG at all fails without a reason, so a caller cannot count on a text after
// every failed load.
TEST(JpegLimits, OrdinaryFailuresGiveNoReason)
{
    TempDir dir;
    const Outcome outcome = Load(dir, "this is not a picture\n", 1);
    EXPECT_FALSE(outcome.bLoaded);
    EXPECT_EQ(outcome.strReason, "");
}
