/*
 * Checks a batch in three separate passes before anything is written. One drops repeated inputs by
 * file identity; another marks planned outputs whose folder leaves the output tree; the last looks
 * for two outputs with the same path. They only edit the lists or return a message.
 */
#include "cli/tree_plan.h"

#include <filesystem>
#include <map>
#include <set>
#include <system_error>
#include <utility>

#include <sys/stat.h>

#include "files/quote_name.h"

namespace fs = std::filesystem;

void KeepFirstOfEachFile(std::vector<std::string>* pInputs, std::vector<std::string>* pSubfolders,
                         std::vector<std::string>* pProblems)
{
    // Device and inode identify a file, so hard and symbolic links to it count as repeats.
    std::set<std::pair<dev_t, ino_t>> seen;
    size_t nKept = 0;
    for (size_t i = 0; i < pInputs->size(); ++i) {
        struct stat info;
        const std::string& strInput = (*pInputs)[i];
        // Standard input, missing files and folders get no identity and are kept even when
        // repeated.
        const bool bFile = strInput != "-" && stat(strInput.c_str(), &info) == 0 && S_ISREG(info.st_mode);
        if (bFile && !seen.insert({info.st_dev, info.st_ino}).second)
            continue;
        if (nKept != i) {
            (*pInputs)[nKept] = std::move((*pInputs)[i]);
            // The parallel lists may be shorter than the inputs, so only entries that exist move
            // down.
            for (std::vector<std::string>* pList : {pSubfolders, pProblems})
                if (i < pList->size())
                    (*pList)[nKept] = std::move((*pList)[i]);
        }
        ++nKept;
    }
    pInputs->resize(nKept);
    for (std::vector<std::string>* pList : {pSubfolders, pProblems})
        if (pList->size() > nKept)
            pList->resize(nKept);
}

void RefuseOutsideFolder(const std::string& strFolder, std::vector<PlannedFile>* pPlan)
{
    std::error_code error;
    const fs::path top = fs::canonical(strFolder, error);
    if (error)
        return;  // not made: each file fails on its own when written
    for (PlannedFile& file : *pPlan) {
        if (!file.strRefusal.empty() || file.strOutput == "-")
            continue;
        const fs::path folder = fs::weakly_canonical(fs::absolute(fs::path(file.strOutput).parent_path()), error);
        const fs::path inside = folder.lexically_relative(top);
        // With top /a/out, the folder /a/other gives ../other and is refused, while /a/out itself
        // gives "." and passes. A folder that cannot be resolved is refused too.
        if (error || inside.empty() || *inside.begin() == "..")
            file.strRefusal = QuoteName(file.strOutput) + " would lie outside " + QuoteNameAlways(strFolder) +
                              ": not written";
    }
}

std::string PatternClash(const std::vector<PlannedFile>& plan)
{
    std::map<std::string, const PlannedFile*> named;
    for (const PlannedFile& file : plan) {
        // Normalising makes out/./a.jpg and out/a.jpg one key; links are not resolved.
        const std::string strKey = fs::absolute(file.strOutput).lexically_normal().string();
        const auto [it, bNew] = named.emplace(strKey, &file);
        if (!bNew)
            return "-o pattern gives " + it->second->strLabel + " and " + file.strLabel + " one name, " +
                   QuoteNameAlways(file.strOutput) + ": nothing written";
    }
    return {};
}
