/*
 * Replaces folder inputs by the photos found beneath them and passes other inputs through. The
 * folder to skip is identified once; then each folder input is walked with a stack of pending
 * folders, and its entries are sorted and appended. Inputs therefore keep their given order, with
 * name order only inside each walked folder.
 */
#include "cli/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <sys/stat.h>

#include "engine/picture_kind.h"

namespace fs = std::filesystem;

namespace {

// Device and inode identify a folder however its path is spelled. While bKnown is false, Is
// matches nothing.
struct FolderId {
    dev_t nDevice = 0;
    ino_t nInode = 0;
    bool bKnown = false;
    bool Is(const fs::path& path) const
    {
        struct stat info;
        return bKnown && stat(path.c_str(), &info) == 0 && info.st_dev == nDevice && info.st_ino == nInode;
    }
};

// An empty name, a missing path or something that is no folder gives an unknown id, so nothing is
// skipped.
FolderId IdOf(const std::string& strFolder)
{
    struct stat info;
    if (strFolder.empty() || stat(strFolder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return {};
    return {info.st_dev, info.st_ino, true};
}

// The folder's own name as it leads its mirrored tree: "photos" for "photos/", "..", or a
// link's name; the real name for "." and "..", so that no result climbs out of -o DIR/.
fs::path TreeName(const std::string& strInput)
{
    fs::path root = fs::path(strInput).lexically_normal();
    if (!root.has_filename())
        root = root.parent_path();  // "photos/" is "photos"
    const fs::path name = root.filename();
    if (name.empty() || name == "." || name == "..") {
        std::error_code error;
        const fs::path real = fs::weakly_canonical(fs::absolute(root, error), error);
        return error ? fs::path() : real.filename();  // "/" has none
    }
    return name;
}

void WalkFolder(const std::string& strInput, const FolderId& skip, std::vector<WalkedInput>* pFiles)
{
    const fs::path tree = TreeName(strInput);
    const fs::path root = fs::path(strInput);
    std::vector<WalkedInput> found;
    std::vector<fs::path> pending = {root};
    while (!pending.empty()) {
        const fs::path folder = pending.back();
        pending.pop_back();
        // For the input itself this is ".", and "photos/." normalises to "photos/", whose slash is
        // cut below; a folder 2020 inside it gives "photos/2020".
        const fs::path inside = folder.lexically_relative(root);
        const std::string strFolder = (tree / inside).lexically_normal().string();
        const std::string strShown = strFolder.size() > 1 && strFolder.back() == '/' ? strFolder.substr(0, strFolder.size() - 1)
                                                                                     : strFolder;
        std::error_code error;
        fs::directory_iterator it(folder, error), end;
        for (; !error && it != end; it.increment(error)) {
            std::error_code entryError;
            // Asked before is_directory, which follows links: without this a link to a parent
            // folder would send the walk round in circles.
            if (it->is_symlink(entryError))
                continue;
            if (it->is_directory(entryError)) {
                if (!skip.Is(it->path()))
                    pending.push_back(it->path());
                continue;
            }
            if (it->is_regular_file(entryError) && IsPhotoName(it->path().filename().string()))
                found.push_back({it->path().string(), strShown == "." ? std::string() : strShown, {}});
        }
        // Also reached when reading stops midway; the files found until then stay in the list.
        if (error)
            found.push_back({folder.string(), strShown, "cannot read the folder: " + error.message()});
    }
    // Directory order is unspecified, so sorting is what makes the list repeatable.
    std::sort(found.begin(), found.end(),
              [](const WalkedInput& a, const WalkedInput& b) { return a.strPath < b.strPath; });
    pFiles->insert(pFiles->end(), found.begin(), found.end());
}

}  // namespace

std::vector<WalkedInput> WalkInputs(const std::vector<std::string>& inputs, const std::string& strSkipFolder)
{
    const FolderId skip = IdOf(strSkipFolder);
    std::vector<WalkedInput> files;
    for (const std::string& strInput : inputs) {
        std::error_code error;
        // A missing name passes through just as a file does.
        if (strInput == "-" || !fs::is_directory(strInput, error)) {
            files.push_back({strInput, "", {}});
            continue;
        }
        WalkFolder(strInput, skip, &files);
    }
    return files;
}
