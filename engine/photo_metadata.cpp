/*
 * Sorts a JPEG's metadata segments into a PhotoMetadata and turns that back into segments for a
 * save. GatherMetadata runs on load, keeping or dropping each segment and noting what could not be
 * used. NoteTurnedUpright then records a turn of the picture, and must come before
 * ExifAndXmpSegments, which reads that record to correct the orientation. IPTC and comments were
 * made ready on load and go out unchanged.
 */
#include "engine/photo_metadata.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "engine/exif_block.h"
#include "engine/xmp_packet.h"

namespace {

constexpr int kApp1 = 0xE1;
constexpr int kApp2 = 0xE2;
constexpr int kApp13 = 0xED;
constexpr int kComment = 0xFE;

// The length is given because the name ends in zero bytes, at which a view made from the bare
// literal would stop. The ICC and Photoshop names need it for the same reason.
constexpr std::string_view kExifName("Exif\0\0", 6);
constexpr std::string_view kXmpName = kXmpSignature;
constexpr std::string_view kXmpExtensionName = kXmpExtensionSignature;
constexpr std::string_view kIccName("ICC_PROFILE\0", 12);
constexpr std::string_view kPhotoshopName("Photoshop 3.0\0", 14);
constexpr uint16_t kIptcResource = 0x0404;
constexpr size_t kIccHeaderBytes = 128;

// The data is a view into the segment's own string, so the segments must outlive the chunks.
struct IccChunk {
    int nSequence;  // 1-based
    int nCount;
    std::string_view data;
};

// The chunks must number 1..count once each, all agreeing on the count; false otherwise.
bool JoinIccChunks(std::vector<IccChunk> chunks, std::string* pProfile)
{
    // The list must not be empty, which GatherMetadata checks before it calls.
    const int nCount = chunks.front().nCount;
    if (nCount < 1 || static_cast<size_t>(nCount) != chunks.size())
        return false;
    // Chunks may come in any order. Sorting also brings a repeated number to light: 1, 1, 3 fails
    // at the second place, where 2 is due.
    std::sort(chunks.begin(), chunks.end(), [](const IccChunk& a, const IccChunk& b) { return a.nSequence < b.nSequence; });
    for (int i = 0; i < nCount; ++i) {
        if (chunks[i].nSequence != i + 1 || chunks[i].nCount != nCount)
            return false;
        pProfile->append(chunks[i].data);
    }
    // A profile shorter than its header is refused, which also lets DescribesRgb read at offset 16
    // without a check of its own.
    return pProfile->size() >= kIccHeaderBytes;
}

// Our files are YCbCr from RGB: a grey or CMYK profile from the source would misdescribe them.
bool DescribesRgb(const std::string& strProfile)
{
    // Bytes 16 to 19 of an ICC header name the colour space, padded with a space to four letters.
    return strProfile.compare(16, 4, "RGB ") == 0;
}

// A picture turned upright is upright in its XMP too: the one digit of tiff:Orientation
// becomes 1, in attribute or element form, so no byte moves.
void SetXmpUpright(std::string* pPacket)
{
    static constexpr std::string_view kName = "tiff:Orientation";
    // Goes through every place the name stands, since a closing tag or other text may hold it too;
    // those fail the tests below and are left alone.
    for (size_t nAt = pPacket->find(kName); nAt != std::string::npos; nAt = pPacket->find(kName, nAt + 1)) {
        size_t nDigit = nAt + kName.size();
        if (pPacket->compare(nDigit, 2, "=\"") == 0 || pPacket->compare(nDigit, 2, "='") == 0)
            nDigit += 2;
        else if (pPacket->compare(nDigit, 1, ">") == 0)
            nDigit += 1;
        else
            continue;
        // Only a single digit 1 to 8 with a quote or a tag right after it is changed: "6" becomes
        // "1", while "16" stays.
        if (nDigit + 1 < pPacket->size() && (*pPacket)[nDigit] >= '1' && (*pPacket)[nDigit] <= '8' &&
            ((*pPacket)[nDigit + 1] == '"' || (*pPacket)[nDigit + 1] == '\'' || (*pPacket)[nDigit + 1] == '<'))
            (*pPacket)[nDigit] = '1';
    }
}

// The Photoshop segment's IPTC record alone, in a segment of its own; empty without one. Its
// other resources go: the thumbnail shows the unedited picture, the rest describes a file
// that is not ours.
std::string IptcSegment(std::string_view data)
{
    // The data must begin with the Photoshop name, which GatherMetadata has checked.
    data.remove_prefix(kPhotoshopName.size());
    // Does no range check itself: the loop condition covers the id, and the test of nSizeAt covers
    // the size.
    auto be16 = [&](size_t n) { return static_cast<uint32_t>(static_cast<uint8_t>(data[n]) << 8 | static_cast<uint8_t>(data[n + 1])); };
    size_t nAt = 0;
    // Each resource is "8BIM", a 2-byte id, a name with its length in front, a 4-byte size and the
    // data. Seven bytes reach as far as the name's length.
    while (nAt + 7 <= data.size() && data.substr(nAt, 4) == "8BIM") {
        const uint16_t nId = static_cast<uint16_t>(be16(nAt + 4));
        // Length byte and name together, rounded up to even: an empty name takes 2 bytes, one of 3
        // letters takes 4, one of 4 letters takes 6.
        const size_t nNameBytes = (1 + static_cast<uint8_t>(data[nAt + 6]) + 1) & ~size_t(1);  // even
        const size_t nSizeAt = nAt + 6 + nNameBytes;
        if (nSizeAt + 4 > data.size())
            break;
        const size_t nSize = size_t(be16(nSizeAt)) << 16 | be16(nSizeAt + 2);
        const size_t nEnd = nSizeAt + 4 + nSize;
        if (nEnd > data.size())
            break;
        if (nId == kIptcResource)
            return std::string(kPhotoshopName) + std::string(data.substr(nAt, nEnd - nAt)) + (nSize % 2 ? "\0" : "");
        // Data of odd size is followed by a filler byte, so 5 bytes of data move the next resource
        // on by 6.
        nAt = nEnd + nSize % 2;
    }
    return {};
}

bool StartsWith(const std::string& strData, std::string_view prefix)
{
    return strData.size() >= prefix.size() && std::string_view(strData).substr(0, prefix.size()) == prefix;
}

// The XMP to write: as it came (the main packet and its extension's own pieces) when
// nothing in it must go; otherwise edited as RDF/XML, the extension with a fresh GUID. A
// packet that cannot be parsed stays as it came unless the position must go.
std::vector<std::string> XmpToWrite(const std::vector<std::string>& xmp, bool bTurned, bool bDropGps)
{
    const XmpDocument document = JoinXmp(xmp);
    if (document.strMain.empty())
        return {};
    const XmpEdit edit{bDropGps, bTurned};
    const std::optional<bool> mainNeedsEdit = XmpNeedsEdit(document.strMain, edit);
    std::optional<bool> extensionNeedsEdit = false;
    if (!document.strExtension.empty())
        extensionNeedsEdit = XmpNeedsEdit(document.strExtension, edit);
    // No value means the packet could not be parsed, so a position in it could not be found and
    // removed: it is dropped whole when the position must go. Otherwise the main packet is kept
    // without its extension.
    if (!mainNeedsEdit) {
        if (bDropGps)
            return {};
        std::string strMain(xmp[0]);
        if (bTurned)
            SetXmpUpright(&strMain);
        return {strMain};
    }
    // A GUID is 32 characters, so any other length means the main packet names no extension.
    const bool bNoReference = document.strGuid.size() != 32;
    const bool bExtensionUsable = !document.strExtension.empty() && extensionNeedsEdit.has_value();
    // The segments can go out as they came only if neither part needs a change. An extension that
    // is named but missing or unreadable leads to the edit below, so that the main packet does not
    // keep pointing at it.
    if (!*mainNeedsEdit && (bNoReference || (bExtensionUsable && !*extensionNeedsEdit))) {
        std::vector<std::string> segments{xmp[0]};
        if (bTurned)
            SetXmpUpright(&segments.back());
        // Only pieces carrying the GUID the main packet names are kept; it stands right after the
        // signature. Pieces of some other extension are left out.
        for (size_t i = 1; i < xmp.size() && !bNoReference; ++i)
            if (std::string_view(xmp[i]).substr(kXmpExtensionName.size(), 32) == document.strGuid)
                segments.push_back(xmp[i]);
        return segments;
    }
    // The extension is settled before the main packet, because its GUID is made from its final
    // bytes and the main packet has to carry that GUID. Both strings stay empty when no extension
    // is to be written.
    std::string strExtension;
    std::string strGuid;
    if (bExtensionUsable) {
        if (*extensionNeedsEdit) {
            // A failed edit and one that leaves no properties end alike: the extension is dropped.
            strExtension = EditXmp(document.strExtension, edit, {}).value_or(std::string());
            if (!strExtension.empty() && XmpHasProperties(strExtension))
                strGuid = XmpExtensionGuid(strExtension);
            else
                strExtension.clear();
        } else {
            strExtension = document.strExtension;
            strGuid = document.strGuid;
        }
    }
    const std::optional<std::string> main = EditXmp(document.strMain, edit, strGuid);
    if (!main)
        return {};
    return XmpSegments(*main, strExtension, strGuid);
}

}  // namespace

