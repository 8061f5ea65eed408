// Output names are worked out before any work: shared names and names of inputs are refused
// (or numbered on request), however the paths are spelled.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "batch/output_names.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Checks how PlanOutputs gives each input an output name or a refusal. The fixture lays out
// folders, small files, a folder link and a hard link, then makes its folder the current one, so
// the cases can use short relative paths. Rule() turns an output argument into the OutputRule that
// goes in with the inputs. One test runs a table of clashes, refused or numbered; the other covers
// folder against file, suffixes and formats.
class OutputNames : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* pFolder : {"d1", "d2", "out", "real"})
            fs::create_directory(m_dir.Path(pFolder));
        // One byte is enough, as planning goes by names and file identity and needs no picture to
        // decode.
        for (const char* pFile : {"p.jpg", "p.bmp", "pm.jpg", "d1/p.jpg", "d2/p.jpg", "real/q.jpg", "IMG.JPG"})
            WriteFileBytes(m_dir.Path(pFile), "x");
        fs::create_directory_symlink(m_dir.Path("real"), m_dir.Path("link"));
        // The two names share no spelling and neither is a link to the other, so only the identity
        // of the file on disk shows that they are one.
        fs::create_hard_link(m_dir.Path("p.bmp"), m_dir.Path("hard.jpg"));
        m_strOldDir = fs::current_path();
        fs::current_path(m_dir.Path());
    }
    // The current folder belongs to the whole process, so it is put back for the next test, and
    // before m_dir is destroyed.
    void TearDown() override { fs::current_path(m_strOldDir); }

    TempDir m_dir;
    std::string m_strOldDir;
};

// An empty strOutput stands for no -o and leaves the rule's kind and path at their defaults.
// OutputKindOf tells an existing folder by looking at the disk, so "out" counts as one only once
// SetUp has run.
OutputRule Rule(const std::string& strOutput, bool bUnique = false)
{
    OutputRule rule;
    if (!strOutput.empty()) {
        rule.kind = OutputKindOf(strOutput);
        rule.strPath = strOutput;
    }
    rule.bUnique = bUnique;
    return rule;
}

}  // namespace

TEST_F(OutputNames, ClashesAreRefusedOrNumbered)
{
    // Without a clash p.jpg becomes pm.jpg. In a clash every file involved is refused, not just
    // the later one. With bUnique the first keeps the plain name and the next get -1 and -2; a
    // different name in between, such as IMGm.jpg, does not restart the count.
    struct Case {
        const char* pWhat;
        std::vector<std::string> inputs;
        std::string strOutput;
        bool bUnique;
        // Per input: the output name, or "!" + a piece of the refusal.
        std::vector<std::string> expected;
    } cases[] = {
        {"plain", {"p.jpg", "d1/p.jpg"}, "", false, {"pm.jpg", "d1/pm.jpg"}},
        {"two folders into one", {"d1/p.jpg", "d2/p.jpg"}, "out", false,
         {"!out/pm.jpg would also be the result of d2/p.jpg", "!out/pm.jpg would also be the result of d1/p.jpg"}},
        {"two extensions, one stem", {"p.jpg", "p.bmp"}, "", false, {"!would also be the result of p.bmp", "!would also be the result of p.jpg"}},
        {"an earlier result among the inputs", {"p.jpg", "pm.jpg"}, "", false,
         {"!refusing to write over the input pm.jpg", "pmm.jpg"}},
        {"one input twice, spelled apart", {"d1/p.jpg", "d2/../d1/./p.jpg"}, "out/", false,
         {"!would also be the result", "!would also be the result"}},
        {"a folder reached through a link", {"real/q.jpg", "link/q.jpg"}, "", false,
         {"!would also be the result of link/q.jpg", "!would also be the result of real/q.jpg"}},
        {"-o names the input", {"p.jpg"}, "p.jpg", false, {"!refusing to write over the input p.jpg"}},
        {"-o is a hard link to the input", {"p.bmp"}, "hard.jpg", false, {"!refusing to write over the input p.bmp"}},
        {"numbered on request", {"d1/p.jpg", "d2/p.jpg", "p.jpg"}, "out", true, {"out/pm.jpg", "out/pm-1.jpg", "out/pm-2.jpg"}},
        {"numbering goes on past other names", {"d1/p.jpg", "IMG.JPG", "d2/p.jpg", "p.jpg", "pm.jpg"}, "out", true,
         {"out/pm.jpg", "out/IMGm.jpg", "out/pm-1.jpg", "out/pm-2.jpg", "out/pmm.jpg"}},
        {"numbered past an input", {"p.jpg", "pm.jpg"}, "", true, {"pm-1.jpg", "pmm.jpg"}},
        {"a file named as the input, numbered", {"p.jpg"}, "p.jpg", true, {"p-1.jpg"}},
    };
    for (const Case& c : cases) {
        // The plan keeps the order of the inputs, so entry i answers for input i.
        const std::vector<PlannedFile> plan = PlanOutputs(c.inputs, Rule(c.strOutput, c.bUnique));
        ASSERT_EQ(plan.size(), c.expected.size()) << c.pWhat;
        for (size_t i = 0; i < plan.size(); ++i) {
            const std::string& strWant = c.expected[i];
            if (strWant[0] == '!') {
                EXPECT_NE(plan[i].strRefusal.find(strWant.substr(1)), std::string::npos)
                    << c.pWhat << ": " << c.inputs[i] << " refusal '" << plan[i].strRefusal << "'";
            } else {
                // A name counts only when there is no refusal beside it.
                EXPECT_EQ(plan[i].strRefusal, "") << c.pWhat << ": " << c.inputs[i];
                EXPECT_EQ(plan[i].strOutput, strWant) << c.pWhat << ": " << c.inputs[i];
            }
        }
    }
}

