/*
 * Decides, before anything is written, which file and format each input's result gets, and which
 * results are refused. PlanOutputs first derives a name per input from the rule, then settles
 * clashes: with bUnique it numbers names until they are free, otherwise it fills strRefusal.
 * Clashes are found in two ways, by EntryKey for the directory entry and by FileIdentity for the
 * file behind it. PlanInPlace is the separate path where output and input are one file. The plan
 * depends on the folders and files as they are when it is made.
 */
#include "batch/output_names.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include <sys/stat.h>

#include "engine/picture_kind.h"
#include "files/quote_name.h"

namespace fs = std::filesystem;

namespace {

// Changes only A to Z, so the result does not depend on the locale.
std::string Lower(std::string strText)
{
    for (char& c : strText)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return strText;
}

// Two spellings of one directory entry ("a/../p.jpg", "./p.jpg", a folder reached through a
// link) give one key: the real folder and the entry's own name. The entry itself is not
// resolved, since renaming onto a link replaces the link, not what it points to.
std::string EntryKey(const std::string& strPath)
{
    const fs::path path(strPath);
    fs::path folder = path.parent_path();
    // A bare name such as "p.jpg" has no parent path, and realpath fails on an empty string.
    if (folder.empty())
        folder = ".";
    std::string strFolder;
    // With a null buffer realpath allocates the result, which must be freed here. It fails for a
    // folder that does not exist yet.
    if (char* pReal = realpath(folder.c_str(), nullptr)) {
        strFolder = pReal;
        std::free(pReal);
    } else {
        std::error_code error;
        // The fallback tidies the path as text: "new/./x" and "new/x" still agree, but links in it
        // stay unresolved. The error_code form keeps a failure from throwing.
        strFolder = fs::absolute(folder, error).lexically_normal().string();
    }
    return strFolder + '/' + path.filename().string();
}

struct FileIdentity {
    bool bExists = false;
    dev_t nDevice = 0;
    ino_t nInode = 0;
};

// stat follows links, so a link and its target share one identity, as do two hard links. A file
// that cannot be examined counts as not existing.
FileIdentity IdentityOf(const std::string& strPath)
{
    struct stat info;
    FileIdentity identity;
    if (stat(strPath.c_str(), &info) == 0) {
        identity.bExists = true;
        identity.nDevice = info.st_dev;
        identity.nInode = info.st_ino;
    }
    return identity;
}

// "out/pm.jpg" with n = 2: "out/pm-2.jpg".
std::string Numbered(const std::string& strPath, int n)
{
    const fs::path path(strPath);
    fs::path numbered = path.parent_path() / (path.stem().string() + '-' + std::to_string(n));
    return numbered.string() + path.extension().string();
}

}  // namespace

std::optional<PictureFormat> FormatFromExtension(const std::string& strPath)
{
    const std::string strExtension = fs::path(strPath).extension().string();
    if (strExtension.empty())
        return std::nullopt;
    // The extension includes its dot, which is dropped here; a name ending in a bare dot leaves an
    // empty string and so no format.
    return FormatFromName(strExtension.substr(1));
}

std::optional<PictureFormat> FormatFromName(const std::string& strName)
{
    const std::string strLower = Lower(strName);
    if (strLower == "jpg" || strLower == "jpeg")
        return PictureFormat::Jpeg;
    if (strLower == "bmp")
        return PictureFormat::Bmp;
    if (strLower == "ppm")
        return PictureFormat::Ppm;
    return std::nullopt;
}

const char* FormatExtension(PictureFormat format)
{
    switch (format) {
    case PictureFormat::Bmp: return ".bmp";
    case PictureFormat::Ppm: return ".ppm";
    // Jpeg leaves the switch for the final return, which also serves as the function's fallback.
    case PictureFormat::Jpeg: break;
    }
    return ".jpg";
}

// The order of the tests matters: an existing folder with a % in its name is a folder, not a
// pattern. The name must not be empty, since back() needs a last character.
OutputRule::Kind OutputKindOf(const std::string& strOutput)
{
    if (strOutput == "-")
        return OutputRule::Kind::StandardOutput;
    std::error_code error;
    if (strOutput.back() == '/' || fs::is_directory(strOutput, error))
        return OutputRule::Kind::Folder;
    if (strOutput.find('%') != std::string::npos)
        return OutputRule::Kind::Pattern;
    return OutputRule::Kind::File;
}

