#include "engine/exif_block.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr uint16_t kTagOrientation = 0x0112;
constexpr uint16_t kTagXResolution = 0x011A;
constexpr uint16_t kTagYResolution = 0x011B;
constexpr uint16_t kTagSubIfds = 0x014A;
constexpr uint16_t kTagThumbnailOffset = 0x0201;
constexpr uint16_t kTagThumbnailLength = 0x0202;
constexpr uint16_t kTagExifIfd = 0x8769;
constexpr uint16_t kTagGpsIfd = 0x8825;
constexpr uint16_t kTagPixelXDimension = 0xA002;
constexpr uint16_t kTagPixelYDimension = 0xA003;
constexpr uint16_t kTagInteropIfd = 0xA005;
constexpr uint16_t kTagMakerNote = 0x927C;

constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;
constexpr uint16_t kTypeRational = 5;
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
    // Pointers to sub-IFDs that are not whole inside the block or overlap another: an edit
    // takes them out, and with them only what they pointed to.
    bool bBadExif = false, bBadGps = false, bBadInterop = false;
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
    layout.bBadExif = !ReadSubIfd(tiff, layout.ifd0, kTagExifIfd, &layout.exif);
    layout.bBadGps = !ReadSubIfd(tiff, layout.ifd0, kTagGpsIfd, &layout.gps);
    layout.bBadInterop = !ReadSubIfd(tiff, layout.exif, kTagInteropIfd, &layout.interop);
    // The walked IFDs never share bytes: an edit of one must not change another. A sub-IFD
    // that overlaps one walked before it is left out.
    struct SubIfd {
        Ifd* pIfd;
        bool* pBad;
    };
    const SubIfd subIfds[] = {{&layout.exif, &layout.bBadExif}, {&layout.gps, &layout.bBadGps},
                              {&layout.interop, &layout.bBadInterop}};
    std::vector<const Ifd*> walked{&layout.ifd0};
    for (const SubIfd& sub : subIfds) {
        if (!sub.pIfd->bPresent)
            continue;
        for (const Ifd* pOther : walked)
            if (pOther->bPresent && pOther->Span().Overlaps(sub.pIfd->Span()))
                *sub.pBad = true;
        if (*sub.pBad)
            *sub.pIfd = Ifd();
        else
            walked.push_back(sub.pIfd);
    }
    // The interoperability IFD hangs from the Exif IFD: without it, it goes too.
    if (!layout.exif.bPresent)
        layout.interop = Ifd();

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

// Sets every one-value SHORT or LONG entry with the tag; a value that does not fit its type
// stays as it was.
void SetNumber(const TiffBytes& tiff, TiffWriter* pWriter, const Ifd& ifd, uint16_t nTag, uint32_t nValue)
{
    for (int i = 0; ifd.bPresent && i < ifd.nCount; ++i) {
        const Entry entry = ReadEntry(tiff, ifd, i);
        if (entry.nTag != nTag || entry.nCount != 1)
            continue;
        if (entry.nType == kTypeShort && nValue <= 0xFFFF)
            pWriter->Write16(entry.nAt + 8, static_cast<uint16_t>(nValue));
        else if (entry.nType == kTypeLong)
            pWriter->Write32(entry.nAt + 8, nValue);
    }
}

// The IFDs that every entry with the tag points to, as far as they are whole in the block.
std::vector<Ifd> PointedIfds(const TiffBytes& tiff, const Ifd& parent, uint16_t nTag)
{
    std::vector<Ifd> ifds;
    for (int i = 0; parent.bPresent && i < parent.nCount; ++i) {
        const Entry entry = ReadEntry(tiff, parent, i);
        if (entry.nTag != nTag || (entry.nType != kTypeLong && entry.nType != kTypeIfd))
            continue;
        const Range values = ValueRange(tiff, entry);
        for (uint32_t k = 0; k < entry.nCount && k < 64; ++k) {
            // One offset sits in the entry; more sit in its values, as far as they reach.
            const uint64_t nAt = entry.nCount == 1 ? entry.nAt + 8 : values.nBegin + 4 * uint64_t(k);
            if (entry.nCount > 1 && nAt + 4 > values.nEnd)
                break;
            uint32_t nOffset = 0;
            Ifd ifd;
            if (tiff.Read32(nAt, &nOffset) && ReadIfd(tiff, nOffset, &ifd))
                ifds.push_back(ifd);
        }
    }
    return ifds;
}

