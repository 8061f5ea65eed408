// Turning pictures upright: each EXIF orientation against a hand-made picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "picture/orientation.h"

namespace {

// A picture whose pixel (x, y), y from the top, carries the letter in its three bytes.
std::unique_ptr<DibImage> LetterPicture(const std::vector<std::string>& rows)
{
    const int nHeight = static_cast<int>(rows.size());
    const int nWidth = static_cast<int>(rows[0].size());
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth; ++x) {
            uint8_t* p = DibRow(pDib->Bits(), pDib->Stride(), nHeight - 1 - y) + 3 * x;
            p[0] = p[1] = p[2] = static_cast<uint8_t>(rows[y][x]);
        }
    return pDib;
}

std::vector<std::string> Letters(const DibImage& dib)
{
    std::vector<std::string> rows;
    for (int y = 0; y < dib.Height(); ++y) {
        std::string row;
        for (int x = 0; x < dib.Width(); ++x) {
            const uint8_t* p = DibRow(dib.Bits(), dib.Stride(), dib.Height() - 1 - y) + 3 * x;
            EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
            row += static_cast<char>(p[0]);
        }
        rows.push_back(row);
    }
    return rows;
}

std::string Bytes(const DibImage& dib)
{
    return std::string(reinterpret_cast<const char*>(dib.Bits()), dib.SizeBytes());
}

}  // namespace

TEST(Orientation, EachValueTurnsTheStoredPictureUpright)
{
    // As stored: a b c over d e f. Each row tells how it must look upright.
    const auto pStored = LetterPicture({"abc", "def"});
    struct Case {
        int nOrientation;
        std::vector<std::string> upright;
    } cases[] = {
        {1, {"abc", "def"}},
        {2, {"cba", "fed"}},              // mirrored
        {3, {"fed", "cba"}},              // half turn
        {4, {"def", "abc"}},              // upside down
        {5, {"ad", "be", "cf"}},          // along the main diagonal
        {6, {"da", "eb", "fc"}},          // a quarter turn clockwise
        {7, {"fc", "eb", "da"}},          // along the other diagonal
        {8, {"cf", "be", "ad"}},          // a quarter turn anticlockwise
        {0, {"abc", "def"}},              // not a value: as stored
        {9, {"abc", "def"}},
    };
    for (const Case& c : cases) {
        const auto pUpright = OrientDib(*pStored, c.nOrientation);
        ASSERT_TRUE(pUpright);
        EXPECT_EQ(Letters(*pUpright), c.upright) << c.nOrientation;
        EXPECT_EQ(OrientationSwapsSides(c.nOrientation), pUpright->Width() != pStored->Width()) << c.nOrientation;
    }
}

TEST(Orientation, TurnsComposeOnPicturesLargerThanABand)
{
    // Odd sizes, random bytes, fill bytes checked to stay zero.
    const int nWidth = 203, nHeight = 141;  // several bands of tiles either way
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    uint32_t nState = 12345;
    for (int i = 0; i < nHeight; ++i)
        for (int k = 0; k < nWidth * 3; ++k) {
            nState = nState * 1103515245u + 12345u;
            DibRow(pDib->Bits(), pDib->Stride(), i)[k] = static_cast<uint8_t>(nState >> 16);
        }
    const std::string original = Bytes(*pDib);
    auto turn = [](const DibImage& dib, int nOrientation) { return OrientDib(dib, nOrientation); };

    EXPECT_EQ(Bytes(*turn(*pDib, 1)), original);
    // A quarter turn each way undoes the other; two quarter turns make a half turn.
    EXPECT_EQ(Bytes(*turn(*turn(*pDib, 6), 8)), original);
    EXPECT_EQ(Bytes(*turn(*turn(*pDib, 8), 6)), original);
    EXPECT_EQ(Bytes(*turn(*turn(*pDib, 6), 6)), Bytes(*turn(*pDib, 3)));
    // Mirrors undo themselves; mirroring both ways is a half turn.
    for (int nMirror : {2, 4, 5, 7})
        EXPECT_EQ(Bytes(*turn(*turn(*pDib, nMirror), nMirror)), original) << nMirror;
    EXPECT_EQ(Bytes(*turn(*turn(*pDib, 2), 4)), Bytes(*turn(*pDib, 3)));
    // The diagonal mirrors are a quarter turn after a mirror.
    EXPECT_EQ(Bytes(*turn(*turn(*pDib, 2), 8)), Bytes(*turn(*pDib, 5)));
    EXPECT_EQ(Bytes(*turn(*turn(*pDib, 2), 6)), Bytes(*turn(*pDib, 7)));
    // Fill bytes of a turned 141-pixel-wide picture stay zero.
    const auto pTurned = turn(*pDib, 6);
    for (int i = 0; i < pTurned->Height(); ++i)
        for (size_t k = size_t(pTurned->Width()) * 3; k < pTurned->Stride(); ++k)
            EXPECT_EQ(DibRow(pTurned->Bits(), pTurned->Stride(), i)[k], 0);
}
