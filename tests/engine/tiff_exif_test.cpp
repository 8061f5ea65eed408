// A TIFF file's EXIF moved into a block of its own: the descriptive tags and the Exif
// directory kept, the picture's own tags left, and any cut or looped file bounded.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/exif_block.h"
#include "engine/tiff_exif.h"

namespace {

void Put16(std::string& s, uint16_t v)
{
    s += char(v & 0xFF);
    s += char(v >> 8);
}

void Put32(std::string& s, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        s += char((v >> (8 * i)) & 0xFF);
}

void Entry(std::string& s, uint16_t nTag, uint16_t nType, uint32_t nCount, uint32_t nValue)
{
    Put16(s, nTag);
    Put16(s, nType);
    Put32(s, nCount);
    Put32(s, nValue);
}

// Little-endian: IFD0 at 8 with Make (by offset), Orientation 6, StripOffsets and the Exif
// pointer; the Exif directory holds DateTimeOriginal and a pointer back to itself.
std::string CameraTiff()
{
    std::string s = "II";
    Put16(s, 42);
    Put32(s, 8);
    const uint32_t nIfd0 = 8, nMake = nIfd0 + 2 + 4 * 12 + 4, nExif = nMake + 8, nDate = nExif + 2 + 2 * 12 + 4;
    Put16(s, 4);
    Entry(s, 0x010F, 2, 8, nMake);
    Entry(s, 0x0111, 4, 1, 0);  // StripOffsets: the picture's, not carried
    Entry(s, 0x0112, 3, 1, 6);
    Entry(s, 0x8769, 4, 1, nExif);
    Put32(s, 0);
    s += std::string("Lumetto", 8);
    Put16(s, 2);
    Entry(s, 0x8769, 4, 1, nExif);  // a loop
    Entry(s, 0x9003, 2, 20, nDate);
    Put32(s, 0);
    s += std::string("2026:12:18 10:00:00", 20);
    return s;
}

}  // namespace

TEST(TiffExif, TheDescriptiveTagsAndTheExifDirectoryAreCarried)
{
    const std::string strTiff = CameraTiff();
    const std::string strExif = ExifFromTiff(reinterpret_cast<const uint8_t*>(strTiff.data()), strTiff.size());
    ASSERT_FALSE(strExif.empty());
    const ExifFacts facts = ReadExif(strExif);
    EXPECT_TRUE(facts.bReadable);
    EXPECT_EQ(facts.nOrientation, 6);
    EXPECT_NE(strExif.find(std::string("Lumetto", 8)), std::string::npos);
    EXPECT_NE(strExif.find("2026:12:18 10:00:00"), std::string::npos);
    // The strip offset's tag is gone: 0x0111 appears nowhere as an entry's tag.
    EXPECT_EQ(strExif.find(std::string("\x11\x01\x04\x00", 4)), std::string::npos);
}

TEST(TiffExif, ACutOrForeignFileGivesNothingOrABoundedBlock)
{
    const std::string strTiff = CameraTiff();
    for (size_t n = 0; n < strTiff.size(); ++n) {
        const std::string strExif = ExifFromTiff(reinterpret_cast<const uint8_t*>(strTiff.data()), n);
        EXPECT_LE(strExif.size(), strTiff.size()) << n;
    }
    const std::string strPlain("II*\0\x08\0\0\0\0\0\0\0\0\0", 14);  // a directory without EXIF
    EXPECT_TRUE(ExifFromTiff(reinterpret_cast<const uint8_t*>(strPlain.data()), strPlain.size()).empty());
    const std::string strBig("II+\0\x08\0\0\0", 8);  // BigTIFF
    EXPECT_TRUE(ExifFromTiff(reinterpret_cast<const uint8_t*>(strBig.data()), strBig.size()).empty());
}