// For "in/pm.JPG" the pattern "%d/%s-web.%e" gives "in/pm-web.JPG": %e brings no dot and keeps its
// case. pName is set only on success, and pError may be null.
bool ExpandOutputPattern(const std::string& strPattern, const std::string& strInput, std::string* pName,
                         std::string* pError)
{
    const fs::path input(strInput);
    const std::string strExtension = input.extension().string();
    std::string strName;
    for (size_t i = 0; i < strPattern.size(); ++i) {
        if (strPattern[i] != '%') {
            strName += strPattern[i];
            continue;
        }
        // A % at the very end reads as '\0', which falls to the default case, and the message then
        // shows a lone %.
        const char c = i + 1 < strPattern.size() ? strPattern[++i] : '\0';
        switch (c) {
        case 's': strName += input.stem().string(); break;
        case 'e': strName += strExtension.empty() ? std::string() : strExtension.substr(1); break;
        case 'd': strName += input.has_parent_path() ? input.parent_path().string() : std::string("."); break;
        case '%': strName += '%'; break;
        default:
            if (pError)
                *pError = "an output pattern takes %s, %e, %d and %%, not %" + std::string(c ? 1 : 0, c);
            return false;
        }
    }
    *pName = strName;
    return true;
}

// Only the last extension goes: "in/a.b.bmp" with suffix "-s" as JPEG becomes "a.b-s.jpg".
std::string DerivedOutputName(const std::string& strInput, const std::string& strSuffix, PictureFormat format)
{
    return fs::path(strInput).stem().string() + strSuffix + FormatExtension(format);
}

std::vector<PlannedFile> PlanOutputs(const std::vector<std::string>& inputs, const OutputRule& rule,
                                     const std::vector<std::string>& labels,
                                     const std::vector<std::string>& subfolders)
{
    std::vector<PlannedFile> plan(inputs.size());
    std::map<std::pair<dev_t, ino_t>, size_t> inputByIdentity;
    std::map<std::string, size_t> inputByKey;
    for (size_t i = 0; i < inputs.size(); ++i) {
        PlannedFile& file = plan[i];
        file.strInput = inputs[i];
        file.strLabel = i < labels.size() ? labels[i] : inputs[i];
        // emplace keeps the first entry, so when an input is listed twice the earlier index stands
        // for it.
        if (const FileIdentity identity = IdentityOf(inputs[i]); identity.bExists)
            inputByIdentity.emplace(std::make_pair(identity.nDevice, identity.nInode), i);
        inputByKey.emplace(EntryKey(inputs[i]), i);

        const PictureFormat derivedFormat = rule.format.value_or(PictureFormat::Jpeg);
        switch (rule.kind) {
        case OutputRule::Kind::StandardOutput:
            file.strOutput = "-";
            file.format = derivedFormat;
            break;
        case OutputRule::Kind::File:
            // Every input gets the same name here; with more than one, the clash handling below
            // numbers or refuses them.
            file.strOutput = rule.strPath;
            // A format set in the rule beats the one the name says; JPEG is the last resort.
            file.format = rule.format ? *rule.format
                                      : FormatFromExtension(rule.strPath).value_or(PictureFormat::Jpeg);
            break;
        case OutputRule::Kind::Folder:
            file.strOutput = (fs::path(rule.strPath) / (i < subfolders.size() ? subfolders[i] : std::string()) /
                              DerivedOutputName(inputs[i], rule.strSuffix, derivedFormat))
                                 .string();
            file.format = derivedFormat;
            break;
        case OutputRule::Kind::Pattern:
            ExpandOutputPattern(rule.strPath, inputs[i], &file.strOutput);
            file.format = rule.format ? *rule.format
                                      : FormatFromExtension(file.strOutput).value_or(PictureFormat::Jpeg);
            break;
        case OutputRule::Kind::BesideInput:
            file.strOutput = (fs::path(inputs[i]).parent_path() / DerivedOutputName(inputs[i], rule.strSuffix, derivedFormat)).string();
            file.format = derivedFormat;
            break;
        }
    }
    // "-" is no directory entry, so there is nothing to clash with.
    if (rule.kind == OutputRule::Kind::StandardOutput)
        return plan;

    // The input that an output name would replace, if any.
    auto inputAt = [&](const std::string& strOutput, const std::string& strKey) -> std::optional<size_t> {
        // The key also matches an input that could not be examined. The identity check then
        // catches an output that reaches an input under another name, such as a hard link.
        if (auto it = inputByKey.find(strKey); it != inputByKey.end())
            return it->second;
        const FileIdentity output = IdentityOf(strOutput);
        if (!output.bExists)
            return std::nullopt;
        if (auto it = inputByIdentity.find({output.nDevice, output.nInode}); it != inputByIdentity.end())
            return it->second;
        return std::nullopt;
    };

    if (rule.bUnique) {
        // In input order, so the names do not depend on timing; the first claim keeps the name.
        // Each name remembers the next number to try, so many same-named inputs cost no more
        // each than the first.
        std::set<std::string> taken;
        std::map<std::string, int> nextNumber;
        for (PlannedFile& file : plan) {
            const std::string strNameKey = EntryKey(file.strOutput);
            // A reference into the map, so raising n below is remembered for the next file of that
            // name. 0 stands for the plain name.
            int& n = nextNumber[strNameKey];
            std::string strCandidate = n == 0 ? file.strOutput : Numbered(file.strOutput, n);
            for (;;) {
                const std::string strKey = n == 0 ? strNameKey : EntryKey(strCandidate);
                // Three inputs that all want a free "out/pm.jpg" get "pm.jpg", "pm-1.jpg" and
                // "pm-2.jpg". The third starts at n = 1, finds that taken and moves on to 2.
                if (!taken.count(strKey) && !inputAt(strCandidate, strKey)) {
                    taken.insert(strKey);
                    break;
                }
                // Numbered from the original name, not from the last candidate, so suffixes do not
                // pile up as "pm-1-2".
                strCandidate = Numbered(file.strOutput, ++n);
            }
            file.strOutput = strCandidate;
        }
        return plan;
    }

    std::map<std::string, std::vector<size_t>> claims;
    for (size_t i = 0; i < plan.size(); ++i) {
        const std::string strKey = EntryKey(plan[i].strOutput);
        if (const std::optional<size_t> input = inputAt(plan[i].strOutput, strKey))
            plan[i].strRefusal = "refusing to write over the input " + plan[*input].strLabel;
        // Recorded even when already refused, so another input wanting the same name is refused
        // too.
        claims[strKey].push_back(i);
    }
    // Every claimant of a shared name is refused: which one would win is no rule to rely on.
    for (const auto& [strKey, claimants] : claims) {
        if (claimants.size() < 2)
            continue;
        for (size_t i : claimants) {
            // A refusal for writing over an input came first and keeps its reason.
            if (!plan[i].strRefusal.empty())
                continue;
            // The first claimant names the second and the others name the first: of claimants 0, 3
            // and 5, 0 names 3, while 3 and 5 name 0.
            const size_t nOther = claimants[0] == i ? claimants[1] : claimants[0];
            plan[i].strRefusal = QuoteName(plan[i].strOutput) + " would also be the result of " + plan[nOther].strLabel +
                                 ": neither is written";
        }
    }
    return plan;
}

