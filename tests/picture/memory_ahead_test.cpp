// Memory made known ahead of its writer: what a writer puts there stays, whether the
// preparer faults pages in by MADV_POPULATE_WRITE or by writing zeros, and a new black
// picture is black, however the pool's mappings come and go meanwhile.
#include "picture/memory_ahead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include <sys/prctl.h>

#include "picture/dib_image.h"

namespace {

// 18 MB: several huge pages, so that the walk is under way while pictures are taken.
constexpr int kWidth = 3000, kHeight = 2000;

bool AllBytes(const DibImage& dib, uint8_t value)
{
    const uint8_t* p = dib.Bits();
    for (size_t i = 0; i < dib.SizeBytes(); ++i)
        if (p[i] != value)
            return false;
    return true;
}

// Fresh memory for the next case: taking a picture of another size drops what the pool keeps.
void ForgetKeptMemory()
{
    ASSERT_TRUE(DibImage::Create(kWidth, kHeight / 2));
}

class MemoryAheadTest : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { MemoryAhead::WriteZeros(GetParam()); }
    void TearDown() override { MemoryAhead::WriteZeros(false); }
};

TEST_P(MemoryAheadTest, WhatTheWriterPutsStays)
{
    // Taken at once and written from the top rows down, as a decoder does, or in the
    // memory's order, against the preparer's; in huge pages, or in small ones, where a
    // step's memory is partly written while the preparer comes to it.
    const struct {
        bool bSmallPages, bDecoderOrder;
    } kWays[] = {{false, true}, {false, false}, {true, true}, {true, false}};
    for (const auto& way : kWays) {
        for (int nCount : {1, 2}) {
            SCOPED_TRACE(testing::Message() << (way.bSmallPages ? "small pages, " : "")
                                            << (way.bDecoderOrder ? "top down, " : "bottom up, ") << nCount);
            prctl(PR_SET_THP_DISABLE, way.bSmallPages ? 1 : 0, 0, 0, 0);
            ForgetKeptMemory();
            MemoryAhead ahead;
            ahead.Prepare(kWidth, kHeight, nCount);
            std::unique_ptr<DibImage> pDibs[2] = {DibImage::CreateForOverwrite(kWidth, kHeight),
                                                  DibImage::CreateForOverwrite(kWidth, kHeight)};
            for (std::unique_ptr<DibImage>& pDib : pDibs) {
                ASSERT_TRUE(pDib);
                for (int n = 0; n < kHeight; ++n) {
                    const int nRow = way.bDecoderOrder ? kHeight - 1 - n : n;
                    std::memset(DibRow(pDib->Bits(), pDib->Stride(), nRow), 0x5A, pDib->Stride());
                    if (way.bDecoderOrder)
                        ahead.WriterReached(pDib->Bits(), (n + 1) * pDib->Stride());
                }
            }
            ahead.Stop();
            prctl(PR_SET_THP_DISABLE, 0, 0, 0, 0);
            for (const std::unique_ptr<DibImage>& pDib : pDibs)
                EXPECT_TRUE(AllBytes(*pDib, 0x5A));
        }
    }
}

TEST_P(MemoryAheadTest, NewPicturesAreBlackWhateverWasKeptOrDropped)
{
    // A kept mapping full of an old picture; then memory made ready for its size, or for
    // another while pictures of the first come and go.
    std::unique_ptr<DibImage> pOld = DibImage::Create(kWidth, kHeight);
    ASSERT_TRUE(pOld);
    std::memset(pOld->Bits(), 0xAB, pOld->SizeBytes());
    pOld.reset();
    const int kSizes[][2] = {{kWidth, kHeight}, {kHeight, kWidth}, {2500, 1500}};
    for (const auto& size : kSizes) {
        SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1]);
        MemoryAhead ahead;
        ahead.Prepare(size[0], size[1], 2);
        std::unique_ptr<DibImage> pFirst = DibImage::Create(kWidth, kHeight);
        std::unique_ptr<DibImage> pSecond = DibImage::Create(size[0], size[1]);
        ASSERT_TRUE(pFirst && pSecond);
        EXPECT_TRUE(AllBytes(*pFirst, 0));
        EXPECT_TRUE(AllBytes(*pSecond, 0));
        std::memset(pFirst->Bits(), 0xAB, pFirst->SizeBytes());
        std::memset(pSecond->Bits(), 0xCD, pSecond->SizeBytes());
        pFirst.reset();
        ahead.Prepare(kWidth, kHeight, 1);
        pSecond.reset();
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, MemoryAheadTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Zeros" : "Populate"; });

}  // namespace
