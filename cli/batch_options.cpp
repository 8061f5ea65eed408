#include "cli/batch_options.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/parse_int.h"
#include "settings/effect_params.h"

namespace {

constexpr size_t kUsageWidth = 80;
const std::string kUsageIndent(22, ' ');

// Words joined by spaces, broken into indented lines before they pass the usage width.
std::string WrapUsage(const std::vector<std::string>& words)
{
    std::string strText;
    std::string strLine = kUsageIndent;
    for (const std::string& strWord : words) {
        const bool bLineStart = strLine.size() == kUsageIndent.size();
        if (!bLineStart && strLine.size() + 1 + strWord.size() > kUsageWidth) {
            strText += strLine + "\n";
            strLine = kUsageIndent;
        }
        if (strLine.size() > kUsageIndent.size())
            strLine += ' ';
        strLine += strWord;
    }
    return strText + strLine + "\n";
}

// "sharp[:DEPTH] | pencil[:EDGE[,DENSITY]] | ..." and "defaults: sharp 50; ...".
std::string EffectUsage()
{
    std::vector<std::string> forms;
    std::vector<std::string> defaults = {"defaults:"};
    for (const EffectParams& effect : kEffectParams) {
        std::string strForm = forms.empty() ? "" : "| ";
        strForm += effect.pszBatchName;
        std::string strDefaults = std::string(effect.pszBatchName) + " ";
        for (size_t i = 0; i < effect.params.size(); ++i) {
            strForm.append(i == 0 ? "[:" : "[,").append(effect.params[i].pszBatchName);
            strDefaults.append(i == 0 ? "" : ",").append(std::to_string(effect.params[i].nDefault));
        }
        strForm += std::string(effect.params.size(), ']');
        forms.push_back(strForm);
        if (!effect.params.empty())
            defaults.push_back(strDefaults + ";");
    }
    defaults.back().pop_back();  // no ';' after the last
    return WrapUsage(forms) + WrapUsage(defaults);
}

}  // namespace

const char* BatchUsage()
{
    static const std::string strUsage =
        "usage: lumetto-batch [options] INPUT...      one INPUT with -o FILE, several with -o DIR\n"
        "  -r, --reduce N      decode reduction for JPEG input: 1, 2, 4 or 8 (default 1)\n"
        "  -q, --quality Q     JPEG quality (default 60)\n"
        "  -e, --effect EFFECT repeatable; each applies to the previous result:\n" +
        EffectUsage() +
        "      --seed N        seed the random effects with N instead of the clock\n"
        "      --max-pixels N  refuse JPEG input declaring more than N pixels (default 268435456)\n"
        "  -o, --output PATH   .jpg/.jpeg baseline JPEG, .bmp 24-bit BMP, .ppm binary PPM;\n"
        "                      without -o each result goes beside its input as <stem>m.jpg\n"
        "      --no-auto-orient  keep a photo as stored instead of turning it by its EXIF orientation\n"
        "      --strip         write JPEG files without metadata (kept by default: EXIF, ICC, XMP)\n"
        "      --strip-gps     write JPEG files without the GPS position\n"
        "  -h, --help          show this help\n"
        "inputs: JPEG, 24-bit BMP, binary PPM\n"
        "exit status: 0 all written; 1 some input failed; 2 usage error\n";
    return strUsage.c_str();
}

bool ParseBatchOptions(int argc, char** argv, BatchOptions* pOptions, std::string* pError)
{
    BatchOptions options;
    bool bOptionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (bOptionsEnded || strArg.empty() || strArg[0] != '-' || strArg == "-") {
            options.inputs.push_back(strArg);
            continue;
        }
        if (strArg == "--") {
            bOptionsEnded = true;
            continue;
        }
        if (strArg == "-h" || strArg == "--help") {
            options.bHelp = true;
            continue;
        }
        if (strArg == "--no-auto-orient" || strArg == "--strip" || strArg == "--strip-gps") {
            bool& bFlag = strArg == "--no-auto-orient" ? options.bAutoOrient
                          : strArg == "--strip"        ? options.bStripMetadata
                                                       : options.bStripGps;
            bFlag = strArg != "--no-auto-orient";
            continue;
        }
        // Every other option takes a value, as the next argument or after '='.
        std::string strName = strArg;
        std::string strValue;
        bool bHasValue = false;
        const size_t nEquals = strArg.find('=');
        if (strArg.rfind("--", 0) == 0 && nEquals != std::string::npos) {
            strName = strArg.substr(0, nEquals);
            strValue = strArg.substr(nEquals + 1);
            bHasValue = true;
        }
        const bool bKnown = strName == "-r" || strName == "--reduce" || strName == "-q" ||
                            strName == "--quality" || strName == "-e" || strName == "--effect" ||
                            strName == "--seed" || strName == "--max-pixels" || strName == "-o" ||
                            strName == "--output";
        if (!bKnown) {
            *pError = "unknown option '" + strArg + "'";
            return false;
        }
        if (!bHasValue) {
            if (i + 1 >= argc) {
                *pError = "option '" + strName + "' needs a value";
                return false;
            }
            strValue = argv[++i];
        }
        long nValue = 0;
        if (strName == "-r" || strName == "--reduce") {
            if (!ParseIntInRange(strValue.c_str(), -2147483647L - 1, 2147483647L, &nValue)) {
                *pError = "the reduction must be an integer (1, 2, 4 or 8), not '" + strValue + "'";
                return false;
            }
            options.nReduce = static_cast<int>(nValue);
        } else if (strName == "-q" || strName == "--quality") {
            if (!ParseIntInRange(strValue.c_str(), -2147483647L - 1, 2147483647L, &nValue)) {
                *pError = "the quality must be an integer (10 to 100 are usual), not '" + strValue + "'";
                return false;
            }
            options.nQuality = static_cast<int>(nValue);
        } else if (strName == "-e" || strName == "--effect") {
            EffectRequest request;
            if (!ParseEffectRequest(strValue, &request, pError))
                return false;
            options.effects.push_back(request);
        } else if (strName == "--seed") {
            if (!ParseIntInRange(strValue.c_str(), 0, 4294967295L, &nValue)) {
                *pError = "the seed must be an integer from 0 to 4294967295, not '" + strValue + "'";
                return false;
            }
            options.seed = static_cast<unsigned>(nValue);
        } else if (strName == "--max-pixels") {
            if (!ParseIntInRange(strValue.c_str(), 1, LONG_MAX, &nValue)) {
                *pError = "the pixel limit must be a positive integer, not '" + strValue + "'";
                return false;
            }
            options.nMaxPixels = nValue;
        } else {
            options.strOutput = strValue;
        }
    }
    if (!options.bHelp && options.inputs.empty()) {
        *pError = "no input file";
        return false;
    }
    *pOptions = std::move(options);
    return true;
}