TEST_F(OutputNames, FolderFileAndFormatRules)
{
    EXPECT_EQ(OutputKindOf("-"), OutputRule::Kind::StandardOutput);
    EXPECT_EQ(OutputKindOf("new/"), OutputRule::Kind::Folder);  // a trailing slash, existing or not
    EXPECT_EQ(OutputKindOf("out"), OutputRule::Kind::Folder);   // an existing folder
    EXPECT_EQ(OutputKindOf("new.jpg"), OutputRule::Kind::File);
    EXPECT_EQ(OutputKindOf("p.jpg"), OutputRule::Kind::File);

    // One input into a folder is named as many would be.
    EXPECT_EQ(PlanOutputs({"IMG.JPG"}, Rule("out/"))[0].strOutput, "out/IMGm.jpg");

    // The suffix takes the place of the usual "m", and a forced format also decides the extension:
    // IMG.JPG becomes IMG_x.bmp.
    OutputRule rule = Rule("");
    rule.strSuffix = "_x";
    rule.format = PictureFormat::Bmp;
    const PlannedFile file = PlanOutputs({"IMG.JPG"}, rule)[0];
    EXPECT_EQ(file.strOutput, "IMG_x.bmp");
    EXPECT_EQ(file.format, PictureFormat::Bmp);

    struct FileCase {
        const char* pOutput;
        std::optional<PictureFormat> forced;
        PictureFormat expected;
    } files[] = {
        {"a.JPEG", std::nullopt, PictureFormat::Jpeg},
        {"a.Bmp", std::nullopt, PictureFormat::Bmp},
        {"a.ppm", std::nullopt, PictureFormat::Ppm},
        {"a.jpg", PictureFormat::Ppm, PictureFormat::Ppm},  // -f wins over the extension
    };
    for (const FileCase& f : files) {
        OutputRule fileRule = Rule(f.pOutput);
        fileRule.format = f.forced;
        EXPECT_EQ(PlanOutputs({"p.jpg"}, fileRule)[0].format, f.expected) << f.pOutput;
    }
    EXPECT_FALSE(FormatFromExtension("a.png"));
    // Without a dot "jpg" is a whole file name and not an extension, so the result is empty.
    EXPECT_FALSE(FormatFromExtension("jpg"));
    EXPECT_FALSE(FormatFromName("gif"));
}

