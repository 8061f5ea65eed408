// libFuzzer target: XMP as a save edits it with each choice, its own output parsed again
// and found with nothing left to take out; and the same bytes as a main packet with an
// extension piece.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/photo_metadata.h"
#include "engine/xmp_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    const std::string xml(reinterpret_cast<const char*>(pData), nSize);
    for (const XmpEdit edit : {XmpEdit{false, false}, XmpEdit{true, false}, XmpEdit{true, true}}) {
        const std::optional<bool> needs = XmpNeedsEdit(xml, edit);
        const std::optional<std::string> edited = EditXmp(xml, edit, std::string(32, 'A'));
        if (needs.has_value() != edited.has_value())
            __builtin_trap();
        if (edited && XmpNeedsEdit(*edited, edit) != std::optional<bool>(false))
            __builtin_trap();
    }
    const std::string strHalf = xml.substr(0, nSize / 2);
    const std::string strGuid = XmpExtensionGuid(strHalf);
    for (bool bDropGps : {false, true}) {
        PhotoMetadata metadata = GatherMetadata({
            {0xE1, std::string(kXmpSignature) + xml},
            {0xE1, std::string(kXmpExtensionSignature) + strGuid + std::string(4, '\0') + std::string(4, '\0') + strHalf},
        });
        NoteTurnedUpright(&metadata, bDropGps);
        for (const JpegSegment& segment : ExifAndXmpSegments(metadata, 10, 20, bDropGps))
            if (segment.strData.size() > 65533 && segment.strData.compare(0, kXmpSignature.size(), kXmpSignature) != 0)
                __builtin_trap();
    }
    return 0;
}
