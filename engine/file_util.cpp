/*
 * Sizes only regular files, giving -1 for pipes and devices, and closes a written file even when
 * its flush failed.
 */
#include "engine/file_util.h"

#include <sys/stat.h>

long long FileSize(FILE* pFile)
{
    struct stat info;
    if (fstat(fileno(pFile), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long long>(info.st_size);
}

bool CloseWritten(FilePtr pFile)
{
    FILE* p = pFile.release();
    const bool bFlushed = std::fflush(p) == 0 && !std::ferror(p);
    return std::fclose(p) == 0 && bFlushed;
}
