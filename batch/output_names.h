// Where each result of a run goes: worked out for every input before any is processed, so
// that no name is written twice and no input is written over.
#pragma once

#include <optional>
#include <string>
#include <vector>

enum class PictureFormat { Jpeg, Bmp, Ppm };

// .jpg/.jpeg, .bmp, .ppm in any case; nothing for other names.
std::optional<PictureFormat> FormatFromExtension(const std::string& strPath);
// "jpg"/"jpeg", "bmp", "ppm" as -f takes them.
std::optional<PictureFormat> FormatFromName(const std::string& strName);
const char* FormatExtension(PictureFormat format);  // ".jpg", ".bmp", ".ppm"

struct OutputRule {
    enum class Kind { BesideInput, Folder, File, StandardOutput, Pattern };
    Kind kind = Kind::BesideInput;
    std::string strPath;                  // the folder, the file or the pattern
    std::string strSuffix = "m";          // added to the stem of a derived name
    std::optional<PictureFormat> format;  // -f; a file's extension otherwise, JPEG last
    bool bUnique = false;                 // clashing names get -1, -2, ... instead of a refusal
};

// -o's text: "-" standard output, a trailing '/' or an existing folder a folder, a name with
// '%' a pattern, else a file.
OutputRule::Kind OutputKindOf(const std::string& strOutput);

// A pattern's name for an input: %s its stem, %e its extension (without the dot), %d its
// folder ("." for none), %% a '%'. False (with the reason) for any other '%'.
bool ExpandOutputPattern(const std::string& strPattern, const std::string& strInput, std::string* pName,
                         std::string* pError = nullptr);

// The name the window proposes when the suffix is "m": <stem><suffix>.jpg.
std::string DerivedOutputName(const std::string& strInput, const std::string& strSuffix, PictureFormat format);

struct PlannedFile {
    std::string strInput;    // the name to open
    std::string strLabel;    // the name messages use
    std::string strOutput;   // "-" for standard output
    PictureFormat format = PictureFormat::Jpeg;
    std::string strRefusal;  // not empty: this input is not processed, for this reason
};

// --in-place: each input its own output, in the format its name says (a format given that
// differs refuses the file); a file named twice is refused the second time.
std::vector<PlannedFile> PlanInPlace(const std::vector<std::string>& inputs, std::optional<PictureFormat> format,
                                     const std::vector<std::string>& labels);

// One entry per input, in input order. strLabel is the input's name unless labels are given.
// With an output folder, an input's subfolder (when given) is put between the folder and
// the name, so that a walked tree is mirrored.
std::vector<PlannedFile> PlanOutputs(const std::vector<std::string>& inputs, const OutputRule& rule,
                                     const std::vector<std::string>& labels = {},
                                     const std::vector<std::string>& subfolders = {});
