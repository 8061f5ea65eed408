/*
 * Reads the box structure of a HEIF file, without decoding, to learn which grid and overlay
 * canvases a decode of the primary item would make and whether its items loop or nest.
 * ReadHeifLayout finds the meta box, turns its children into maps keyed by item id, lets Reached
 * walk the references from the primary item, and has ItemPrefix and CanvasOf fetch the size each
 * canvas states. The maps are multimaps, so duplicate entries for an id are all examined. Boxes
 * point into the caller's bytes and own nothing.
 */
#include "engine/heif_items.h"

#include <algorithm>
#include <map>

namespace {

// The array has five elements for the closing zero, which is not used. The cast to uint8_t keeps a
// char above 127 from being sign-extended over the other bytes. "meta" gives 0x6D657461.
constexpr uint32_t FourCc(const char (&sz)[5])
{
    return uint32_t(uint8_t(sz[0])) << 24 | uint32_t(uint8_t(sz[1])) << 16 | uint32_t(uint8_t(sz[2])) << 8 |
           uint8_t(sz[3]);
}

// Big-endian fields; reading past the end yields 0 and leaves the reader failed.
class FieldReader {
public:
    FieldReader(const uint8_t* pData, size_t nSize) : m_pData(pData), m_nSize(nSize) {}

