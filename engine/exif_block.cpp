#include "engine/exif_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagThumbnailOffset = 0x0201;
constexpr uint16_t kTagThumbnailLength = 0x0202;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagGpsIfd = 0x8825;
constexpr uint16_t kTagPixelXDimension = 0xA002;
constexpr uint16_t kTagPixelYDimension = 0xA003;
constexpr uint16_t kTagInteropIfd = 0xA005;

constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeIfd = 13;

constexpr uint64_t kEntryBytes = 12;

// Bytes per value of each TIFF field type; 0 for types this walk does not know.
uint64_t TypeSize(uint16_t nType)
{
    static constexpr uint8_t kSizes[14] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
    return nType < 14 ? kSizes[nType] : 0;
}

struct Range {
    uint64_t nBegin = 0;
    uint64_t nEnd = 0;
    bool Overlaps(const Range& other) const { return nBegin < other.nEnd && other.nBegin < nEnd; }
};

// Reads in the block's byte order; every read checks the block's end.
class TiffBytes {
public:
    explicit TiffBytes(std::string_view data) : m_data(data) {}

    uint64_t Size() const { return m_data.size(); }
    void SetBigEndian(bool bBig) { m_bBig = bBig; }
    bool BigEndian() const { return m_bBig; }

    bool Read16(uint64_t nOffset, uint16_t* pValue) const
    {
        if (nOffset > Size() || Size() - nOffset < 2)
            return false;
        const auto* p = reinterpret_cast<const uint8_t*>(m_data.data()) + nOffset;
        *pValue = m_bBig ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
        return true;
    }

    bool Read32(uint64_t nOffset, uint32_t* pValue) const
    {
        uint16_t nFirst, nSecond;
        if (!Read16(nOffset, &nFirst) || !Read16(nOffset + 2, &nSecond))
            return false;
        *pValue = m_bBig ? (uint32_t(nFirst) << 16 | nSecond) : (uint32_t(nSecond) << 16 | nFirst);
        return true;
    }

private:
    std::string_view m_data;
    bool m_bBig = false;
};

struct Ifd {
    uint64_t nOffset = 0;
    uint16_t nCount = 0;
    bool bPresent = false;

    uint64_t Entry(int i) const { return nOffset + 2 + kEntryBytes * static_cast<uint64_t>(i); }
    uint64_t NextPointer() const { return Entry(nCount); }
    Range Span() const { return {nOffset, NextPointer() + 4}; }
};

struct Entry {
    uint16_t nTag = 0;
    uint16_t nType = 0;
    uint32_t nCount = 0;
    uint64_t nAt = 0;  // where the entry starts
};

Entry ReadEntry(const TiffBytes& tiff, const Ifd& ifd, int i)
{
    Entry entry;
    entry.nAt = ifd.Entry(i);
    // The whole IFD was checked to lie inside the block.
    tiff.Read16(entry.nAt, &entry.nTag);
    tiff.Read16(entry.nAt + 2, &entry.nType);
    tiff.Read32(entry.nAt + 4, &entry.nCount);
    return entry;
}

// The bytes an entry's values take outside the entry itself, clamped to the block; empty
// when the values sit inside the entry.
Range ValueRange(const TiffBytes& tiff, const Entry& entry)
{
    const uint64_t nBytes = TypeSize(entry.nType) * entry.nCount;
    uint32_t nOffset = 0;
    if (nBytes <= 4 || !tiff.Read32(entry.nAt + 8, &nOffset) || nOffset >= tiff.Size())
        return {};
    return {nOffset, std::min<uint64_t>(nOffset + nBytes, tiff.Size())};
}

bool FindEntry(const TiffBytes& tiff, const Ifd& ifd, uint16_t nTag, Entry* pEntry)
{
    for (int i = 0; ifd.bPresent && i < ifd.nCount; ++i) {
        *pEntry = ReadEntry(tiff, ifd, i);
        if (pEntry->nTag == nTag)
            return true;
    }
    return false;
}

bool ReadIfd(const TiffBytes& tiff, uint64_t nOffset, Ifd* pIfd)
{
    uint16_t nCount = 0;
    if (nOffset < 8 || !tiff.Read16(nOffset, &nCount))
        return false;
    Ifd ifd{nOffset, nCount, true};
    if (ifd.Span().nEnd > tiff.Size())
        return false;
    *pIfd = ifd;
    return true;
}

