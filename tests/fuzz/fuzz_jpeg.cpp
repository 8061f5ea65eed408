// libFuzzer target: the JPEG loader at every reduction, then an effect and a save.
#include <cstddef>
#include <cstdint>

#include "engine/image_engine.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string& strPath = InputFile(pData, nSize);
    for (int nDenom : {1, 2, 4, 8}) {
        CImageEngine engine;
        engine.m_nMaxPixels = kFuzzMaxPixels;
        if (engine.LoadJpeg(strPath, nDenom) && nDenom == 8)
            ProcessAndSave(engine, pData, nSize);
    }
    return 0;
}
