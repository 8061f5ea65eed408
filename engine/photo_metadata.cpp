#include "engine/photo_metadata.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/exif_block.h"

namespace {

constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;

constexpr std::string_view kExifName("Exif\0\0", 6);
constexpr std::string_view kXmpName("http://ns.adobe.com/xap/1.0/\0", 29);
constexpr std::string_view kXmpExtensionName("http://ns.adobe.com/xmp/extension/\0", 35);
constexpr std::string_view kIccName("ICC_PROFILE\0", 12);
constexpr size_t kIccHeaderBytes = 128;

struct IccChunk {
    int nSequence;  // 1-based
    int nCount;
    std::string_view data;
};

// The chunks must number 1..count once each, all agreeing on the count; false otherwise.
bool JoinIccChunks(std::vector<IccChunk> chunks, std::string* pProfile)
{
    const int nCount = chunks.front().nCount;
    if (nCount < 1 || static_cast<size_t>(nCount) != chunks.size())
        return false;
    std::sort(chunks.begin(), chunks.end(), [](const IccChunk& a, const IccChunk& b) { return a.nSequence < b.nSequence; });
    for (int i = 0; i < nCount; ++i) {
        if (chunks[i].nSequence != i + 1 || chunks[i].nCount != nCount)
            return false;
        pProfile->append(chunks[i].data);
    }
    return pProfile->size() >= kIccHeaderBytes;
}

// Our files are YCbCr from RGB: a grey or CMYK profile from the source would misdescribe them.
bool DescribesRgb(const std::string& strProfile)
{
    return strProfile.compare(16, 4, "RGB ") == 0;
}

// A picture turned upright is upright in its XMP too: the one digit of tiff:Orientation
// becomes 1, in attribute or element form, so no byte moves.
void SetXmpUpright(std::string* pPacket)
{
    static constexpr std::string_view kName = "tiff:Orientation";
    for (size_t nAt = pPacket->find(kName); nAt != std::string::npos; nAt = pPacket->find(kName, nAt + 1)) {
        size_t nDigit = nAt + kName.size();
        if (pPacket->compare(nDigit, 2, "=\"") == 0 || pPacket->compare(nDigit, 2, "='") == 0)
            nDigit += 2;
        else if (pPacket->compare(nDigit, 1, ">") == 0)
            nDigit += 1;
        else
            continue;
        if (nDigit + 1 < pPacket->size() && (*pPacket)[nDigit] >= '1' && (*pPacket)[nDigit] <= '8' &&
            ((*pPacket)[nDigit + 1] == '"' || (*pPacket)[nDigit + 1] == '\'' || (*pPacket)[nDigit + 1] == '<'))
            (*pPacket)[nDigit] = '1';
    }
}

bool StartsWith(const std::string& strData, std::string_view prefix)
{
    return strData.size() >= prefix.size() && std::string_view(strData).substr(0, prefix.size()) == prefix;
}

}  // namespace

PhotoMetadata GatherMetadata(const std::vector<JpegSegment>& segments)
{
    PhotoMetadata metadata;
    bool bExifSeen = false;
    bool bXmpSeen = false;
    std::vector<IccChunk> chunks;
    for (const JpegSegment& segment : segments) {
        const std::string& strData = segment.strData;
        if (segment.nMarker == kApp1 && StartsWith(strData, kExifName) && !bExifSeen) {
            // The first EXIF block speaks for the photo; a later one is left behind.
            bExifSeen = true;
            const std::string_view tiff = std::string_view(strData).substr(kExifName.size());
            const ExifFacts facts = ReadExif(tiff);
            metadata.bExifUnreadable = !facts.bReadable;
            if (facts.bReadable) {
                metadata.strExif = tiff;
                metadata.nOrientation = facts.nOrientation;
            }
        } else if (segment.nMarker == kApp1 && StartsWith(strData, kXmpName) && !bXmpSeen) {
            bXmpSeen = true;
            metadata.xmp.insert(metadata.xmp.begin(), strData);
        } else if (segment.nMarker == kApp1 && StartsWith(strData, kXmpExtensionName)) {
            metadata.xmp.push_back(strData);
        } else if (segment.nMarker == kApp2 && StartsWith(strData, kIccName)) {
            if (strData.size() < kIccName.size() + 2) {
                metadata.bIccUnreadable = true;
                continue;
            }
            chunks.push_back({static_cast<unsigned char>(strData[kIccName.size()]),
                              static_cast<unsigned char>(strData[kIccName.size() + 1]),
                              std::string_view(strData).substr(kIccName.size() + 2)});
        }
    }
    // Extensions belong to a main packet; alone they say nothing.
    if (!bXmpSeen)
        metadata.xmp.clear();
    if (!chunks.empty() && !metadata.bIccUnreadable) {
        if (!JoinIccChunks(std::move(chunks), &metadata.strIcc)) {
            metadata.bIccUnreadable = true;
            metadata.strIcc.clear();
        } else if (!DescribesRgb(metadata.strIcc)) {
            metadata.strIcc.clear();
        }
    }
    return metadata;
}

std::vector<JpegSegment> ExifAndXmpSegments(const PhotoMetadata& metadata, int nWidth, int nHeight, bool bDropGps)
{
    std::vector<JpegSegment> segments;
    if (!metadata.strExif.empty()) {
        ExifEdit edit;
        edit.nOrientation = metadata.bTurned ? 1 : 0;
        edit.nWidth = nWidth;
        edit.nHeight = nHeight;
        edit.bDropGps = bDropGps;
        const std::string strTiff = EditExif(metadata.strExif, edit);
        if (!strTiff.empty())
            segments.push_back({kApp1, std::string(kExifName) + strTiff});
    }
    // A GPS position in the XMP would survive the GPS block's removal: the packet goes too.
    const bool bXmpHasGps = std::any_of(metadata.xmp.begin(), metadata.xmp.end(),
                                        [](const std::string& s) { return s.find("exif:GPS") != std::string::npos; });
    if (bDropGps && bXmpHasGps)
        return segments;
    for (const std::string& strPacket : metadata.xmp) {
        segments.push_back({kApp1, strPacket});
        if (metadata.bTurned && StartsWith(strPacket, kXmpName))
            SetXmpUpright(&segments.back().strData);
    }
    return segments;
}

void NoteTurnedUpright(PhotoMetadata* pMetadata, bool bSwapsSides)
{
    pMetadata->bTurned = true;
    if (bSwapsSides)
        std::swap(pMetadata->nXDensity, pMetadata->nYDensity);
}