// A sub-IFD pointer: absent is fine, anything but one offset to a whole IFD is not.
bool ReadSubIfd(const TiffBytes& tiff, const Ifd& parent, uint16_t nTag, Ifd* pIfd)
{
    Entry entry;
    if (!FindEntry(tiff, parent, nTag, &entry))
        return true;
    uint32_t nOffset = 0;
    if ((entry.nType != kTypeLong && entry.nType != kTypeIfd) || entry.nCount != 1)
        return false;
    tiff.Read32(entry.nAt + 8, &nOffset);
    return ReadIfd(tiff, nOffset, pIfd);
}

struct Layout {
    Ifd ifd0, exif, gps, interop;
    Ifd ifd1;  // the thumbnail's; a broken one is only left out
    Range thumbnail;
};

bool Walk(TiffBytes* pTiff, Layout* pLayout)
{
    TiffBytes& tiff = *pTiff;
    if (tiff.Size() < 8)
        return false;
    uint16_t nOrder = 0, nMagic = 0;
    tiff.Read16(0, &nOrder);
    if (nOrder != 0x4949 && nOrder != 0x4D4D)  // "II" little-endian, "MM" big-endian
        return false;
    tiff.SetBigEndian(nOrder == 0x4D4D);
    uint32_t nIfd0 = 0;
    tiff.Read16(2, &nMagic);
    tiff.Read32(4, &nIfd0);
    Layout& layout = *pLayout;
    if (nMagic != 42 || !ReadIfd(tiff, nIfd0, &layout.ifd0))
        return false;
    if (!ReadSubIfd(tiff, layout.ifd0, kTagExifIfd, &layout.exif) ||
        !ReadSubIfd(tiff, layout.ifd0, kTagGpsIfd, &layout.gps) ||
        !ReadSubIfd(tiff, layout.exif, kTagInteropIfd, &layout.interop))
        return false;
    // The walked IFDs never share bytes: an edit of one must not change another.
    const Ifd* ifds[] = {&layout.ifd0, &layout.exif, &layout.gps, &layout.interop};
    for (size_t i = 0; i < std::size(ifds); ++i)
        for (size_t j = i + 1; j < std::size(ifds); ++j)
            if (ifds[i]->bPresent && ifds[j]->bPresent && ifds[i]->Span().Overlaps(ifds[j]->Span()))
                return false;

    uint32_t nIfd1 = 0;
    tiff.Read32(layout.ifd0.NextPointer(), &nIfd1);
    if (nIfd1 != 0 && ReadIfd(tiff, nIfd1, &layout.ifd1)) {
        Entry offset, length;
        uint32_t nStart = 0, nLength = 0;
        if (FindEntry(tiff, layout.ifd1, kTagThumbnailOffset, &offset) &&
            FindEntry(tiff, layout.ifd1, kTagThumbnailLength, &length) && tiff.Read32(offset.nAt + 8, &nStart) &&
            tiff.Read32(length.nAt + 8, &nLength) && offset.nType == kTypeLong && length.nType == kTypeLong &&
            nStart < tiff.Size())
            layout.thumbnail = {nStart, std::min<uint64_t>(uint64_t(nStart) + nLength, tiff.Size())};
    }
    return true;
}

int OrientationOf(const TiffBytes& tiff, const Ifd& ifd0)
{
    Entry entry;
    uint16_t nValue = 0;
    if (!FindEntry(tiff, ifd0, kTagOrientation, &entry) || entry.nType != kTypeShort || entry.nCount != 1 ||
        !tiff.Read16(entry.nAt + 8, &nValue))
        return 1;
    return nValue >= 1 && nValue <= 8 ? nValue : 1;
}

// Writes in the block's byte order into a copy already checked to hold the bytes.
class TiffWriter {
public:
    TiffWriter(std::string* pData, bool bBig) : m_pData(pData), m_bBig(bBig) {}

    void Write16(uint64_t nOffset, uint16_t nValue)
    {
        char* p = m_pData->data() + nOffset;
        p[m_bBig ? 0 : 1] = static_cast<char>(nValue >> 8);
        p[m_bBig ? 1 : 0] = static_cast<char>(nValue & 0xFF);
    }

    void Write32(uint64_t nOffset, uint32_t nValue)
    {
        Write16(nOffset + (m_bBig ? 0 : 2), static_cast<uint16_t>(nValue >> 16));
        Write16(nOffset + (m_bBig ? 2 : 0), static_cast<uint16_t>(nValue & 0xFFFF));
    }

private:
    std::string* m_pData;
    bool m_bBig;
};

