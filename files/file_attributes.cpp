#include "files/file_attributes.h"

#include <cstring>
#include <string_view>
#include <vector>

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// The names of pszPath's extended attributes, or none.
std::vector<std::string_view> AttributeNames(const char* pszPath, std::vector<char>* pBuffer)
{
    for (int nTry = 0; nTry < 4; ++nTry) {
        const ssize_t nSize = llistxattr(pszPath, nullptr, 0);
        if (nSize <= 0)
            return {};
        pBuffer->resize(static_cast<size_t>(nSize));
        const ssize_t nGot = llistxattr(pszPath, pBuffer->data(), pBuffer->size());
        if (nGot < 0)
            continue;  // grew in between
        std::vector<std::string_view> names;
        for (size_t i = 0; i < static_cast<size_t>(nGot);) {
            const std::string_view name(pBuffer->data() + i);
            if (!name.empty())
                names.push_back(name);
            i += name.size() + 1;
        }
        return names;
    }
    return {};
}

void CopyExtendedAttributes(const char* pszOld, int nNewFd)
{
    std::vector<char> names;
    std::vector<char> value;
    for (const std::string_view name : AttributeNames(pszOld, &names)) {
        const char* pszName = name.data();  // each ends with its zero in the buffer
        const ssize_t nSize = lgetxattr(pszOld, pszName, nullptr, 0);
        if (nSize < 0)
            continue;
        value.resize(static_cast<size_t>(nSize));
        const ssize_t nGot = lgetxattr(pszOld, pszName, value.data(), value.size());
        if (nGot >= 0)
            (void)fsetxattr(nNewFd, pszName, value.data(), static_cast<size_t>(nGot), 0);
    }
}

}  // namespace

void CopyFileAttributes(const char* pszOld, int nNewFd)
{
    struct stat old;
    if (lstat(pszOld, &old) != 0 || !S_ISREG(old.st_mode))
        return;
    // Another owner is not for everyone to give; the group alone may still be.
    if (fchown(nNewFd, old.st_uid, old.st_gid) != 0)
        (void)!fchown(nNewFd, static_cast<uid_t>(-1), old.st_gid);
    fchmod(nNewFd, old.st_mode & 07777);  // after chown, which may clear set-id bits
    // The ACL last: it sets the group bits from its mask, as they stood on the old file.
    CopyExtendedAttributes(pszOld, nNewFd);
}

mode_t NewFileMode()
{
    static const mode_t s_nMode = [] {
        const mode_t nMask = umask(0);
        umask(nMask);
        return static_cast<mode_t>(0666 & ~nMask);
    }();
    return s_nMode;
}
