// libFuzzer target: the PPM reader, then an effect and a save.
#include <cstddef>
#include <cstdint>

#include "engine/ppm_io.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzPictureReader(pData, nSize, ReadPpm);
    return 0;
}
