// libFuzzer target: an EXIF block read and edited as a save edits it, and the same bytes
// sorted as APP1 and APP2 segments.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/exif_block.h"
#include "engine/photo_metadata.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string_view tiff(reinterpret_cast<const char*>(pData), nSize);
    const ExifFacts facts = ReadExif(tiff);
    if (facts.nOrientation < 1 || facts.nOrientation > 8)
        __builtin_trap();
    for (bool bDropGps : {false, true}) {
        const std::string edited = EditExif(tiff, ExifEdit{1, 4032, 3024, bDropGps});
        // Only a readable block is copied, never longer than it was, and it reads back upright.
        if (edited.empty() == facts.bReadable || edited.size() > nSize)
            __builtin_trap();
        if (!edited.empty()) {
            const ExifFacts again = ReadExif(edited);
            if (!again.bReadable || again.nOrientation != 1)
                __builtin_trap();
        }
    }
    const std::string bytes(tiff);
    const PhotoMetadata metadata = GatherMetadata({
        {0xE1, std::string("Exif\0\0", 6) + bytes},
        {0xE1, std::string("http://ns.adobe.com/xap/1.0/\0", 29) + bytes},
        {0xE2, std::string("ICC_PROFILE\0", 12) + bytes},
    });
    ExifAndXmpSegments(metadata, 10, 20, nSize % 2 == 0);
    return 0;
}
