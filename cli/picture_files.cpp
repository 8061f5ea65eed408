/*
 * Loads a picture into the engine and writes one back to disk. The two directions choose the
 * format differently: reading goes by the file's first bytes, writing by the extension of the
 * output name. Writing fills a temporary file beside the target and renames it over the target as
 * the last step, so a failed write leaves an existing target as it was.
 */
#include "cli/picture_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/bmp_io.h"
#include "engine/image_engine.h"
#include "engine/ppm_io.h"

namespace {

enum class Format { Jpeg, Bmp, Ppm, Unknown };

std::string LowerExtension(const std::string& strPath)
{
    std::string strExt = std::filesystem::path(strPath).extension().string();
    // tolower needs an unsigned char value, and bytes of a UTF-8 name can be negative as plain
    // char.
    for (char& c : strExt)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return strExt;
}

Format FormatByExtension(const std::string& strPath)
{
    const std::string strExt = LowerExtension(strPath);
    if (strExt == ".jpg" || strExt == ".jpeg")
        return Format::Jpeg;
    if (strExt == ".bmp")
        return Format::Bmp;
    if (strExt == ".ppm")
        return Format::Ppm;
    return Format::Unknown;
}

// A file that cannot be opened gives Unknown, which ReadPicture handles like Jpeg, so the failure
// surfaces from LoadJpeg.
Format FormatByContent(const std::string& strPath)
{
    unsigned char magic[2] = {};
    FILE* pFile = std::fopen(strPath.c_str(), "rb");
    if (!pFile)
        return Format::Unknown;
    const size_t nRead = std::fread(magic, 1, 2, pFile);
    std::fclose(pFile);
    if (nRead == 2 && magic[0] == 'B' && magic[1] == 'M')
        return Format::Bmp;
    if (nRead == 2 && magic[0] == 'P' && magic[1] >= '1' && magic[1] <= '7')
        return Format::Ppm;
    return Format::Jpeg;  // anything else: let the decoder judge it
}

}  // namespace

bool IsWritableExtension(const std::string& strPath)
{
    return FormatByExtension(strPath) != Format::Unknown;
}

bool ReadPicture(CImageEngine& engine, const std::string& strPath, int nReduce, std::string* pError)
{
    struct stat info;
    if (stat(strPath.c_str(), &info) != 0) {
        *pError = std::strerror(errno);
        return false;
    }
    // The file is opened twice, here for its first bytes and again by the reader, which a pipe
    // would not survive.
    if (!S_ISREG(info.st_mode)) {
        *pError = "not a regular file";
        return false;
    }
    switch (FormatByContent(strPath)) {
    case Format::Bmp:
        engine.AttachSource(ReadBmp(strPath, pError));
        // The result is attached first and judged afterwards, so a failed read goes through
        // AttachSource too.
        return !engine.m_pSource->IsEmpty();
    case Format::Ppm:
        engine.AttachSource(ReadPpm(strPath, pError));
        return !engine.m_pSource->IsEmpty();
    default:
        if (engine.LoadJpeg(strPath, nReduce, pError))
            return true;
        // The general message only fills a gap: a reason from LoadJpeg is kept, and so is any text
        // the caller left in pError.
        if (pError->empty())
            *pError = "not a JPEG, BMP or PPM file, or the JPEG cannot be decoded";
        return false;
    }
}

bool WritePicture(CImageEngine& engine, CBitmap* pHolder, const std::string& strPath, int nQuality,
                  std::string* pError)
{
    const Format format = FormatByExtension(strPath);
    if (format == Format::Unknown) {
        *pError = "unknown output format (use .jpg, .jpeg, .bmp or .ppm)";
        return false;
    }
    const DibImage* pDib = pHolder->GetDib();
    if (!pDib) {
        *pError = "no picture to write";
        return false;
    }

    std::filesystem::path target(strPath);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty())
        folder = ".";
    // A hidden name beside the target, so the rename stays within one file system.
    std::string strTempName = target.filename().string();
    // For out/a.jpg the template is out/.a.jpg.XXXXXX; mkstemp then replaces the X's inside
    // strTemp, which from there on holds the real name.
    strTempName.insert(0, 1, '.');
    strTempName.append(".XXXXXX");
    std::string strTemp = (folder / strTempName).string();
    const int nFd = mkstemp(strTemp.data());
    if (nFd < 0) {
        *pError = std::string("cannot create a file in ") + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    // mkstemp makes the file private; the result should get the usual permissions.
    const mode_t nMask = umask(0);
    // The mask can only be read by setting it, so the old one is put back at once.
    umask(nMask);
    // With a mask of 022 this gives 0644.
    fchmod(nFd, 0666 & ~nMask);
    close(nFd);

    bool bWritten = false;
    switch (format) {
    case Format::Jpeg:
        // SaveJpeg reports success as 0, the two writers below as true.
        bWritten = engine.SaveJpeg(strTemp, nQuality, pHolder) == 0;
        if (!bWritten)
            *pError = "the JPEG could not be written";
        break;
    case Format::Bmp: bWritten = WriteBmp(strTemp, *pDib, pError); break;
    case Format::Ppm: bWritten = WritePpm(strTemp, *pDib, pError); break;
    case Format::Unknown: break;
    }
    // Within one file system rename replaces an existing target in a single step, so no reader
    // finds a half-written picture.
    if (bWritten && std::rename(strTemp.c_str(), strPath.c_str()) != 0) {
        *pError = std::string("cannot rename into place: ") + std::strerror(errno);
        bWritten = false;
    }
    if (!bWritten)
        std::remove(strTemp.c_str());
    return bWritten;
}
