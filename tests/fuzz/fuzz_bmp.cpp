// libFuzzer target: the BMP reader, then an effect and a save.
#include <cstddef>
#include <cstdint>

#include "engine/bmp_io.h"
#include "engine/image_engine.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    std::string strError;
    std::unique_ptr<DibImage> pDib = ReadBmp(InputFile(pData, nSize), &strError);
    if (!pDib == strError.empty())
        __builtin_trap();  // a refusal always says why, a success never does
    if (pDib) {
        CImageEngine engine;
        engine.AttachSource(std::move(pDib));
        ProcessAndSave(engine, pData, nSize);
    }
    return 0;
}