PhotoMetadata GatherMetadata(const std::vector<JpegSegment>& segments)
{
    PhotoMetadata metadata;
    bool bExifSeen = false;
    bool bXmpSeen = false;
    std::vector<IccChunk> chunks;
    size_t nKeptBytes = 0;
    for (const JpegSegment& segment : segments) {
        const std::string& strData = segment.strData;
        // Every segment counts towards the limit, even one that is then not kept. The first that
        // would pass it ends the walk, so smaller ones after it are not looked at either.
        if (nKeptBytes + strData.size() > kMaxMetadataBytes) {
            metadata.bCapped = true;
            break;
        }
        nKeptBytes += strData.size();
        if (segment.nMarker == kApp1 && StartsWith(strData, kExifName) && !bExifSeen) {
            // The first EXIF block speaks for the photo; a later one is left behind.
            bExifSeen = true;
            const std::string_view tiff = std::string_view(strData).substr(kExifName.size());
            const ExifFacts facts = ReadExif(tiff);
            // A block that cannot be read still counts as the first: strExif stays empty, the
            // orientation stays 1, and no later block is tried.
            metadata.bExifUnreadable = !facts.bReadable;
            if (facts.bReadable) {
                metadata.strExif = tiff;
                metadata.nOrientation = facts.nOrientation;
            }
        } else if (segment.nMarker == kApp1 && StartsWith(strData, kXmpName) && !bXmpSeen) {
            // The main packet goes to the front even if extension pieces came before it, because
            // XmpToWrite takes xmp[0] to be the main one.
            bXmpSeen = true;
            metadata.xmp.insert(metadata.xmp.begin(), strData);
        } else if (segment.nMarker == kApp1 && StartsWith(strData, kXmpExtensionName)) {
            metadata.xmp.push_back(strData);
        } else if (segment.nMarker == kApp13 && StartsWith(strData, kPhotoshopName) && metadata.strIptc.empty()) {
            metadata.strIptc = IptcSegment(strData);
        } else if (segment.nMarker == kComment) {
            metadata.comments.push_back(strData);
        } else if (segment.nMarker == kApp2 && StartsWith(strData, kIccName)) {
            // After the name come one byte for the chunk's number and one for the count. A segment
            // too short for both spoils the whole profile, as the chunks are then not joined at
            // all.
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
    else
        metadata.bXmpUnreadable = !XmpNeedsEdit(metadata.xmp[0].substr(kXmpName.size()), {}).has_value();
    if (!chunks.empty() && !metadata.bIccUnreadable) {
        if (!JoinIccChunks(std::move(chunks), &metadata.strIcc)) {
            metadata.bIccUnreadable = true;
            // JoinIccChunks may have appended some chunks before it failed, so the partial profile
            // is cleared.
            metadata.strIcc.clear();
        } else if (!DescribesRgb(metadata.strIcc)) {
            // A sound profile for another colour space is dropped without being marked unreadable.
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
        edit.bSwapResolution = metadata.bSidesSwapped;
        const std::string strTiff = EditExif(metadata.strExif, edit);
        // An empty result means there is no EXIF to write, and the XMP still goes out.
        if (!strTiff.empty())
            segments.push_back({kApp1, std::string(kExifName) + strTiff});
    }
    for (std::string& strPacket : XmpToWrite(metadata.xmp, metadata.bTurned, bDropGps))
        segments.push_back({kApp1, std::move(strPacket)});
    return segments;
}

// Call this once for each turn: a second call with bSwapsSides would swap the densities back.
// After a quarter turn 300 by 72 becomes 72 by 300.
void NoteTurnedUpright(PhotoMetadata* pMetadata, bool bSwapsSides)
{
    pMetadata->bTurned = true;
    pMetadata->bSidesSwapped = bSwapsSides;
    if (bSwapsSides)
        std::swap(pMetadata->nXDensity, pMetadata->nYDensity);
}

std::vector<JpegSegment> IptcAndCommentSegments(const PhotoMetadata& metadata)
{
    std::vector<JpegSegment> segments;
    // The string already begins with the Photoshop name, put there by IptcSegment, so nothing is
    // added here.
    if (!metadata.strIptc.empty())
        segments.push_back({kApp13, metadata.strIptc});
    for (const std::string& strComment : metadata.comments)
        segments.push_back({kComment, strComment});
    return segments;
}
