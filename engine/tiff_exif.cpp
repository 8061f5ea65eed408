/*
 * Rebuilds a TIFF's descriptive tags as a small TIFF block of their own. ExifFromTiff checks the
 * header and directories, writes a new eight-byte header and has ExifCopy put the first directory
 * behind it, with the directories it leads to copied by recursion. Reads go to the source by file
 * offset, writes to the growing output by block offset, both in the file's byte order. One
 * ExifCopy serves one block, since its output only grows.
 */
#include "engine/tiff_exif.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

constexpr uint16_t kTagExifIfd = 0x8769, kTagGpsIfd = 0x8825, kTagInteropIfd = 0xA005, kTagMakerNote = 0x927C;
// The first directory's tags that describe the photo rather than hold it.
constexpr std::array<uint16_t, 13> kDescriptiveTags = {0x010E, 0x010F, 0x0110, 0x0112, 0x011A, 0x011B, 0x0128,
                                                       0x0131, 0x0132, 0x013B, 0x8298, kTagExifIfd, kTagGpsIfd};
constexpr size_t kMaxEntries = 1000;
// A JPEG segment holds 65533 bytes, "Exif\0\0" among them.
constexpr size_t kMaxBlock = 65527;

class ExifCopy {
public:
    ExifCopy(const uint8_t* pData, size_t nSize, bool bLittle) : m_pData(pData), m_nSize(nSize), m_bLittle(bLittle) {}

    // Reads up to four bytes in the file's byte order; the caller has checked that they exist. The
    // bytes 2A 00 in a little-endian file and 00 2A in a big-endian one both give 42.
    uint32_t Get(size_t nAt, int nBytes) const
    {
        uint32_t v = 0;
        for (int i = 0; i < nBytes; ++i)
            v |= uint32_t(m_pData[nAt + size_t(m_bLittle ? i : nBytes - 1 - i)]) << (8 * i);
        return v;
    }

    void Put(size_t nAt, uint32_t v, int nBytes)
    {
        for (int i = 0; i < nBytes; ++i)
            m_out[nAt + size_t(m_bLittle ? i : nBytes - 1 - i)] = char((v >> (8 * i)) & 0xFF);
    }

    // A directory whose count and entries lie inside the file.
    bool Readable(uint32_t nAt) const
    {
        // Offsets below 8 would point into the header; refusing them also refuses the 0 that
        // SubDirectory returns for a missing tag.
        if (nAt < 8 || nAt % 2 != 0 || size_t(nAt) + 2 > m_nSize)
            return false;
        const size_t nCount = Get(nAt, 2);
        return nCount <= kMaxEntries && size_t(nAt) + 2 + 12 * nCount + 4 <= m_nSize;
    }

    // The first directory's entry for the tag, as an offset to a directory, or 0.
    uint32_t SubDirectory(uint32_t nIfd, uint16_t nTag) const
    {
        const size_t nCount = Get(nIfd, 2);
        for (size_t i = 0; i < nCount; ++i) {
            const size_t nEntry = nIfd + 2 + 12 * i;
            if (Get(nEntry, 2) == nTag)
                return Get(nEntry + 8, 4);
        }
        return 0;
    }

