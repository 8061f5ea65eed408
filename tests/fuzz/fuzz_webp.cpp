// libFuzzer target: the WEBP decoder from memory, then the metadata, an effect and a save.
#include <cstddef>
#include <cstdint>

#include "engine/webp_io.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    FuzzDecoder(pData, nSize, DecodeWebp);
    return 0;
}