    // m_nAt never passes m_nSize, so the subtraction cannot wrap. After a failure the reader
    // stands at the end and further non-empty reads fail too, so callers may read several fields
    // and test Failed once. Read(0) gives 0 without failing, which absent fields rely on. More
    // than eight bytes may be read to step over them; only the last eight remain in the value.
    uint64_t Read(size_t nBytes)
    {
        if (nBytes > m_nSize - m_nAt) {
            m_nAt = m_nSize;
            m_bFailed = true;
            return 0;
        }
        uint64_t nValue = 0;
        for (size_t i = 0; i < nBytes; ++i)
            nValue = nValue << 8 | m_pData[m_nAt++];
        return nValue;
    }
    bool Failed() const { return m_bFailed; }
    bool AtEnd() const { return m_nAt == m_nSize; }
    size_t At() const { return m_nAt; }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
    bool m_bFailed = false;
};

// A view into the file: pBody starts after a header of nHeader bytes, and nHeader + nBody is the
// whole box.
struct Box {
    uint32_t nType = 0;
    const uint8_t* pBody = nullptr;
    size_t nBody = 0;
    size_t nHeader = 0;
};

// The boxes laid end to end in a range, up to the first that does not fit in it.
std::vector<Box> Boxes(const uint8_t* pData, size_t nSize)
{
    std::vector<Box> boxes;
    size_t nAt = 0;
    while (nSize - nAt >= 8) {
        FieldReader header(pData + nAt, nSize - nAt);
        // A size of 1 says that a 64-bit size follows the type, and 0 that the box runs to the end
        // of the range.
        uint64_t nBoxSize = header.Read(4);
        const uint32_t nType = static_cast<uint32_t>(header.Read(4));
        if (nBoxSize == 1)
            nBoxSize = header.Read(8);
        else if (nBoxSize == 0)
            nBoxSize = nSize - nAt;
        if (nType == FourCc("uuid"))
            header.Read(16);
        // The header takes 8 bytes, 16 with the long size, and 16 more for uuid. A stated size
        // below that would make the body length wrap; the test also makes each round advance by at
        // least 8 bytes.
        if (header.Failed() || nBoxSize < header.At() || nBoxSize > nSize - nAt)
            break;
        boxes.push_back({nType, pData + nAt + header.At(), static_cast<size_t>(nBoxSize) - header.At(), header.At()});
        nAt += static_cast<size_t>(nBoxSize);
    }
    return boxes;
}

// The result points into the vector, which must outlive it unchanged. Of several boxes of a type
// the first is given.
const Box* FirstOf(const std::vector<Box>& boxes, uint32_t nType)
{
    const auto it = std::find_if(boxes.begin(), boxes.end(), [&](const Box& box) { return box.nType == nType; });
    return it == boxes.end() ? nullptr : &*it;
}

struct Extent {
    uint64_t nOffset = 0;
    uint64_t nLength = 0;
};
// Method 0 counts offsets from the start of the file and method 1 from the idat body; nBase is
// added to the offset of each extent.
struct Location {
    unsigned nMethod = 0;
    uint64_t nBase = 0;
    std::vector<Extent> extents;
};

// Item types from the infe boxes that carry one (version 2 and 3).
std::multimap<uint32_t, uint32_t> ItemTypes(const Box& iinf)
{
    std::multimap<uint32_t, uint32_t> types;
    FieldReader fields(iinf.pBody, iinf.nBody);
    const unsigned nVersion = static_cast<unsigned>(fields.Read(4) >> 24);
    // The stated number of entries is passed over, as Boxes finds them by their own sizes.
    fields.Read(nVersion > 0 ? 4 : 2);
    if (fields.Failed())
        return types;
    for (const Box& infe : Boxes(iinf.pBody + fields.At(), iinf.nBody - fields.At())) {
        if (infe.nType != FourCc("infe"))
            continue;
        FieldReader entry(infe.pBody, infe.nBody);
        const unsigned nEntryVersion = static_cast<unsigned>(entry.Read(4) >> 24);
        if (nEntryVersion < 2)
            continue;
        const uint32_t nItem = static_cast<uint32_t>(entry.Read(nEntryVersion == 2 ? 2 : 4));
        entry.Read(2);
        const uint32_t nType = static_cast<uint32_t>(entry.Read(4));
        if (!entry.Failed())
            types.emplace(nItem, nType);
    }
    return types;
}

// An entry cut short by the end of the box is dropped along with the extents read for it; those
// before it stay.
std::multimap<uint32_t, Location> Locations(const Box& iloc)
{
    std::multimap<uint32_t, Location> locations;
    FieldReader fields(iloc.pBody, iloc.nBody);
    const unsigned nVersion = static_cast<unsigned>(fields.Read(4) >> 24);
    const unsigned nSizes = static_cast<unsigned>(fields.Read(2));
    // Each width is four bits: 0x4480 means offsets and lengths of 4 bytes and a base of 8. The
    // lowest four bits count only from version 2 on.
    const size_t nOffsetSize = nSizes >> 12 & 0xF, nLengthSize = nSizes >> 8 & 0xF;
    const size_t nBaseSize = nSizes >> 4 & 0xF, nIndexSize = nVersion > 1 ? nSizes & 0xF : 0;
    // Other widths are read as none, as libheif reads them.
    auto width = [](size_t n) { return n == 4 || n == 8 ? n : size_t(0); };
    const uint64_t nCount = fields.Read(nVersion < 2 ? 2 : 4);
    // Every entry reads at least six bytes, so a count far beyond the data soon fails and ends the
    // loop.
    for (uint64_t i = 0; i < nCount && !fields.Failed(); ++i) {
        const uint32_t nItem = static_cast<uint32_t>(fields.Read(nVersion < 2 ? 2 : 4));
        Location location;
        // Version 0 has no such field, and its items keep method 0.
        if (nVersion >= 1)
            location.nMethod = static_cast<unsigned>(fields.Read(2) & 0xF);
        fields.Read(2);
        location.nBase = fields.Read(width(nBaseSize));
        const uint64_t nExtents = fields.Read(2);
        for (uint64_t e = 0; e < nExtents && !fields.Failed(); ++e) {
            fields.Read(width(nIndexSize));
            Extent extent;
            extent.nOffset = fields.Read(width(nOffsetSize));
            extent.nLength = fields.Read(width(nLengthSize));
            location.extents.push_back(extent);
        }
        if (!fields.Failed())
            locations.emplace(nItem, std::move(location));
    }
    return locations;
}

// Reference edges of one kind, read as libheif reads them: each entry's fields follow its
// header whatever size the header states.
std::multimap<uint32_t, uint32_t> References(const Box& iref, uint32_t nKind)
{
    std::multimap<uint32_t, uint32_t> edges;
    FieldReader fields(iref.pBody, iref.nBody);
    const size_t nIdSize = (fields.Read(4) >> 24) == 0 ? 2 : 4;
    while (!fields.AtEnd() && !fields.Failed()) {
        const uint64_t nBoxSize = fields.Read(4);
        const uint32_t nType = static_cast<uint32_t>(fields.Read(4));
        // The size serves only to tell whether a 64-bit one follows, which is stepped over.
        if (nBoxSize == 1)
            fields.Read(8);
        if (nType == FourCc("uuid"))
            fields.Read(16);
        const uint32_t nFrom = static_cast<uint32_t>(fields.Read(nIdSize));
        const uint64_t nCount = fields.Read(2);
        for (uint64_t i = 0; i < nCount && !fields.Failed(); ++i) {
            const uint32_t nTo = static_cast<uint32_t>(fields.Read(nIdSize));
            if (!fields.Failed() && nType == nKind)
                edges.emplace(nFrom, nTo);
            // Leaving here keeps a count that is too high from becoming a failed read: 5 stated
            // with data for 3 still gives three edges.
            if (fields.AtEnd())
                break;
        }
    }
    return edges;
}

// The first bytes of an item's data, taken from its extents as libheif takes them: a bad
// extent in the file stops the read, a bad one in idat adds nothing.
bool ItemPrefix(const uint8_t* pData, size_t nSize, const Box* pIdat, const Location& location, size_t nWanted,
                std::vector<uint8_t>* pPrefix)
{
    // With each term at most 2^62, offset, base and length add up to no more than 3 * 2^62, which
    // fits 64 bits, so the range tests cannot wrap.
    constexpr uint64_t kFar = uint64_t(1) << 62;
    for (const Extent& extent : location.extents) {
        if (pPrefix->size() >= nWanted)
            break;
        if (extent.nOffset > kFar || location.nBase > kFar || extent.nLength > kFar)
            return false;
        const uint64_t nStart = extent.nOffset + location.nBase;
        const uint8_t* pFrom = nullptr;
        if (location.nMethod == 0) {
            if (nStart + extent.nLength > nSize)
                return false;
            pFrom = pData + nStart;
        } else if (location.nMethod == 1) {
            if (!pIdat)
                return false;
            const uint64_t nBodyAt = static_cast<uint64_t>(pIdat->pBody - pData);
            // The header is part of this limit although nStart counts from the body: with a header
            // of 8 and a body of 40, an extent may end 48 bytes after the body's start. The second
            // test keeps it within the file.
            const uint64_t nBoxSize = pIdat->nBody + pIdat->nHeader;
            if (nStart + extent.nLength > nBoxSize || nBodyAt + nStart + extent.nLength > nSize)
                continue;
            pFrom = pIdat->pBody + nStart;
        } else {
            return false;
        }
        // With 18 bytes wanted and 10 present, an extent of 30 adds 8. Extents that run out early
        // still give true, and CanvasOf then fails on the short prefix.
        const size_t nTake = static_cast<size_t>(std::min<uint64_t>(extent.nLength, nWanted - pPrefix->size()));
        pPrefix->insert(pPrefix->end(), pFrom, pFrom + nTake);
    }
    return true;
}

// The canvas a grid or an overlay states, as libheif reads it.
bool CanvasOf(uint32_t nType, const std::vector<uint8_t>& prefix, HeifCanvas* pCanvas)
{
    FieldReader fields(prefix.data(), prefix.size());
    // The first byte is skipped, and the lowest bit of the second chooses sides of 4 bytes over 2.
    // A wide overlay is the longest form, 1 + 1 + 8 + 4 + 4 = 18 bytes, which is what
    // ReadHeifLayout asks ItemPrefix for.
    fields.Read(1);
    const bool bWide = (fields.Read(1) & 1) != 0;
    if (nType == FourCc("grid"))
        fields.Read(2);
    else
        fields.Read(8);
    pCanvas->nWidth = fields.Read(bWide ? 4 : 2);
    pCanvas->nHeight = fields.Read(bWide ? 4 : 2);
    return !fields.Failed();
}

bool IsCanvas(uint32_t nType)
{
    return nType == FourCc("grid") || nType == FourCc("iovl");
}

// An iden item leads on to other items but states no canvas, so it is followed and not measured.
bool IsDerived(uint32_t nType)
{
    return IsCanvas(nType) || nType == FourCc("iden");
}

// The items decoding reaches from one, in the order met; true in *pbLoop when a path comes
// back to an item on it.
std::vector<uint32_t> Reached(const std::multimap<uint32_t, uint32_t>& edges, uint32_t nStart, bool* pbLoop)
{
    std::map<uint32_t, int> state;  // 1: on the path, 2: done
    std::vector<uint32_t> reached{nStart};
    // An explicit stack: a file can chain thousands of items.
    std::vector<std::pair<uint32_t, std::multimap<uint32_t, uint32_t>::const_iterator>> path;
    state[nStart] = 1;
    path.emplace_back(nStart, edges.lower_bound(nStart));
    while (!path.empty()) {
        const uint32_t nItem = path.back().first;
        auto& it = path.back().second;
        // lower_bound gives the next larger key when an item has no edges, so the key is compared
        // as well as the end.
        if (it == edges.end() || it->first != nItem) {
            state[nItem] = 2;
            path.pop_back();
            continue;
        }
        // The iterator moves on before anything is pushed, because emplace_back may reallocate
        // path and leave the reference dangling.
        const uint32_t nNext = (it++)->second;
        // Only an item still on the path makes a loop; two grids sharing a finished tile do not.
        // The walk goes on, so the list is complete even then.
        if (state[nNext] == 1)
            *pbLoop = true;
        if (state[nNext] == 0) {
            state[nNext] = 1;
            reached.push_back(nNext);
            path.emplace_back(nNext, edges.lower_bound(nNext));
        }
    }
    return reached;
}

}  // namespace