    // Copies the directory at nAt (readable) to the end of the block, keeping the entries
    // pKeep allows (all when null), and returns where it went.
    uint32_t Copy(uint32_t nAt, const uint16_t* pKeep, size_t nKeep, int nDepth)
    {
        struct Entry {
            size_t nSource;
            uint32_t nBytes;  // its value's size
            bool bDirectory;
        };
        std::vector<Entry> kept;
        const size_t nCount = Get(nAt, 2);
        for (size_t i = 0; i < nCount; ++i) {
            const size_t nEntry = nAt + 2 + 12 * i;
            const uint16_t nTag = static_cast<uint16_t>(Get(nEntry, 2));
            if (pKeep && std::find(pKeep, pKeep + nKeep, nTag) == pKeep + nKeep)
                continue;
            if (nTag == kTagMakerNote)
                continue;
            const bool bDirectory = nTag == kTagExifIfd || nTag == kTagGpsIfd || nTag == kTagInteropIfd;
            if (bDirectory) {
                // A directory naming itself is dropped, and one at depth 2 leads no further, so
                // directories pointing in a circle still come to an end.
                if (nDepth >= 2 || !Readable(Get(nEntry + 8, 4)) || Get(nEntry + 8, 4) == nAt)
                    continue;
                kept.push_back({nEntry, 4, true});
                continue;
            }
            const int nUnit = UnitSize(Get(nEntry + 2, 2));
            // Worked out in 64 bits: a 32-bit count times a unit of 8 could wrap and pass the size
            // test.
            const uint64_t nBytes = uint64_t(nUnit) * Get(nEntry + 4, 4);
            if (nUnit == 0 || nBytes > kMaxBlock)
                continue;
            // Values of up to four bytes sit in the entry itself. Longer ones, such as three
            // 2-byte numbers, lie elsewhere and must end inside the file.
            if (nBytes > 4 && uint64_t(Get(nEntry + 8, 4)) + nBytes > m_nSize)
                continue;
            kept.push_back({nEntry, static_cast<uint32_t>(nBytes), false});
        }
        Align();
        const size_t nIfd = m_out.size();
        // The whole table is made before any value is appended, so values and sub-directories land
        // behind it. Its last four bytes stay zero: no further directory follows.
        m_out.resize(nIfd + 2 + 12 * kept.size() + 4, '\0');
        Put(nIfd, static_cast<uint32_t>(kept.size()), 2);
        for (size_t i = 0; i < kept.size(); ++i) {
            const size_t nTo = nIfd + 2 + 12 * i;
            m_out.replace(nTo, 12, reinterpret_cast<const char*>(m_pData + kept[i].nSource), 12);
            if (kept[i].bDirectory) {
                const uint32_t nFrom = Get(kept[i].nSource + 8, 4);
                // A nested copy returns 0 only when the block has outgrown its limit; the size
                // test below then ends this level too.
                const uint32_t nNew = Copy(nFrom, nullptr, 0, nDepth + 1);
                Put(nTo + 8, nNew, 4);
            } else if (kept[i].nBytes > 4) {
                Align();
                const uint32_t nNew = static_cast<uint32_t>(m_out.size());
                m_out.append(reinterpret_cast<const char*>(m_pData + Get(kept[i].nSource + 8, 4)), kept[i].nBytes);
                Put(nTo + 8, nNew, 4);
            }
            if (m_out.size() > kMaxBlock)
                return 0;
        }
        return static_cast<uint32_t>(nIfd);
    }

    std::string& Out() { return m_out; }

private:
    // Bytes per value for field types 1 to 13; the 0 for others makes Copy drop the entry.
    static int UnitSize(uint32_t nType)
    {
        static constexpr int kSizes[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8, 4};
        return nType < std::size(kSizes) ? kSizes[nType] : 0;
    }
    // TIFF wants directories and values at even offsets.
    void Align()
    {
        if (m_out.size() % 2 != 0)
            m_out.push_back('\0');
    }

    const uint8_t* m_pData;
    size_t m_nSize;
    bool m_bLittle;
    std::string m_out;
};

}  // namespace

std::string ExifFromTiff(const uint8_t* pData, size_t nSize)
{
    if (nSize < 8 || !((pData[0] == 'I' && pData[1] == 'I') || (pData[0] == 'M' && pData[1] == 'M')))
        return {};
    ExifCopy copy(pData, nSize, pData[0] == 'I');
    const uint32_t nFirst = copy.Get(4, 4);
    if (copy.Get(2, 2) != 42 || !copy.Readable(nFirst))
        return {};
    if (!copy.Readable(copy.SubDirectory(nFirst, kTagExifIfd)) && !copy.Readable(copy.SubDirectory(nFirst, kTagGpsIfd)))
        return {};
    copy.Out().assign(reinterpret_cast<const char*>(pData), 4);
    copy.Out().append(4, '\0');
    copy.Put(4, 8, 4);
    // The header fills bytes 0 to 7, so a finished first directory stands at 8; a 0 means the
    // block grew too big.
    if (copy.Copy(nFirst, kDescriptiveTags.data(), kDescriptiveTags.size(), 0) != 8 || copy.Out().size() > kMaxBlock)
        return {};
    return std::move(copy.Out());
}
