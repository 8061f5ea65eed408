/*
 * Builds the metadata blocks of a test photo byte by byte, writes them into a JPEG, and takes such
 * JPEGs apart again. TiffBuilder gathers entries and works out the offsets only in Build;
 * PhoneExif uses it, while the ICC, XMP and Photoshop blocks are put together directly as strings.
 * WritePhotoJpeg lets libjpeg encode the pixels and places each block in its marker segment ahead
 * of the scan. WithoutApp1App2 and SegmentsOf read the result through WalkSegments. Blocks hold
 * NUL bytes, so literals containing them are given an explicit length.
 */
#include "tests/support/photo_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include <jpeglib.h>

namespace {

constexpr uint16_t kAscii = 2, kShort = 3, kLong = 4, kRational = 5;

// High byte first whatever the machine: 0x01020304 gives 01 02 03 04.
std::string Be32(uint32_t n)
{
    return {char(n >> 24), char(n >> 16 & 0xFF), char(n >> 8 & 0xFF), char(n & 0xFF)};
}

std::string Be16(uint16_t n)
{
    return {char(n >> 8), char(n & 0xFF)};
}

// ICC's signed 16.16 fixed point. 0.5 becomes 0x00008000, and -0.0502 becomes -3290, stored in
// two's complement as 0xFFFFF326. The cast goes through int32_t because converting a negative
// number straight to unsigned is not its only step.
std::string Fixed(double v)
{
    return Be32(static_cast<uint32_t>(static_cast<int32_t>(std::lround(v * 65536.0))));
}

void PadTo4(std::string* p)
{
    while (p->size() % 4)
        p->push_back('\0');
}

// An ICC text with a single record for enUS. Signature, reserved word, record count, record size,
// language, length and offset take 4 bytes each, so the text starts at byte 28. Each character
// becomes two bytes, which is right for plain ASCII input.
std::string Mluc(const std::string& strText)
{
    std::string s = "mluc" + Be32(0) + Be32(1) + Be32(12) + "enUS" + Be32(uint32_t(strText.size() * 2)) + Be32(28);
    for (char c : strText)
        s += Be16(static_cast<unsigned char>(c));
    return s;
}

std::string Xyz(double x, double y, double z)
{
    return "XYZ " + Be32(0) + Fixed(x) + Fixed(y) + Fixed(z);
}

}  // namespace

// The index returned is the handle for all other calls; a reference would not survive the vector
// growing. IFDs are laid out in the file in the order they are added.
int TiffBuilder::AddIfd()
{
    m_ifds.emplace_back();
    return static_cast<int>(m_ifds.size()) - 1;
}

std::string TiffBuilder::Bytes16(uint16_t n) const
{
    return m_bBig ? Be16(n) : std::string{char(n & 0xFF), char(n >> 8)};
}

// Little-endian is the same four bytes reversed. All offsets and counts go through here or
// Bytes16, so the whole block keeps one byte order.
std::string TiffBuilder::Bytes32(uint32_t n) const
{
    std::string s = Be32(n);
    if (!m_bBig)
        std::reverse(s.begin(), s.end());
    return s;
}

void TiffBuilder::Short(int nIfd, uint16_t nTag, uint16_t nValue)
{
    m_ifds[nIfd].entries.push_back({nTag, kShort, 1, Bytes16(nValue)});
}

void TiffBuilder::Long(int nIfd, uint16_t nTag, uint32_t nValue)
{
    m_ifds[nIfd].entries.push_back({nTag, kLong, 1, Bytes32(nValue)});
}

// TIFF counts the closing NUL as part of the text: "N" is stored with a count of 2.
void TiffBuilder::Ascii(int nIfd, uint16_t nTag, const std::string& strText)
{
    m_ifds[nIfd].entries.push_back({nTag, kAscii, uint32_t(strText.size() + 1), strText + '\0'});
}

void TiffBuilder::Undefined(int nIfd, uint16_t nTag, const std::string& strBytes)
{
    m_ifds[nIfd].entries.push_back({nTag, 7, uint32_t(strBytes.size()), strBytes});
}

