/*
 * Turns the batch tool's command line into a filled BatchOptions or a one-line error, and builds
 * the help text. ParseBatchOptions scans the arguments with getopt_long; the options that shape a
 * picture go through ApplyStackOption, which recipe lines also reach by way of ApplyRecipeOption,
 * so both sources share ranges and messages. Options take effect in the order given: effects pile
 * up in a list, and --max-size notes how long that list is at its place. Rules between options are
 * checked only after the scan, when their order no longer matters.
 */
#include "cli/batch_options.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <getopt.h>

#include "batch/signal_cleanup.h"
#include "files/quote_name.h"
#include "batch/target_size.h"
#include "cli/parse_int.h"
#include "cli/recipe_file.h"
#include "settings/effect_params.h"

namespace {



// Counts the indent but not the line break.
constexpr size_t kUsageWidth = 80;
// 22 spaces bring the generated effect list under the description column of the hand-written text
// in BatchUsage; change both together.
const std::string kUsageIndent(22, ' ');

// Words joined by spaces, broken into indented lines before they pass the usage width.
std::string WrapUsage(const std::vector<std::string>& words)
{
    // Greedy filling: a word goes on the current line if it still fits with its space. On a line
    // of 70 characters a word of 9 ends exactly at 80 and stays, one of 10 starts a new line. A
    // word is never split, so one too long for any line stands alone and passes the width.
    std::string strText;
    std::string strLine = kUsageIndent;
    for (const std::string& strWord : words) {
        // The line starts as the bare indent and only grows, so its length alone tells whether it
        // holds a word yet. Without this test an overlong first word would push out a line of
        // nothing but spaces.
        const bool bLineStart = strLine.size() == kUsageIndent.size();
        if (!bLineStart && strLine.size() + 1 + strWord.size() > kUsageWidth) {
            strText += strLine + "\n";
            strLine = kUsageIndent;
        }
        if (strLine.size() > kUsageIndent.size())
            strLine += ' ';
        strLine += strWord;
    }
    // The last line is still pending when the loop ends and has to be added here.
    return strText + strLine + "\n";
}

// "sharp[:DEPTH] | pencil[:EDGE[,DENSITY]] | ..." and "defaults: sharp 50; ...".
std::string EffectUsage()
{
    // Both lists come from kEffectParams, so an effect added to that table shows up in the help by
    // itself. Each form is one word to WrapUsage and is kept whole on a line, even with the space
    // after its bar.
    std::vector<std::string> forms;
    std::vector<std::string> defaults = {"defaults:"};
    for (const EffectParams& effect : kEffectParams) {
        // The bar belongs to the form that follows it, so a wrapped line starts with "| " and none
        // ends with one.
        std::string strForm = forms.empty() ? "" : "| ";
        strForm += effect.pszBatchName;
        std::string strDefaults = std::string(effect.pszBatchName) + " ";
        for (size_t i = 0; i < effect.params.size(); ++i) {
            // Each parameter opens a bracket inside the one before, since a later value can be
            // given only after the earlier ones: two parameters give "[:EDGE[,DENSITY".
            strForm.append(i == 0 ? "[:" : "[,").append(effect.params[i].pszBatchName);
            strDefaults.append(i == 0 ? "" : ",").append(std::to_string(effect.params[i].nDefault));
        }
        // Closes as many brackets as the loop opened: "]]" for two parameters, nothing for an
        // effect without any.
        strForm += std::string(effect.params.size(), ']');
        forms.push_back(strForm);
        // An effect without parameters has no defaults to show and is left out of the second list.
        if (!effect.params.empty())
            defaults.push_back(strDefaults + ";");
    }
    // Relies on at least one effect having parameters, so that the last entry ends in ';' and is
    // not the "defaults:" heading.
    defaults.back().pop_back();  // no ';' after the last
    return WrapUsage(forms) + WrapUsage(defaults);
}

// The option as the user wrote it: "--quality=abc" names "--quality", "-vq" names "-q".
std::string OptionGiven(const std::string& strArgument)
{
    // rfind from position 0 is a test for the leading "--". Without an '=' find gives npos, and
    // substr then keeps the whole argument.
    if (strArgument.rfind("--", 0) == 0)
        return strArgument.substr(0, strArgument.find('='));
    // In a cluster the option that lacks its value is the last letter, because one standing
    // earlier would have taken the rest of the cluster as its value. An argument of two characters
    // is already the option itself.
    return strArgument.size() > 2 ? std::string{'-', strArgument.back()} : strArgument;
}

// --max-size: "WxH" a box, "N" a square box (the longer side), "N%" a scale.
bool ParseMaxSize(const std::string& strSize, BatchOptions* pOptions)
{
    // The options are written only once the whole text has been read, so a refused size leaves
    // them as they were.
    long nFirst = 0, nSecond = 0;
    if (!strSize.empty() && strSize.back() == '%') {
        if (!ParseIntInRange(strSize.substr(0, strSize.size() - 1).c_str(), 1, 100, &nFirst))
            return false;
        pOptions->nMaxPercent = static_cast<int>(nFirst);
        // Each form clears the other, so of several --max-size options the last one counts and box
        // and percentage are never both set.
        pOptions->nMaxWidth = pOptions->nMaxHeight = 0;
        return true;
    }
    // Without an 'x' nX is npos and the first part is the whole text: "800" becomes 800 x 800
    // through the copy into nSecond, "1920x1080" replaces that copy by 1080.
    const size_t nX = strSize.find('x');
    const std::string strFirst = strSize.substr(0, nX);
    if (!ParseIntInRange(strFirst.c_str(), 1, 65535, &nFirst))
        return false;
    nSecond = nFirst;
    if (nX != std::string::npos && !ParseIntInRange(strSize.substr(nX + 1).c_str(), 1, 65535, &nSecond))
        return false;
    pOptions->nMaxWidth = static_cast<int>(nFirst);
    pOptions->nMaxHeight = static_cast<int>(nSecond);
    pOptions->nMaxPercent = 0;
    return true;
}

// Numbers for the options without a letter. They start at 256, above any character code, so they
// can share one switch with the letters. kSeed has to stay the lowest: the error branch of
// ParseBatchOptions takes optopt >= kSeed to mean one of these.
enum LongOnly {
    kSeed = 256, kRecipe, kMaxPixels, kSuffix, kFilesFrom, kNoClobber, kUnique, kQuiet, kVersion,
    kNoAutoOrient, kStrip, kStripGps, kStrict, kProgressive, kOptimize, kSampling, kTargetSize, kMaxSize, kInPlace, kBackup,
    kNoOptimize, kFilter,
};

// The options that shape what is done to each picture, the ones a recipe may hold too.
bool ApplyStackOption(int nOption, const char* pszValue, BatchOptions* pOptions, std::string* pError)
{
    // On failure *pError holds the message and *pOptions is unchanged, since each case stores its
    // value only after the checks.
    long nValue = 0;
    switch (nOption) {
    case 'r':
        // Kept as 0, a value the numeric form cannot give. ParseBatchOptions accepts it at the end
        // only beside a --max-size.
        if (std::strcmp(pszValue, "auto") == 0) {
            pOptions->nReduce = 0;
            break;
        }
        // A power of two has a single bit set, so n & (n - 1) is 0: 4 & 3 = 0 passes, 6 & 5 = 4 is
        // refused. The range check must come first, as 0 would pass the bit test too.
        if (!ParseIntInRange(pszValue, 1, 8, &nValue) || (nValue & (nValue - 1)) != 0) {
            *pError = std::string("the reduction must be 1, 2, 4, 8 or auto, not ") + QuoteNameAlways(pszValue);
            return false;
        }
        pOptions->nReduce = static_cast<int>(nValue);
        break;
    case 'q':
        if (!ParseIntInRange(pszValue, 1, 100, &nValue)) {
            *pError = std::string("the quality must be an integer from 1 to 100, not ") + QuoteNameAlways(pszValue);
            return false;
        }
        pOptions->nQuality = static_cast<int>(nValue);
        break;
    case 'e': {
        EffectRequest request;
        if (!ParseEffectRequest(pszValue, &request, pError))
            return false;
        // Effects add up instead of replacing one another, and their order in the list is the
        // order they were given in.
        pOptions->effects.push_back(request);
        break;
    }
    case kSeed:
        // The upper bound is the largest 32-bit unsigned value, so the cast below loses nothing.
        if (!ParseIntInRange(pszValue, 0, 4294967295L, &nValue)) {
            *pError = std::string("the seed must be an integer from 0 to 4294967295, not ") + QuoteNameAlways(pszValue);
            return false;
        }
        pOptions->seed = static_cast<unsigned>(nValue);
        break;
    // Not reached from the two callers, which pass only the four options above.
    default:
    break;
    }
    return true;
}

}  // namespace

