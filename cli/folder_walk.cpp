#include "cli/folder_walk.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "batch/output_names.h"
#include "batch/quote_name.h"

namespace fs = std::filesystem;

bool WalkInputs(const std::vector<std::string>& inputs, std::vector<WalkedInput>* pFiles, std::string* pError)
{
    for (const std::string& strInput : inputs) {
        std::error_code error;
        if (strInput == "-" || !fs::is_directory(strInput, error)) {
            pFiles->push_back({strInput, ""});
            continue;
        }
        // The folder's own name leads its tree, as cp -R copies it: two inputs never share one.
        fs::path root = fs::path(strInput).lexically_normal();
        if (!root.has_filename())
            root = root.parent_path();  // "photos/" is "photos"
        std::vector<WalkedInput> found;
        for (fs::recursive_directory_iterator it(strInput, error), end; !error && it != end; it.increment(error)) {
            if (!it->is_regular_file(error) || it->is_symlink(error) ||
                FormatFromExtension(it->path().string()) != PictureFormat::Jpeg)
                continue;
            const fs::path inside = it->path().lexically_normal().parent_path().lexically_relative(root);
            std::string strFolder = (root.filename() / inside).lexically_normal().string();
            if (!strFolder.empty() && strFolder.back() == '/')
                strFolder.pop_back();
            found.push_back({it->path().string(), strFolder});
        }
        if (error) {
            *pError = "cannot read the folder " + QuoteNameAlways(strInput) + ": " + error.message();
            return false;
        }
        std::sort(found.begin(), found.end(),
                  [](const WalkedInput& a, const WalkedInput& b) { return a.strPath < b.strPath; });
        pFiles->insert(pFiles->end(), found.begin(), found.end());
    }
    return true;
}