// False means no meta box with room for its version field. Without an item list or a primary item
// the answer is true with an empty layout.
bool ReadHeifLayout(const uint8_t* pData, size_t nSize, HeifLayout* pLayout)
{
    *pLayout = HeifLayout();
    const Box* pMeta = nullptr;
    const std::vector<Box> top = Boxes(pData, nSize);
    for (const Box& box : top)
        if (box.nType == FourCc("meta"))
            pMeta = &box;
    if (!pMeta || pMeta->nBody < 4)
        return false;
    const std::vector<Box> children = Boxes(pMeta->pBody + 4, pMeta->nBody - 4);
    const Box* pIinf = FirstOf(children, FourCc("iinf"));
    const Box* pIloc = FirstOf(children, FourCc("iloc"));
    const Box* pIref = FirstOf(children, FourCc("iref"));
    const Box* pIdat = FirstOf(children, FourCc("idat"));
    const Box* pPitm = FirstOf(children, FourCc("pitm"));
    if (!pIinf || !pPitm)
        return true;
    FieldReader primary(pPitm->pBody, pPitm->nBody);
    // The inner read runs first and takes the version, which decides the width of the id.
    const uint32_t nPrimary = static_cast<uint32_t>(primary.Read((primary.Read(4) >> 24) == 0 ? 2 : 4));

    const std::multimap<uint32_t, uint32_t> types = ItemTypes(*pIinf);
    // True when at least one of the types listed for the item passes the test.
    auto is = [&](uint32_t nItem, bool (*pfnIs)(uint32_t)) {
        for (auto [it, end] = types.equal_range(nItem); it != end; ++it)
            if (pfnIs(it->second))
                return true;
        return false;
    };

    // Decoding follows a derived picture to its parts, and a picture to its alpha.
    std::multimap<uint32_t, uint32_t> follows;
    if (pIref) {
        for (const auto& [nFrom, nTo] : References(*pIref, FourCc("dimg")))
            if (is(nFrom, IsDerived))
                follows.emplace(nFrom, nTo);
        // An auxl reference runs from the alpha to its picture, so it is stored reversed to lead
        // the walk from picture to alpha.
        for (const auto& [nAlpha, nMain] : References(*pIref, FourCc("auxl")))
            follows.emplace(nMain, nAlpha);
    }
    const std::vector<uint32_t> reached = Reached(follows, nPrimary, &pLayout->bLoop);
    const std::multimap<uint32_t, Location> locations = pIloc ? Locations(*pIloc) : std::multimap<uint32_t, Location>();
    for (const uint32_t nItem : reached) {
        if (!is(nItem, IsCanvas))
            continue;
        for (auto [it, end] = follows.equal_range(nItem); it != end; ++it)
            if (is(it->second, IsDerived))
                pLayout->bNested = true;
        for (auto [type, typeEnd] = types.equal_range(nItem); type != typeEnd; ++type) {
            if (!IsCanvas(type->second))
                continue;
            // Each pairing of a canvas type with a location is measured, so duplicates can add
            // several canvases for one item. One whose bytes cannot be reached is left out, and
            // the result stays true.
            for (auto [it, end] = locations.equal_range(nItem); it != end; ++it) {
                std::vector<uint8_t> prefix;
                HeifCanvas canvas;
                canvas.nItem = nItem;
                if (ItemPrefix(pData, nSize, pIdat, it->second, 18, &prefix) &&
                    CanvasOf(type->second, prefix, &canvas))
                    pLayout->canvases.push_back(canvas);
            }
        }
    }
    return true;
}
