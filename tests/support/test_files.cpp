/*
 * Makes, reads and lists the files the tests work on. The full WriteTestJpeg pulls each pixel from
 * a callback, row by row from the top, and feeds the rows to libjpeg; the short overload only
 * supplies a gradient callback and passes it on. Raw bytes move through the two stream functions.
 * TempDir owns its folder on disk from constructor to destructor, so paths taken from it are good
 * only while it lives.
 */
#include "tests/support/test_files.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

#include <jpeglib.h>

bool WriteTestJpeg(const std::string& strPath, int nWidth, int nHeight,
                   const std::function<Rgb(int, int)>& pixel, JpegKind kind, int nQuality)
{
    FILE* pFile = std::fopen(strPath.c_str(), "wb");
    if (!pFile)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    // The error handler goes in before jpeg_create_compress, which can already report through it.
    // The standard handler prints and exits on a fatal error, so such an error ends the process
    // instead of returning false.
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, pFile);
    info.image_width = static_cast<JDIMENSION>(nWidth);
    info.image_height = static_cast<JDIMENSION>(nHeight);
    int nComponents = 3;
    switch (kind) {
    case JpegKind::Gray:
        nComponents = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegKind::AdobeCmyk:
        nComponents = 4;
        info.in_color_space = JCS_CMYK;
        break;
    default:
        info.in_color_space = JCS_RGB;
        break;
    }
    info.input_components = nComponents;
    // The defaults depend on in_color_space, so that is set first. Quality and progression come
    // afterwards because this call would reset them.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, nQuality, TRUE);
    if (kind == JpegKind::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    if (kind == JpegKind::WithExif) {
        // A big-endian TIFF header whose first IFD, at offset 8, has no entries. The length comes
        // from sizeof because the block contains NULs.
        static const char kExif[] = "Exif\0\0MM\0*\0\0\0\x08\0\0";
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(kExif), sizeof kExif);
    }
    std::vector<JSAMPLE> row(static_cast<size_t>(nWidth) * nComponents);
    for (int y = 0; y < nHeight; ++y) {
        for (int x = 0; x < nWidth; ++x) {
            const Rgb c = pixel(x, y);
            JSAMPLE* p = &row[static_cast<size_t>(x) * nComponents];
            if (kind == JpegKind::Gray) {
                p[0] = c.g;
            } else if (kind == JpegKind::AdobeCmyk) {
                // Adobe stores inverted ink: 255 means no ink, so a light value is stored as is.
                const int k = 255 - std::max({c.r, c.g, c.b});
                // For (200, 100, 50), k is 55 and nLight 200, giving 255, 127, 63 and 200. Black
                // has nLight 0; the 255s then avoid a division by zero and leave all ink to the
                // fourth channel.
                const int nLight = 255 - k;
                p[0] = static_cast<JSAMPLE>(nLight ? c.r * 255 / nLight : 255);
                p[1] = static_cast<JSAMPLE>(nLight ? c.g * 255 / nLight : 255);
                p[2] = static_cast<JSAMPLE>(nLight ? c.b * 255 / nLight : 255);
                p[3] = static_cast<JSAMPLE>(nLight);
            } else {
                p[0] = c.r;
                p[1] = c.g;
                p[2] = c.b;
            }
        }
        JSAMPROW pRow = row.data();
        jpeg_write_scanlines(&info, &pRow, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Buffered data may reach the disk only here, so a failed close counts as a failed write.
    return std::fclose(pFile) == 0;
}

bool WriteTestJpeg(const std::string& strPath, int nWidth, int nHeight)
{
    auto gradient = [=](int x, int y) {
        const int i = nHeight - 1 - y;  // rows counted from the bottom
        return Rgb{uint8_t((x / 8 + i / 8) % 2 ? 220 : 40), uint8_t(i * 255 / nHeight), uint8_t(x * 255 / nWidth)};
    };
    return WriteTestJpeg(strPath, nWidth, nHeight, gradient, JpegKind::Baseline, 90);
}

std::string ReadFileBytes(const std::string& strPath)
{
    // A file that cannot be opened reads as an empty string, so two missing files compare equal.
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::string& strPath, const std::string& strBytes)
{
    std::ofstream out(strPath, std::ios::binary);
    out << strBytes;
}

TempDir::TempDir()
{
    // mkdtemp replaces the X's in place, so the string must be writable and afterwards holds the
    // real name.
    std::string strTemplate = std::filesystem::temp_directory_path().string() + "/lumetto-test.XXXXXX";
    if (!mkdtemp(strTemplate.data()))
        throw std::runtime_error("mkdtemp failed");
    m_strPath = strTemplate;
}

TempDir::~TempDir()
{
    std::error_code error;
    std::filesystem::remove_all(m_strPath, error);
}

std::set<std::string> FolderNames(const std::string& strFolder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        names.insert(entry.path().filename().string());
    return names;
}

unsigned FileMode(const std::string& strPath)
{
    struct stat info {};
    return stat(strPath.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}
