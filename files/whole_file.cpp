/*
 * Writes the content through a second descriptor on the path CSafeFile offers, then commits; an
 * earlier return leaves its destructor to drop the unfinished file.
 */
#include "files/whole_file.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "files/fd_io.h"
#include "files/safe_file.h"

bool WriteWholeFile(const std::string& strPath, std::string_view content, std::string* pError)
{
    CSafeFile file(strPath);
    if (!file.Open(pError))
        return false;
    const int nFd = open(file.WritePath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (nFd < 0) {
        *pError = std::strerror(errno);
        return false;
    }
    if (!WriteFully(nFd, content.data(), content.size())) {
        *pError = std::strerror(errno);
        close(nFd);
        return false;
    }
    // Closed before Commit, since close may be the first call to report a failed write.
    if (close(nFd) != 0) {
        *pError = std::strerror(errno);
        return false;
    }
    return file.Commit(pError) == CSafeFile::Result::Done;
}
