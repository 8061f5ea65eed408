// libFuzzer target: the BMP reader, then an effect and a save.
#include <cstddef>
#include <cstdint>

#include "engine/bmp_io.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzPictureReader(pData, nSize, ReadBmp);
    return 0;
}