// The count is the number of fractions, not bytes: three of them count as 3 and take 24 bytes.
void TiffBuilder::Rationals(int nIfd, uint16_t nTag, const std::vector<std::pair<uint32_t, uint32_t>>& values)
{
    std::string s;
    for (const auto& [num, den] : values)
        s += Bytes32(num) + Bytes32(den);
    m_ifds[nIfd].entries.push_back({nTag, kRational, uint32_t(values.size()), s});
}

// The 0 only holds the place; Build puts in the offset of nChild, which must exist by then. Four
// bytes fit inside the entry, so no room is reserved for a separate value.
void TiffBuilder::Pointer(int nIfd, uint16_t nTag, int nChild)
{
    m_ifds[nIfd].entries.push_back({nTag, kLong, 1, Bytes32(0), nChild});
}

void TiffBuilder::Next(int nIfd, int nChild)
{
    m_ifds[nIfd].nNext = nChild;
}

// The length is known now, the offset only in Build, so that entry is flagged to be filled in
// there.
void TiffBuilder::Thumbnail(int nIfd, const std::string& strJpeg)
{
    Entry offset{0x0201, kLong, 1, Bytes32(0)};
    offset.bThumbnailOffset = true;
    m_ifds[nIfd].entries.push_back(offset);
    m_ifds[nIfd].entries.push_back({0x0202, kLong, 1, Bytes32(uint32_t(strJpeg.size()))});
    m_ifds[nIfd].strThumbnail = strJpeg;
}

std::string TiffBuilder::Build() const
{
    // First pass: where each IFD, its values and its thumbnail go.
    std::vector<uint32_t> ifdAt(m_ifds.size()), thumbAt(m_ifds.size());
    // The header takes 8 bytes: byte order mark, the number 42 and the offset of the first IFD.
    uint32_t nAt = 8;
    for (size_t i = 0; i < m_ifds.size(); ++i) {
        ifdAt[i] = nAt;
        // An IFD is a 2-byte count, 12 bytes per entry and a 4-byte link: 42 bytes for three
        // entries.
        nAt += 2 + 12 * uint32_t(m_ifds[i].entries.size()) + 4;
        // Values over 4 bytes lie after the IFD, rounded up to an even size: "PhoneMaker" with its
        // NUL has 11 bytes and takes 12. The second pass must pad in the same way, or the offsets
        // computed here no longer fit.
        for (const Entry& e : m_ifds[i].entries)
            if (e.strValue.size() > 4)
                nAt += uint32_t((e.strValue.size() + 1) & ~size_t(1));
        thumbAt[i] = nAt;
        nAt += uint32_t(m_ifds[i].strThumbnail.size());
    }
    std::string out = m_bBig ? std::string("MM\0*", 4) : std::string("II*\0", 4);
    out += Bytes32(8);
    for (size_t i = 0; i < m_ifds.size(); ++i) {
        // TIFF wants entries in ascending tag order, but callers may add them in any order. A copy
        // is sorted because Build is const; the first pass only adds up sizes, so order did not
        // matter there.
        std::vector<Entry> entries = m_ifds[i].entries;
        std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.nTag < b.nTag; });
        std::string values;
        uint32_t nValuesAt = ifdAt[i] + 2 + 12 * uint32_t(entries.size()) + 4;
        out += Bytes16(uint16_t(entries.size()));
        for (const Entry& e : entries) {
            out += Bytes16(e.nTag) + Bytes16(e.nType) + Bytes32(e.nCount);
            // Links and the thumbnail offset are tested before the size, since their stored value
            // is just the placeholder and would pass as a short value.
            if (e.nChild >= 0) {
                out += Bytes32(ifdAt[e.nChild]);
            } else if (e.bThumbnailOffset) {
                out += Bytes32(thumbAt[i]);
            } else if (e.strValue.size() <= 4) {
                // Short values sit in the entry itself, at its left end: the short 6 reads 06 00
                // 00 00 in little-endian and 00 06 00 00 in big-endian.
                out += e.strValue + std::string(4 - e.strValue.size(), '\0');
            } else {
                out += Bytes32(nValuesAt + uint32_t(values.size()));
                values += e.strValue;
                if (values.size() % 2)
                    values.push_back('\0');
            }
        }
        // A link of 0 ends the chain of IFDs.
        out += Bytes32(m_ifds[i].nNext >= 0 ? ifdAt[m_ifds[i].nNext] : 0);
        out += values + m_ifds[i].strThumbnail;
    }
    return out;
}