// Translates the written name to the number getopt_long would return and hands it to the same code
// as the command line.
bool ApplyRecipeOption(const std::string& strName, const std::string& strValue, BatchOptions* pOptions,
                       std::string* pError)
{
    // Names must match in full. getopt_long also takes a clear abbreviation such as "--qual"; a
    // recipe does not.
    const std::pair<const char*, int> kNames[] = {{"-r", 'r'}, {"--reduce", 'r'}, {"-q", 'q'}, {"--quality", 'q'},
                                                  {"-e", 'e'}, {"--effect", 'e'}, {"--seed", kSeed}};
    for (const auto& [pszName, nOption] : kNames)
        if (strName == pszName)
            return ApplyStackOption(nOption, strValue.c_str(), pOptions, pError);
    // The two strip options are plain flags: strValue is not looked at.
    if (strName == "--strip") {
        pOptions->bStrip = true;
        return true;
    }
    if (strName == "--strip-gps") {
        pOptions->bStripGps = true;
        return true;
    }
    *pError = "a recipe holds only -r, -q, -e, --seed, --strip and --strip-gps, not " + QuoteNameAlways(strName);
    return false;
}

namespace {

// Applies the recipe's options in their order, as if given where --recipe stands; a --seed
// beside an -e seeds that step only. False with a message for a file that cannot be read
// or holds anything but the options a recipe may hold.
bool ReadRecipeFile(const std::string& strPath, BatchOptions* pOptions, std::string* pError)
{
    // All lines are read before the first is applied, so a file that cannot be read changes
    // nothing.
    std::vector<RecipeLine> lines;
    if (!ReadRecipeLines(strPath, &lines, pError))
        return false;
    for (const RecipeLine& recipeLine : lines) {
        // Puts the file and line in front of the reason. It returns false so that a caller can
        // report and leave in one statement.
        auto lineError = [&](const std::string& strReason) {
            *pError = RecipeFileError(strPath, recipeLine, strReason);
            return false;
        };
        // Each line is gathered in fresh options, with no effects and no seed, which is how the
        // code below can tell what this line alone has given.
        BatchOptions line;
        for (const auto& [strName, strValue] : recipeLine.options) {
            // Reduction and quality are copied in before each option and back after it. Otherwise
            // a line with only an -e would write the defaults of the fresh struct back: a quality
            // of 80 given earlier would turn into 60.
            line.nReduce = pOptions->nReduce;
            line.nQuality = pOptions->nQuality;
            if (!ApplyRecipeOption(strName, strValue, &line, pError))
                return lineError(*pError);
            pOptions->nReduce = line.nReduce;
            pOptions->nQuality = line.nQuality;
            // Or-ed in, because the flag of a fresh line is false and a plain assignment would
            // undo an earlier --strip.
            pOptions->bStrip |= line.bStrip;
            pOptions->bStripGps |= line.bStripGps;
        }
        // Looked at once the whole line is applied, so --seed may stand before or after its -e.
        // With two effects it would be unclear which one the seed is for.
        if (line.seed && line.effects.size() > 1)
            return lineError("a seeded -e stands on a line of its own");
        // One effect on the line takes the seed for itself; a --seed on a line without effects
        // becomes the seed of the whole run, as on the command line.
        if (line.seed && line.effects.size() == 1)
            line.effects[0].seed = line.seed;
        else if (line.seed)
            pOptions->seed = line.seed;
        // Appended behind the effects given so far, so they also count towards the place of a
        // later --max-size: one -e and then a recipe of three put it at 4.
        pOptions->effects.insert(pOptions->effects.end(), line.effects.begin(), line.effects.end());
    }
    return true;
}

}  // namespace

