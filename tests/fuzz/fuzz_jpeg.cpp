// libFuzzer target: the JPEG loader at every reduction, then an effect and a save; and the
// effect following the decode on threads, which must make the whole pass's very picture.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "effects/effect_type.h"
#include "engine/decode_follow.h"
#include "engine/image_engine.h"
#include "fuzz_input.h"

namespace {

// With bReader the result is made in place and read row by row as it is published, as the
// batch tool's encoder reads it; the rows read must be the whole pass's too.
void CheckFollowed(const std::string& strPath, int nDenom, bool bReader)
{
    CImageEngine followed;
    followed.m_nMaxPixels = kFuzzMaxPixels;
    followed.m_onJpegMessage = [](const std::string&) {};
    followed.m_nType = EFFECT_SHARP;
    std::vector<uint8_t> rowsRead;
    ResultReader reader;
    if (bReader)
        reader = [&](const DibImage& result, const PhotoMetadata&, const ResultRows& rows) {
            rowsRead.assign(result.SizeBytes(), 0);
            for (int nTop = 0; nTop < result.Height(); ++nTop) {
                if (rows(nTop + 1) <= nTop)
                    return;
                const size_t nOffset = static_cast<size_t>(result.Height() - 1 - nTop) * result.Stride();
                std::memcpy(rowsRead.data() + nOffset, result.Bits() + nOffset, result.Stride());
            }
        };
    const FollowedDecode status =
        DecodeFollowingEffect(followed, [&] { return followed.LoadJpeg(strPath, nDenom); }, reader);
    CImageEngine whole;
    whole.m_nMaxPixels = kFuzzMaxPixels;
    whole.m_onJpegMessage = [](const std::string&) {};
    whole.m_nType = EFFECT_SHARP;
    const bool bLoaded = whole.LoadJpeg(strPath, nDenom);
    if (bLoaded != (status != FollowedDecode::Failed))
        std::abort();
    if (status != FollowedDecode::Processed)
        return;
    whole.Process();
    const DibImage* pA = whole.m_pWork->GetDib();
    const DibImage* pB = followed.m_pWork->GetDib();
    if (!pA || !pB || pA->SizeBytes() != pB->SizeBytes() || std::memcmp(pA->Bits(), pB->Bits(), pA->SizeBytes()) != 0)
        std::abort();
    if (bReader && (rowsRead.size() != pA->SizeBytes() || std::memcmp(pA->Bits(), rowsRead.data(), rowsRead.size()) != 0))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string& strPath = InputFile(pData, nSize);
    for (int nDenom : {1, 2, 4, 8}) {
        CImageEngine engine;
        engine.m_nMaxPixels = kFuzzMaxPixels;
        if (engine.LoadJpeg(strPath, nDenom) && nDenom == 8)
            ProcessAndSave(engine, pData, nSize);
    }
    CheckFollowed(strPath, 1, false);
    CheckFollowed(strPath, 1, true);
    CheckFollowed(strPath, 8, true);
    return 0;
}
