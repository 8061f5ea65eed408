#include "cli/standard_input.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "files/fd_io.h"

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
    if (!CopyFully(STDIN_FILENO, nFd)) {
        *pError = std::string("cannot keep standard input: ") + std::strerror(errno);
        close(nFd);
        return false;
    }
    *pPath = "/dev/fd/" + std::to_string(nFd);  // stays open for the whole run
    return true;
}