const char* BatchUsage()
{
    // Built at the first call and kept until the program ends, which is what keeps the returned
    // pointer valid.
    static const std::string strUsage =
        "usage: lumetto-batch [options] INPUT...   (one with -o FILE, any with -o DIR/)\n"
        "  -r, --reduce N      reduction on opening: 1, 2, 4 or 8 (default 1);\n"
        "                      auto: the largest that still covers --max-size (twice\n"
        "                      it with --filter lanczos)\n"
        "  -q, --quality Q     JPEG quality from 1 to 100 (default 60)\n"
        "      --progressive   write progressive JPEG files (default: baseline)\n"
        "      --optimize      optimal Huffman tables: smaller files, the same pixels\n"
        "      --no-optimize   the library's standard tables (the default but with\n"
        "                      --target-size)\n"
        "      --sampling S    chroma sampling 444, 422 or 420 (default 420)\n"
        "      --target-size SIZE  JPEG files at the highest quality that keeps them\n"
        "                      within SIZE bytes (500k, 500kB, 2M; k = 1024, M = 1024 k),\n"
        "                      in place of -q; optimized unless --no-optimize\n"
        "  -e, --effect EFFECT repeatable; each applies to the previous result:\n" +
        EffectUsage() +
        "      --max-size WxH  reduce each picture to fit W x H (N: N x N, N%: that\n"
        "                      share of its size), aspect kept, never enlarged, with\n"
        "                      the --filter; between the -e options it comes where it\n"
        "                      is given (after them when given last)\n"
        "      --filter F      lanczos (Lanczos-3, sharp; the default) or box (exact\n"
        "                      area averaging, softer)\n"
        "      --seed N        seed the random effects with N instead of the clock;\n"
        "                      every file starts from it\n"
        "      --recipe FILE   the options of a recipe the window saved, in their place\n"
        "      --max-pixels N  refuse an input declaring more than N pixels (BMP and\n"
        "                      PPM are not checked; default 268435456)\n"
        "      --no-auto-orient  keep photos as stored, not turned by their EXIF tag\n"
        "      --strip         write JPEG files without metadata (by default the EXIF\n"
        "                      data, ICC profile, XMP, IPTC, comments and density are\n"
        "                      kept)\n"
        "      --strip-gps     write JPEG files without the GPS position\n"
        "  -o, --output PATH   a folder (existing, or ending in '/'), a file (.jpg/.jpeg,\n"
        "                      .bmp, .ppm) or '-' for standard output; without -o each\n"
        "                      result goes beside its input as <stem>m.jpg\n"
        "  -f, --format F      jpg, bmp or ppm for derived names and standard output\n"
        "      --suffix S      derived names are <stem>S.<ext> (default m)\n"
        "      --unique        number clashing output names instead of refusing them\n"
        "      --no-clobber    leave existing outputs alone, counted as skipped\n"
        "  -p, --preserve      outputs keep their input's modification and access times\n"
        "      --in-place      replace each input by its result (mode, owner and times\n"
        "                      kept; the effects are lossy); not with -o\n"
        "      --backup B      with --in-place: keep each original as NAME.~N~\n"
        "                      (B numbered), NAME~ (simple), either (existing:\n"
        "                      numbered when there are numbered ones) or NAME SUFFIX\n"
        "                      (B a name's end); a backup never replaces a file\n"
        "      --strict        a JPEG input the library warns about (damaged, cut short)\n"
        "                      is not written and counts as failed\n"
        "  -j, --jobs N        files at once, each on a thread (default: one per core)\n"
        "  -R, --recursive     folder inputs walked for their JPEG, HEIC/HEIF/AVIF, PNG,\n"
        "                      WebP and TIFF files, by extension (links to folders\n"
        "                      inside not followed); -o DIR/ mirrors the tree\n"
        "      --files-from F  input names from F, one a line ('-': standard input)\n"
        "  -0, --null          names in --files-from end with NUL, as find -print0 writes\n"
        "  -n, --dry-run       print each input -> output and the effects; write nothing\n"
        "  -v, --verbose       a line per file: input -> output (size, bytes)\n"
        "      --quiet         errors only\n"
        "  -h, --help          show this help\n"
        "      --version       show the version\n"
        "inputs: JPEG, HEIC/HEIF/AVIF, PNG, WebP, TIFF, 24-bit BMP, binary PPM; '-' reads\n"
        "standard input\n"
        "exit status: 0 all written; 1 some input failed; 2 usage error\n";
    return strUsage.c_str();
}