std::string PhoneExif(bool bBigEndian, int nOrientation, int nWidth, int nHeight, bool bThumbnail)
{
    TiffBuilder tiff(bBigEndian);
    const int ifd0 = tiff.AddIfd();
    const int exif = tiff.AddIfd();
    const int gps = tiff.AddIfd();
    tiff.Ascii(ifd0, 0x010F, "PhoneMaker");
    tiff.Ascii(ifd0, 0x0110, "Phone 15");
    tiff.Short(ifd0, 0x0112, uint16_t(nOrientation));
    tiff.Pointer(ifd0, 0x8769, exif);
    tiff.Pointer(ifd0, 0x8825, gps);
    tiff.Ascii(exif, 0x9003, kDateTaken);
    // Width is stored as a long and height as a short, so a reader has to cope with both types;
    // the height must therefore stay below 65536.
    tiff.Long(exif, 0xA002, uint32_t(nWidth));
    tiff.Short(exif, 0xA003, uint16_t(nHeight));
    tiff.Ascii(gps, 0x0001, "N");
    tiff.Rationals(gps, 0x0002, {{kLatitudeDegrees, 1}, {51, 1}, {2960, 100}});
    if (bThumbnail) {
        const int ifd1 = tiff.AddIfd();
        tiff.Next(ifd0, ifd1);
        tiff.Short(ifd1, 0x0103, 6);
        // Not a picture that decodes: only the JPEG start and end markers around a mark that can
        // be searched for in a file's bytes.
        tiff.Thumbnail(ifd1, std::string("\xFF\xD8") + kThumbnailMark + "\xFF\xD9");
    }
    return tiff.Build();
}

std::string P3LikeProfile(size_t nPadTo)
{
    struct Tag {
        const char* pSig;
        std::string strData;
    };
    // A parametric curve with five parameters, those of the sRGB curve: exponent 2.4 above 0.04045
    // and a straight line of slope 1 / 12.92 below it.
    const std::string strTrc = "para" + Be32(0) + Be16(3) + Be16(0) + Fixed(2.4) + Fixed(1 / 1.055) +
                               Fixed(0.055 / 1.055) + Fixed(1 / 12.92) + Fixed(0.04045);
    std::vector<Tag> tags = {
        {"desc", Mluc("Display P3 (test)")},
        {"cprt", Mluc("No copyright, use freely")},
        {"wtpt", Xyz(0.9642, 1.0, 0.8249)},
        {"chad", "sf32" + Be32(0) + Fixed(1.0479) + Fixed(0.0229) + Fixed(-0.0502) + Fixed(0.0296) + Fixed(0.9904) +
                     Fixed(-0.0171) + Fixed(-0.0092) + Fixed(0.0151) + Fixed(0.7519)},
        {"rXYZ", Xyz(0.5151, 0.2412, -0.0011)},
        {"gXYZ", Xyz(0.2919, 0.6922, 0.0419)},
        {"bXYZ", Xyz(0.1571, 0.0666, 0.7841)},
        {"rTRC", strTrc},
        {"gTRC", strTrc},
        {"bTRC", strTrc},
    };
    // Header, tag count and 12 bytes per table row: 252 bytes for the ten tags, 264 with the row
    // of the padding tag.
    const size_t nTableEnd = 128 + 4 + 12 * (tags.size() + (nPadTo ? 1 : 0));
    size_t nSoFar = nTableEnd;
    for (const Tag& tag : tags)
        nSoFar += (tag.strData.size() + 3) & ~size_t(3);
    // The 12 bytes are the tag's own type, reserved word and flag. With them the data fills
    // exactly nPadTo - nSoFar bytes, so the profile comes to nPadTo when that is a multiple of 4.
    if (nPadTo > nSoFar + 12)
        tags.push_back({"Lmto", "data" + Be32(0) + Be32(1) + std::string(nPadTo - nSoFar - 12, 'p')});

    std::string table = Be32(uint32_t(tags.size()));
    std::string data;
    for (const Tag& tag : tags) {
        // Offsets count from the start of the profile and are taken before the data is appended.
        // The size given is the real one, without the padding that follows.
        table += std::string(tag.pSig, 4) + Be32(uint32_t(nTableEnd + data.size())) + Be32(uint32_t(tag.strData.size()));
        data += tag.strData;
        PadTo4(&data);
    }
    std::string header;
    // The fields from here to the last append must add up to 128 bytes, as the offsets in the
    // table rely on that.
    header += Be32(uint32_t(128 + table.size() + data.size()));
    header += Be32(0) + Be32(0x04300000) + "mntr" + "RGB " + "XYZ ";
    header += Be16(2024) + Be16(5) + Be16(1) + Be16(0) + Be16(0) + Be16(0);
    header += "acsp" + Be32(0) + Be32(0) + Be32(0) + Be32(0) + Be32(0) + Be32(0) + Be32(0);
    header += Fixed(0.9642) + Fixed(1.0) + Fixed(0.8249);
    header += Be32(0) + std::string(16, '\0') + std::string(28, '\0');
    return header + table + data;
}