std::vector<PlannedFile> PlanInPlace(const std::vector<std::string>& inputs, std::optional<PictureFormat> format,
                                     const std::vector<std::string>& labels)
{
    std::vector<PlannedFile> plan(inputs.size());
    std::map<std::pair<dev_t, ino_t>, size_t> seen;
    for (size_t i = 0; i < inputs.size(); ++i) {
        PlannedFile& file = plan[i];
        file.strInput = file.strOutput = inputs[i];
        file.strLabel = i < labels.size() ? labels[i] : inputs[i];
        // A file keeps the format its name says: -f may only agree with it.
        const std::optional<PictureFormat> written = FormatFromExtension(inputs[i]);
        // A name with none of the known extensions is planned as JPEG unless IsPhotoName
        // recognises it, which refuses it below.
        file.format = written.value_or(PictureFormat::Jpeg);
        if (!written && IsPhotoName(inputs[i])) {
            // A JPEG under a HEIC or PNG name would be a file no program reads rightly.
            file.strRefusal = "--in-place writes only JPEG, BMP and PPM files; its name says another format";
            continue;
        }
        if (format && *format != file.format) {
            // The + 1 skips the dot, so ".jpg" shows as "jpg".
            file.strRefusal = std::string("--in-place keeps the format its name says (") +
                              (FormatExtension(file.format) + 1) + "), not " + (FormatExtension(*format) + 1);
            continue;
        }
        const FileIdentity identity = IdentityOf(inputs[i]);
        // Without an identity there is nothing to compare, so a missing file gets no refusal here.
        if (!identity.bExists)
            continue;
        // Only files that passed the checks above get this far, so a file refused for its format
        // does not block another name for it. The first name keeps its place and later ones are
        // refused, so a file reached through two links is not processed twice.
        const auto [it, bNew] = seen.emplace(std::make_pair(identity.nDevice, identity.nInode), i);
        if (!bNew)
            file.strRefusal = "the same file as " + plan[it->second].strLabel + ": replaced once";
    }
    return plan;
}