// Two one-value RATIONAL entries trade their values: their offsets change places.
void SwapRationals(const TiffBytes& tiff, TiffWriter* pWriter, const Ifd& ifd, uint16_t nFirst, uint16_t nSecond)
{
    Entry first, second;
    uint32_t nFirstAt = 0, nSecondAt = 0;
    if (!FindEntry(tiff, ifd, nFirst, &first) || !FindEntry(tiff, ifd, nSecond, &second) ||
        first.nType != kTypeRational || second.nType != kTypeRational || first.nCount != 1 || second.nCount != 1 ||
        !tiff.Read32(first.nAt + 8, &nFirstAt) || !tiff.Read32(second.nAt + 8, &nSecondAt))
        return;
    pWriter->Write32(first.nAt + 8, nSecondAt);
    pWriter->Write32(second.nAt + 8, nFirstAt);
}

// Whether each byte lies in at least one of the ranges: linear in the block and the ranges.
std::vector<bool> Covered(const std::vector<Range>& ranges, uint64_t nSize)
{
    std::vector<int> delta(nSize + 1, 0);
    for (const Range& range : ranges) {
        if (range.nEnd <= range.nBegin)
            continue;
        ++delta[std::min(range.nBegin, nSize)];
        --delta[std::min(range.nEnd, nSize)];
    }
    std::vector<bool> covered(nSize, false);
    int nDepth = 0;
    for (uint64_t i = 0; i < nSize; ++i) {
        nDepth += delta[i];
        covered[i] = nDepth > 0;
    }
    return covered;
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

// A preview of the unedited picture that a maker note points to: where its length entries
// are (to be set to 0, so that nothing dangles) and the bytes it takes in the block.
struct MakerPreview {
    std::vector<uint64_t> lengthEntries;  // absolute offsets of one-value LONG entries
    bool bBigEndian = false;
    std::vector<Range> bytes;
};

// In a maker note's own IFDs: the start and length entries of a preview, offsets relative
// to nBase within the block.
void NotePreview(const TiffBytes& inner, const Ifd& ifd, uint16_t nStartTag, uint16_t nLengthTag, uint64_t nAt,
                 uint64_t nBase, uint64_t nBlockSize, MakerPreview* pPreview)
{
    Entry start, length;
    uint32_t nStart = 0, nLength = 0;
    if (!FindEntry(inner, ifd, nStartTag, &start) || !FindEntry(inner, ifd, nLengthTag, &length) ||
        length.nType != kTypeLong || length.nCount != 1 || !inner.Read32(start.nAt + 8, &nStart) ||
        !inner.Read32(length.nAt + 8, &nLength))
        return;
    pPreview->lengthEntries.push_back(nAt + length.nAt + 8);
    const uint64_t nBegin = nBase + nStart;
    if (nBegin < nBlockSize)
        pPreview->bytes.push_back({nBegin, std::min<uint64_t>(nBegin + nLength, nBlockSize)});
}

// Nikon's maker note (a TIFF of its own, its preview IFD under tag 0x0011) and Olympus's
// (an IFD after its name, the camera settings under 0x2010; or, older, the preview in the
// first IFD, relative to the block).
MakerPreview FindMakerPreview(std::string_view data, const TiffBytes& tiff, const Ifd& exif)
{
    MakerPreview preview;
    Entry note;
    if (!FindEntry(tiff, exif, kTagMakerNote, &note))
        return preview;
    Range value = ValueRange(tiff, note);
    if (value.nEnd <= value.nBegin)
        return preview;
    const std::string_view bytes = data.substr(value.nBegin, value.nEnd - value.nBegin);
    auto innerTiff = [&](uint64_t nAt, bool bBig) {
        TiffBytes inner(bytes.substr(nAt));
        inner.SetBigEndian(bBig);
        return inner;
    };
    if (bytes.size() > 18 && bytes.substr(0, 7) == std::string_view("Nikon\0\x02", 7)) {
        const bool bBig = bytes.substr(10, 2) == "MM";
        const TiffBytes inner = innerTiff(10, bBig);
        uint32_t nIfd0 = 0;
        Ifd ifd0;
        if (!inner.Read32(4, &nIfd0) || !ReadIfd(inner, nIfd0, &ifd0))
            return preview;
        preview.bBigEndian = bBig;
        for (const Ifd& ifd : PointedIfds(inner, ifd0, 0x0011))
            NotePreview(inner, ifd, 0x0201, 0x0202, value.nBegin + 10, value.nBegin + 10, tiff.Size(), &preview);
    } else if (bytes.size() > 14 && bytes.substr(0, 8) == std::string_view("OLYMPUS\0", 8)) {
        const bool bBig = bytes.substr(8, 2) == "MM";
        // Offsets in this kind count from the maker note's start; its IFD follows the name.
        const TiffBytes inner = innerTiff(0, bBig);
        Ifd ifd0;
        if (!ReadIfd(inner, 12, &ifd0))
            return preview;
        preview.bBigEndian = bBig;
        for (const Ifd& ifd : PointedIfds(inner, ifd0, 0x2010))
            NotePreview(inner, ifd, 0x0101, 0x0102, value.nBegin, value.nBegin, tiff.Size(), &preview);
    } else if (bytes.size() > 10 && bytes.substr(0, 6) == std::string_view("OLYMP\0", 6)) {
        const TiffBytes inner = innerTiff(0, tiff.BigEndian());
        Ifd ifd0;
        if (!ReadIfd(inner, 8, &ifd0))
            return preview;
        preview.bBigEndian = tiff.BigEndian();
        NotePreview(inner, ifd0, 0x0088, 0x0089, value.nBegin, 0, tiff.Size(), &preview);
    }
    return preview;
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
    // Pictures beside the thumbnail (SubIFDs) are not the saved one: they go.
    for (const Ifd& ifd : PointedIfds(tiff, layout.ifd0, kTagSubIfds))
        MarkIfd(tiff, ifd, &dropped);
    // Every GPS pointer's block, not only the first one's; and a maker note's preview of the
    // unedited picture, which no save may carry.
    const MakerPreview makerPreview = FindMakerPreview(data, tiff, layout.exif);
    std::vector<Range> position = makerPreview.bytes;
    for (const Ifd& ifd : PointedIfds(tiff, layout.ifd0, kTagGpsIfd))
        MarkIfd(tiff, ifd, edit.bDropGps ? &position : &kept);

    // Dropped bytes are cleared unless something kept shares them; a position is cleared
    // whatever shares it. The block then ends after the last kept byte.
    const std::vector<bool> keep = Covered(kept, out.size());
    const std::vector<bool> drop = Covered(dropped, out.size());
    const std::vector<bool> clear = Covered(position, out.size());
    // The walked IFDs themselves are never cleared, whatever a stray pointer claims.
    auto span = [](const Ifd& ifd) { return ifd.bPresent ? ifd.Span() : Range(); };
    const std::vector<bool> structure =
        Covered({{0, 8}, span(layout.ifd0), span(layout.exif), span(layout.interop)}, out.size());
    uint64_t nLength = 0;
    for (const Range& range : kept)
        nLength = std::max(nLength, std::min<uint64_t>(range.nEnd, out.size()));
    for (uint64_t i = 0; i < out.size(); ++i)
        if ((clear[i] && !structure[i]) || (drop[i] && !keep[i]))
            out[i] = '\0';

    if (edit.nOrientation != 0)
        SetNumber(tiff, &writer, layout.ifd0, kTagOrientation, static_cast<uint32_t>(edit.nOrientation));
    if (edit.nWidth > 0)
        SetNumber(tiff, &writer, layout.exif, kTagPixelXDimension, static_cast<uint32_t>(edit.nWidth));
    if (edit.nHeight > 0)
        SetNumber(tiff, &writer, layout.exif, kTagPixelYDimension, static_cast<uint32_t>(edit.nHeight));
    if (edit.bSwapResolution)
        SwapRationals(tiff, &writer, layout.ifd0, kTagXResolution, kTagYResolution);
    writer.Write32(layout.ifd0.NextPointer(), 0);  // no thumbnail IFD any more
    TiffWriter noteWriter(&out, makerPreview.bBigEndian);
    for (uint64_t nAt : makerPreview.lengthEntries)
        if (nAt + 4 <= out.size())
            noteWriter.Write32(nAt, 0);
    // Entries move up as others go: each removal reads the IFD as it now is.
    auto remove = [&](const Ifd& ifd, uint16_t nTag) {
        TiffBytes now(out);
        now.SetBigEndian(tiff.BigEndian());
        uint16_t nCount = 0;
        now.Read16(ifd.nOffset, &nCount);
        RemoveEntries(now, &writer, &out, {ifd.nOffset, nCount, true}, nTag);
    };
    if (edit.bDropGps || layout.bBadGps)
        remove(layout.ifd0, kTagGpsIfd);
    if (layout.bBadExif)
        remove(layout.ifd0, kTagExifIfd);
    if (layout.bBadInterop && layout.exif.bPresent)
        remove(layout.exif, kTagInteropIfd);
    remove(layout.ifd0, kTagSubIfds);

    out.resize(nLength);
    return out;
}