std::string XmpPacket(int nOrientation, bool bWithGps)
{
    std::string s =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
        "<rdf:Description rdf:about=\"\" xmlns:tiff=\"http://ns.adobe.com/tiff/1.0/\" "
        "xmlns:exif=\"http://ns.adobe.com/exif/1.0/\" xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" tiff:Orientation=\"" +
        std::to_string(nOrientation) + "\" xmp:CreateDate=\"2024-05-01T12:34:56\"";
    if (bWithGps)
        s += " exif:GPSLatitude=\"48,51.296N\"";
    s += "/></rdf:RDF></x:xmpmeta><?xpacket end=\"w\"?>";
    // The 29 bytes are the name that marks XMP in a JPEG segment, with its closing NUL. They
    // belong to the returned block, as WritePhotoJpeg adds no prefix to XMP, unlike EXIF.
    return std::string("http://ns.adobe.com/xap/1.0/\0", 29) + s;
}

std::string PhotoshopWithIptc(const std::string& strByLine, const std::string& strCity)
{
    // Marker byte, record 2, dataset number, then the length in two bytes, high one first: a
    // 5-byte value gets 00 05.
    auto dataset = [](int nNumber, const std::string& strValue) {
        return std::string("\x1C\x02", 2) + char(nNumber) + char(strValue.size() >> 8) + char(strValue.size() & 0xFF) +
               strValue;
    };
    // The two zero bytes are an empty name with its padding. Data of odd length gets one more byte
    // at the end, which the stored length leaves out.
    auto resource = [](uint16_t nId, std::string strData) {
        std::string strBlock = "8BIM" + std::string{char(nId >> 8), char(nId & 0xFF)} + std::string(2, '\0') +
                               Be32(uint32_t(strData.size())) + strData;
        return strData.size() % 2 ? strBlock + '\0' : strBlock;
    };
    const std::string strIptc = dataset(80, strByLine) + dataset(90, strCity) + dataset(116, "(c) 2024 " + strByLine);
    return std::string("Photoshop 3.0\0", 14) + resource(0x0404, strIptc) +
           resource(0x040C, std::string("\xFF\xD8") + kThumbnailMark + "\xFF\xD9");
}