bool ParseBatchOptions(int argc, char** argv, BatchOptions* pOptions, std::string* pError)
{
    // With a null third field getopt_long returns the fourth, so a long name with a letter arrives
    // in the same case as the letter. The entry of zeros ends the table.
    static const option kOptions[] = {
        {"reduce", required_argument, nullptr, 'r'},
        {"quality", required_argument, nullptr, 'q'},
        {"effect", required_argument, nullptr, 'e'},
        {"seed", required_argument, nullptr, kSeed},
        {"recipe", required_argument, nullptr, kRecipe},
        {"max-pixels", required_argument, nullptr, kMaxPixels},
        {"no-auto-orient", no_argument, nullptr, kNoAutoOrient},
        {"strip", no_argument, nullptr, kStrip},
        {"strip-gps", no_argument, nullptr, kStripGps},
        {"output", required_argument, nullptr, 'o'},
        {"format", required_argument, nullptr, 'f'},
        {"suffix", required_argument, nullptr, kSuffix},
        {"jobs", required_argument, nullptr, 'j'},
        {"files-from", required_argument, nullptr, kFilesFrom},
        {"null", no_argument, nullptr, '0'},
        {"dry-run", no_argument, nullptr, 'n'},
        {"no-clobber", no_argument, nullptr, kNoClobber},
        {"unique", no_argument, nullptr, kUnique},
        {"strict", no_argument, nullptr, kStrict},
        {"preserve", no_argument, nullptr, 'p'},
        {"recursive", no_argument, nullptr, 'R'},
        {"in-place", no_argument, nullptr, kInPlace},
        {"backup", required_argument, nullptr, kBackup},
        {"progressive", no_argument, nullptr, kProgressive},
        {"optimize", no_argument, nullptr, kOptimize},
        {"no-optimize", no_argument, nullptr, kNoOptimize},
        {"sampling", required_argument, nullptr, kSampling},
        {"target-size", required_argument, nullptr, kTargetSize},
        {"max-size", required_argument, nullptr, kMaxSize},
        {"filter", required_argument, nullptr, kFilter},
        {"verbose", no_argument, nullptr, 'v'},
        {"quiet", no_argument, nullptr, kQuiet},
        {"help", no_argument, nullptr, 'h'},
        {"version", no_argument, nullptr, kVersion},
        {nullptr, 0, nullptr, 0},
    };
    // Filled apart from the caller's struct, which is replaced only at the very end: a false
    // return leaves *pOptions untouched, even when a recipe was half applied.
    BatchOptions options;
    opterr = 0;  // our own one-line messages
    // In the GNU library 0 also resets the place inside a cluster of letters, which 1 would not.
    optind = 0;  // a fresh scan, also when called again
    for (;;) {
        // The leading ':' makes a missing value come back as ':' and not as '?', which gives it a
        // message of its own. A letter followed by ':' takes a value. The same letters are listed
        // again in the default branch; keep the two in step.
        const int nOption = getopt_long(argc, argv, ":r:q:e:o:f:j:0nvhpR", kOptions, nullptr);
        if (nOption == -1)
            break;
        long nValue = 0;
        switch (nOption) {
        case 'r':
        case 'q':
        case 'e':
        case kSeed:
            if (!ApplyStackOption(nOption, optarg, &options, pError))
                return false;
            break;
        // The recipe writes into the same options, so a -q after --recipe overrides the recipe's
        // quality and one before it is overridden.
        case kRecipe:
            if (!ReadRecipeFile(optarg, &options, pError))
                return false;
            break;
        case kMaxPixels:
            if (!ParseIntInRange(optarg, 1, LONG_MAX, &nValue)) {
                *pError = std::string("the pixel limit must be a positive integer, not ") + QuoteNameAlways(optarg);
                return false;
            }
            options.nMaxPixels = nValue;
            break;
        case 'o':
            // An empty name would still count as -o given, because output is an optional and tells
            // only set from unset.
            if (!*optarg) {
                *pError = "the output name is empty";
                return false;
            }
            options.output = optarg;
            break;
        case 'f': {
            const std::string strFormat = optarg;
            if (strFormat != "jpg" && strFormat != "jpeg" && strFormat != "bmp" && strFormat != "ppm") {
                *pError = "the format must be jpg, bmp or ppm, not " + QuoteNameAlways(strFormat);
                return false;
            }
            // Stored as written, so whoever reads it has to treat "jpg" and "jpeg" alike.
            options.format = strFormat;
            break;
        }
        case kSuffix:
            // The suffix becomes part of a derived file name, where a '/' would turn it into a
            // path into another folder.
            if (std::strchr(optarg, '/')) {
                *pError = std::string("the suffix cannot contain '/': ") + QuoteNameAlways(optarg);
                return false;
            }
            options.strSuffix = optarg;
            break;
        case 'j':
            // 0 is refused here and so keeps its meaning of one job per core, the default when -j
            // is absent.
            if (!ParseIntInRange(optarg, 1, kMaxJobs, &nValue)) {
                *pError = std::string("the number of jobs must be an integer from 1 to ") + std::to_string(kMaxJobs) +
                          ", not " + QuoteNameAlways(optarg);
                return false;
            }
            options.nJobs = static_cast<int>(nValue);
            break;
        case kFilesFrom: options.filesFrom.push_back(optarg); break;
        case '0': options.bNullSeparated = true; break;
        case 'n': options.bDryRun = true; break;
        case kNoClobber: options.bNoClobber = true; break;
        case kNoAutoOrient: options.bNoAutoOrient = true; break;
        case kStrip: options.bStrip = true; break;
        case kStripGps: options.bStripGps = true; break;
        case kUnique: options.bUnique = true; break;
        case kStrict: options.bStrict = true; break;
        case 'p': options.bPreserve = true; break;
        case 'R': options.bRecursive = true; break;
        case kInPlace: options.bInPlace = true; break;
        case kBackup:
            // No rule from the text means falling out of the if to the error below; the break
            // inside it leaves the switch.
            if (const std::optional<BackupRule> rule = BackupRuleFrom(optarg)) {
                options.backup = *rule;
                break;
            }
            *pError = std::string("the backup suffix must be a name's end (or numbered, existing, simple), not ") +
                      QuoteNameAlways(optarg);
            return false;
        case kProgressive: options.encoding.bProgressive = true; break;
        // The last of the two given decides. The separate flag records that there was a choice at
        // all, since bOptimize alone cannot tell --no-optimize from the default, and --target-size
        // optimizes unless told not to.
        case kOptimize:
        case kNoOptimize:
            options.encoding.bOptimize = nOption == kOptimize;
            options.bOptimizeChosen = true;
            break;
        case kFilter:
            if (std::strcmp(optarg, "lanczos") != 0 && std::strcmp(optarg, "box") != 0) {
                *pError = std::string("the filter must be lanczos or box, not ") + QuoteNameAlways(optarg);
                return false;
            }
            options.bBoxFilter = std::strcmp(optarg, "box") == 0;
            break;
        case kSampling:
            // Only these three texts get through, so atoi further down needs no check of its own.
            if (std::strcmp(optarg, "444") != 0 && std::strcmp(optarg, "422") != 0 && std::strcmp(optarg, "420") != 0) {
                *pError = std::string("the sampling must be 444, 422 or 420, not ") + QuoteNameAlways(optarg);
                return false;
            }
            options.encoding.nSampling = std::atoi(optarg);
            break;
        // With one -e before it and one after, nResizeAt becomes 1: the first effect works on the
        // full picture, the second on the reduced one. Given twice, the last sets both size and
        // place.
        case kMaxSize:
            if (!ParseMaxSize(optarg, &options)) {
                *pError = "the size must be WIDTHxHEIGHT, N (the longer side) or N% (1 to 100), each from 1 to "
                          "65535, not " + QuoteNameAlways(optarg);
                return false;
            }
            // Where it stands among the effects is where the picture is reduced.
            options.nResizeAt = static_cast<int>(options.effects.size());
            break;
        // The text is kept beside the parsed number of bytes, so the size can be shown the way it
        // was typed.
        case kTargetSize:
            if (!ParseByteSize(optarg, &options.nTargetBytes)) {
                *pError = std::string("the target size must be a number of bytes with k, kB or M (500k, 2M), not ") +
                          QuoteNameAlways(optarg);
                return false;
            }
            options.strTargetSize = optarg;
            break;
        case 'v': options.bVerbose = true; break;
        case kQuiet: options.bQuiet = true; break;
        case 'h': options.bHelp = true; break;
        case kVersion: options.bVersion = true; break;
        // getopt_long has already stepped past the argument, so the option in question is at
        // optind - 1. It is the last argument of all, as any following one would have been taken
        // for the value.
        case ':':
            *pError = "option " + QuoteNameAlways(OptionGiven(argv[optind - 1])) + " needs a value";
            return false;
        // '?' covers two mistakes, told apart by optopt. "--strip=1" leaves kStrip there and
        // "--verbose=1" leaves 'v', both known options that take no value. An unknown "-x" leaves
        // 'x', and an unknown long name leaves 0, so its name is taken from the argument. ':' is
        // ruled out because strchr finds it in the list although it is no option.
        default:
            // A long option given a value it does not take comes back as its own number.
            if (optopt >= kSeed || (optopt > 0 && std::strchr("r:q:e:o:f:j:0nvhpR", optopt) && optopt != ':'))
                *pError = "option " + QuoteNameAlways(OptionGiven(argv[optind - 1])) + " takes no value";
            else
                *pError = "unknown option " +
                          QuoteNameAlways(optopt > 0 && optopt < 128 ? std::string("-") + char(optopt)
                                                                     : OptionGiven(argv[optind - 1]));
            return false;
        }
    }
    // GNU getopt_long moves the inputs behind the options as it scans, so they may be mixed on the
    // command line; argv can therefore end up in another order. What follows a "--" is taken as
    // input even with a leading '-'.
    for (int i = optind; i < argc; ++i)
        options.inputs.push_back(argv[i]);
    // Possible only after the scan, as --max-size may follow -r auto or the auto may come from a
    // recipe. The width alone stands for the box form, since ParseMaxSize sets width and height
    // together, each at least 1.
    if (options.nReduce == 0 && options.nMaxWidth == 0 && options.nMaxPercent == 0) {
        *pError = "-r auto goes with --max-size";
        return false;
    }
    // When both -o and --no-clobber are given the message names -o.
    if (options.bInPlace && (options.output || options.bNoClobber)) {
        *pError = std::string("--in-place cannot go with ") + (options.output ? "-o" : "--no-clobber");
        return false;
    }
    if (options.backup.kind != BackupRule::Kind::None && !options.bInPlace) {
        *pError = "--backup goes with --in-place";
        return false;
    }
    if (options.bVerbose && options.bQuiet) {
        *pError = "--verbose and --quiet cannot go together";
        return false;
    }
    // Help and version need no input, though the checks above still apply to them. A --files-from
    // is enough here, whatever its list holds, as it is not opened at this point.
    if (!options.bHelp && !options.bVersion && options.inputs.empty() && options.filesFrom.empty()) {
        *pError = "no input file";
        return false;
    }
    *pOptions = std::move(options);
    return true;
}
