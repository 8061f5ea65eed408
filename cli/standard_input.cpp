#include "cli/standard_input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file without a name, so nothing is left behind however the process ends.
int OpenNamelessFile()
{
    const char* pszFolder = std::getenv("TMPDIR");
    std::string strFolder = pszFolder && *pszFolder ? pszFolder : "/tmp";
    const int nFd = open(strFolder.c_str(), O_TMPFILE | O_RDWR, 0600);
    if (nFd >= 0)
        return nFd;
    // File systems without O_TMPFILE: a name removed at once.
    std::string strTemplate = strFolder + "/lumetto-batch.XXXXXX";
    const int nNamed = mkstemp(strTemplate.data());
    if (nNamed >= 0)
        unlink(strTemplate.c_str());
    return nNamed;
}

}  // namespace

bool SaveStandardInput(std::string* pPath, std::string* pError)
{
    const int nFd = OpenNamelessFile();
    if (nFd < 0) {
        *pError = std::string("cannot keep standard input: ") + std::strerror(errno);
        return false;
    }
    char buffer[1 << 16];
    for (;;) {
        const ssize_t nRead = read(STDIN_FILENO, buffer, sizeof buffer);
        if (nRead == 0)
            break;
        if (nRead < 0 && errno == EINTR)
            continue;
        bool bWritten = nRead > 0;
        for (ssize_t nDone = 0; bWritten && nDone < nRead;) {
            const ssize_t n = write(nFd, buffer + nDone, static_cast<size_t>(nRead - nDone));
            if (n < 0 && errno == EINTR)
                continue;
            bWritten = n > 0;
            nDone += n;
        }
        if (!bWritten) {
            *pError = std::string("cannot keep standard input: ") + std::strerror(errno);
            close(nFd);
            return false;
        }
    }
    *pPath = "/dev/fd/" + std::to_string(nFd);  // stays open for the whole run
    return true;
}