void WritePhotoJpeg(const std::string& strPath, int nWidth, int nHeight, const std::function<Rgb(int, int)>& pixel,
                    const PhotoParts& parts)
{
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        throw std::runtime_error("cannot create " + strPath);
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // libjpeg's standard handler ends the process on a fatal error, so only a file that cannot be
    // created reaches the caller as an exception.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, pFile);
    info.image_width = JDIMENSION(nWidth);
    info.image_height = JDIMENSION(nHeight);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // Reads in_color_space, so that is set before; it also resets the density fields, so those are
    // set after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    info.density_unit = parts.nDensityUnit;
    info.X_density = parts.nXDensity;
    info.Y_density = parts.nYDensity;
    jpeg_start_compress(&info, TRUE);
    // Markers are only accepted between jpeg_start_compress and the first scanline. A segment's
    // length field has 16 bits and counts itself, which leaves at most 65533 bytes of data.
    auto write = [&](int nMarker, const std::string& s) {
        jpeg_write_marker(&info, nMarker, reinterpret_cast<const JOCTET*>(s.data()), unsigned(s.size()));
    };
    if (!parts.strExif.empty())
        write(JPEG_APP0 + 1, std::string("Exif\0\0", 6) + parts.strExif);
    if (!parts.strXmp.empty())
        write(JPEG_APP0 + 1, parts.strXmp);
    if (!parts.strIcc.empty()) {
        std::vector<std::string> chunks;
        // 5000 bytes with chunks of 2000 give 2000, 2000 and 1000. nIccChunk must be above 0,
        // since the loop advances by it, and the chunk count must fit in one byte.
        for (size_t n = 0; n < parts.strIcc.size(); n += parts.nIccChunk)
            chunks.push_back(parts.strIcc.substr(n, parts.nIccChunk));
        std::vector<size_t> order(chunks.size());
        // Reversal changes only the order in the file. Three chunks are then written as 3 of 3, 2
        // of 3, 1 of 3, and a reader has to sort by number to get the profile back.
        for (size_t i = 0; i < order.size(); ++i)
            order[i] = parts.bIccReversed ? order.size() - 1 - i : i;
        for (size_t i : order)
            write(JPEG_APP0 + 2, std::string("ICC_PROFILE\0", 12) + char(i + 1) + char(chunks.size()) + chunks[i]);
    }
    if (!parts.strPhotoshop.empty())
        write(JPEG_APP0 + 13, parts.strPhotoshop);
    if (!parts.strComment.empty())
        write(JPEG_COM, parts.strComment);
    std::vector<JSAMPLE> row(size_t(nWidth) * 3);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const Rgb c = pixel(x, y);
            row[3 * size_t(x)] = c.r;
            row[3 * size_t(x) + 1] = c.g;
            row[3 * size_t(x) + 2] = c.b;
        }
        JSAMPROW pRow = row.data();
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::fclose(pFile);
}

namespace {

// Calls visit(marker, segment start, segment end incl. marker and length) for each segment before the scan.
template <typename Visit>
void WalkSegments(const std::string& s, Visit visit)
{
    // Skips the two bytes of the start marker, which has no length.
    size_t n = 2;
    while (n + 4 <= s.size() && static_cast<unsigned char>(s[n]) == 0xFF) {
        const int nMarker = static_cast<unsigned char>(s[n + 1]);
        // The length counts its own two bytes but not the marker's, hence the + 2 when stepping: a
        // length of 16 means a segment of 18 bytes.
        const size_t nLength = size_t(static_cast<unsigned char>(s[n + 2])) << 8 | static_cast<unsigned char>(s[n + 3]);
        visit(nMarker, n, n + 2 + nLength);
        // Compressed data follows the scan header, without lengths to step by, so the walk must
        // end here.
        if (nMarker == 0xDA)
            return;
        n += 2 + nLength;
    }
}

}  // namespace

std::string WithoutApp1App2(const std::string& strJpeg)
{
    std::string out = strJpeg.substr(0, 2);
    WalkSegments(strJpeg, [&](int nMarker, size_t nBegin, size_t nEnd) {
        if (nMarker != 0xE1 && nMarker != 0xE2)
            out += strJpeg.substr(nBegin, nEnd - nBegin);
        // The scan header itself was already copied by the test above, so only what lies behind it
        // is added here.
        if (nMarker == 0xDA)
            out += strJpeg.substr(nEnd);  // the scan and what follows, as they are
    });
    return out;
}

std::vector<std::string> SegmentsOf(const std::string& strJpeg, int nMarker)
{
    std::vector<std::string> found;
    WalkSegments(strJpeg, [&](int nFound, size_t nBegin, size_t nEnd) {
        // Skips marker and length, so an EXIF segment is returned starting with its "Exif" prefix.
        // Several segments of one kind come back in file order.
        if (nFound == nMarker)
            found.push_back(strJpeg.substr(nBegin + 4, nEnd - nBegin - 4));
    });
    return found;
}
