/*
 * Turns raw fuzzer bytes into a picture and pushes it through the engine. File readers get the
 * bytes through a temporary file, decoders straight from memory; either way a picture that comes
 * out is attached to a fresh engine, given one effect and saved. The input's last byte sets the
 * effect and its parameters, so a crashing input repeats the same run.
 */
#include "fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

#include "effects/effect_type.h"
#include "engine/image_engine.h"
#include "engine/random.h"

const std::string& InputFile(const uint8_t* pData, size_t nSize)
{
    // Built once per process, so the returned reference stays valid; each call overwrites the
    // previous input. The process id keeps parallel fuzzers apart.
    static const std::string strPath =
        (std::filesystem::temp_directory_path() / ("lumetto-fuzz-" + std::to_string(getpid()))).string();
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        std::abort();
    if (nSize && std::fwrite(pData, 1, nSize, pFile) != nSize)
        std::abort();
    std::fclose(pFile);
    return strPath;
}

void ProcessAndSave(CImageEngine& engine, const uint8_t* pData, size_t nSize)
{
    // The last byte picks the effect, so the mutations that keep a picture valid visit all.
    const int nLast = nSize ? pData[nSize - 1] : 0;
    engine.m_random.FixSeed(static_cast<unsigned>(nLast));
    engine.m_nType = EFFECT_SHARP + nLast % EFFECT_GLASS;
    // Parameters within the ranges the window's controls allow.
    engine.SetParams(nLast % 101, (nLast * 7) % 101, (nLast * 13) % 101);
    // A last byte of 200 gives frame kind 0, glass kind 2 and depth 1400 % 101 = 87.
    engine.m_nFrameKind = nLast % 8;
    engine.m_nGlassKind = nLast % 3;
    engine.m_nGlassDepth = (nLast * 7) % 101;
    engine.Process();
    CBitmap* pResult = engine.m_pWork->IsEmpty() ? engine.m_pSource.get() : engine.m_pWork.get();
    engine.SaveJpeg("/dev/null", 60, pResult);
}

void FuzzPictureReader(const uint8_t* pData, size_t nSize,
                       std::unique_ptr<DibImage> (*pfnRead)(const std::string&, std::string*))
{
    std::string strError;
    std::unique_ptr<DibImage> pDib = pfnRead(InputFile(pData, nSize), &strError);
    // Equal sides mean a refusal without a reason or a picture with an error.
    if (!pDib == strError.empty())
        __builtin_trap();
    if (pDib) {
        CImageEngine engine;
        engine.AttachSource(std::move(pDib));
        ProcessAndSave(engine, pData, nSize);
    }
}

void FuzzDecoder(const uint8_t* pData, size_t nSize,
                 DecodedPicture (*pfnDecode)(const uint8_t*, size_t, const DecodeRequest&))
{
    DecodeRequest request;
    request.nMaxPixels = kFuzzMaxPixels;
    DecodedPicture picture = pfnDecode(pData, nSize, request);
    if (!picture.pDib == picture.strError.empty())
        __builtin_trap();
    if (picture.pDib) {
        CImageEngine engine;
        engine.AttachSource(std::move(picture.pDib));
        engine.m_metadata = GatherMetadata(picture.segments);
        ProcessAndSave(engine, pData, nSize);
    }
}