// Sets a one-value SHORT or LONG entry; a value that does not fit its type stays as it was.
void SetNumber(const TiffBytes& tiff, TiffWriter* pWriter, const Ifd& ifd, uint16_t nTag, uint32_t nValue)
{
    Entry entry;
    if (!FindEntry(tiff, ifd, nTag, &entry) || entry.nCount != 1)
        return;
    if (entry.nType == kTypeShort && nValue <= 0xFFFF)
        pWriter->Write16(entry.nAt + 8, static_cast<uint16_t>(nValue));
    else if (entry.nType == kTypeLong)
        pWriter->Write32(entry.nAt + 8, nValue);
}

// Marks an IFD and the values it points to.
void MarkIfd(const TiffBytes& tiff, const Ifd& ifd, std::vector<Range>* pRanges)
{
    if (!ifd.bPresent)
        return;
    pRanges->push_back(ifd.Span());
    for (int i = 0; i < ifd.nCount; ++i) {
        const Range values = ValueRange(tiff, ReadEntry(tiff, ifd, i));
        if (values.nEnd > values.nBegin)
            pRanges->push_back(values);
    }
}

// Takes every entry with the tag out of the IFD: the others move up, the next-IFD pointer
// follows them and the freed bytes at the end are cleared, so no other offset changes.
void RemoveEntries(const TiffBytes& tiff, TiffWriter* pWriter, std::string* pData, const Ifd& ifd, uint16_t nTag)
{
    char* p = pData->data();
    uint64_t nWrite = ifd.Entry(0);
    int nKept = 0;
    for (int i = 0; i < ifd.nCount; ++i) {
        // Tags are never edited, and nothing has been written at or after entry i yet.
        if (ReadEntry(tiff, ifd, i).nTag == nTag)
            continue;
        std::memmove(p + nWrite, p + ifd.Entry(i), kEntryBytes);
        nWrite += kEntryBytes;
        ++nKept;
    }
    std::memmove(p + nWrite, p + ifd.NextPointer(), 4);
    std::memset(p + nWrite + 4, 0, ifd.Span().nEnd - (nWrite + 4));
    pWriter->Write16(ifd.nOffset, static_cast<uint16_t>(nKept));
}

}  // namespace

ExifFacts ReadExif(std::string_view data)
{
    TiffBytes tiff(data);
    Layout layout;
    ExifFacts facts;
    if (!Walk(&tiff, &layout))
        return facts;
    facts.bReadable = true;
    facts.nOrientation = OrientationOf(tiff, layout.ifd0);
    return facts;
}

std::string EditExif(std::string_view data, const ExifEdit& edit)
{
    TiffBytes tiff(data);
    Layout layout;
    if (!Walk(&tiff, &layout))
        return {};
    std::string out(data);
    TiffWriter writer(&out, tiff.BigEndian());

    std::vector<Range> kept{{0, 8}};
    MarkIfd(tiff, layout.ifd0, &kept);
    MarkIfd(tiff, layout.exif, &kept);
    MarkIfd(tiff, layout.interop, &kept);
    std::vector<Range> dropped;
    MarkIfd(tiff, layout.ifd1, &dropped);
    dropped.push_back(layout.thumbnail);
    if (edit.bDropGps)
        MarkIfd(tiff, layout.gps, &dropped);
    else
        MarkIfd(tiff, layout.gps, &kept);

    // Dropped bytes are cleared (a GPS position must not linger) unless something kept
    // shares them; the block then ends after the last kept byte.
    std::vector<bool> keep(out.size(), false);
    uint64_t nLength = 0;
    for (const Range& range : kept) {
        std::fill(keep.begin() + range.nBegin, keep.begin() + range.nEnd, true);
        nLength = std::max(nLength, range.nEnd);
    }
    for (const Range& range : dropped)
        for (uint64_t i = range.nBegin; i < range.nEnd; ++i)
            if (!keep[i])
                out[i] = '\0';

    if (edit.nOrientation != 0)
        SetNumber(tiff, &writer, layout.ifd0, kTagOrientation, static_cast<uint32_t>(edit.nOrientation));
    if (edit.nWidth > 0)
        SetNumber(tiff, &writer, layout.exif, kTagPixelXDimension, static_cast<uint32_t>(edit.nWidth));
    if (edit.nHeight > 0)
        SetNumber(tiff, &writer, layout.exif, kTagPixelYDimension, static_cast<uint32_t>(edit.nHeight));
    writer.Write32(layout.ifd0.NextPointer(), 0);  // no thumbnail IFD any more
    if (edit.bDropGps && layout.gps.bPresent)
        RemoveEntries(tiff, &writer, &out, layout.ifd0, kTagGpsIfd);

    out.resize(nLength);
    return out;
}
