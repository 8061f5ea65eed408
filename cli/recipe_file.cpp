#include "cli/recipe_file.h"

#include <cerrno>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/quote_name.h"

namespace {

// The whole recipe, or false with the reason: a folder, a read error and a file larger than
// any recipe are refused rather than read as an empty or endless one.
bool ReadRecipeText(const std::string& strPath, std::string* pText, std::string* pError)
{
    const int nFd = open(strPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (nFd < 0) {
        *pError = std::strerror(errno);
        return false;
    }
    struct stat info;
    bool bRead = fstat(nFd, &info) == 0;
    if (bRead && S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        bRead = false;
    }
    // A pipe (--recipe <(...)) tells no size: its bytes are counted as they come.
    char buffer[1 << 16];
    while (bRead) {
        const ssize_t n = read(nFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            bRead = n == 0;
            break;
        }
        if (static_cast<long long>(pText->size()) + n > kMaxRecipeBytes) {
            close(nFd);
            *pError = "larger than " + std::to_string(kMaxRecipeBytes >> 20) + " MB";
            return false;
        }
        pText->append(buffer, static_cast<size_t>(n));
    }
    const int nError = errno;
    close(nFd);
    if (!bRead)
        *pError = std::strerror(nError);
    return bRead;
}

}  // namespace

bool ReadRecipeLines(const std::string& strPath, std::vector<RecipeLine>* pLines, std::string* pError)
{
    std::string strText;
    if (!ReadRecipeText(strPath, &strText, pError)) {
        *pError = "cannot read the recipe " + QuoteNameAlways(strPath) + ": " + *pError;
        return false;
    }
    if (!SplitRecipe(strText, pLines, pError)) {
        *pError = QuoteName(strPath) + ":" + *pError;
        return false;
    }
    return true;
}

std::string RecipeFileError(const std::string& strPath, const RecipeLine& line, const std::string& strReason)
{
    return QuoteName(strPath) + ":" + RecipeLineError(line, strReason);
}
