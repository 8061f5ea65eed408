// The bash completion run by a real bash: names with spaces, and which names are offered.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "batch_fixture.h"

TEST_F(BatchTool, CompletionKeepsNamesWithSpacesWhole)
{
    // The names share beginnings so that the filter decides: "my " fits a photo, a text file and
    // the folder below, while "x" fits none of the words completed.
    for (const char* pFile : {"my photo.jpg", "my notes.txt", "recipe one.txt", "x"})
        WriteFileBytes(m_dir.Path(pFile), "x");
    std::filesystem::create_directory(m_dir.Path("my folder"));
    // Each call completes its last word; the answers end with "--".
    const std::string strScript = std::string("shopt -s extglob\n. '") + LUMETTO_CLI_DIR + "/lumetto-batch.bash'\n" +
                                  "complete_words() { COMP_WORDS=(\"$@\"); COMP_CWORD=$(($# - 1)); COMPREPLY=();\n"
                                  "  _lumetto_batch; printf '%s\\n' \"${COMPREPLY[@]}\" --; }\n"
                                  "complete_words lumetto-batch 'my '\n"
                                  "complete_words lumetto-batch --recipe 're'\n"
                                  "complete_words lumetto-batch -o 'my n'\n"
                                  "complete_words lumetto-batch --reci\n"
                                  "complete_words lumetto-batch --str\n"
                                  "complete_words lumetto-batch -e 'gl'\n";
    ProgramRun run;
    // The two options keep the user's own start-up files from changing how completion behaves.
    run.args = {"bash", "--norc", "--noprofile", "-c", strScript};
    // Completion looks for names in the working folder, so bash has to run where the files were
    // made.
    run.strFolder = m_dir.Path();
    run.strStdout = m_dir.Path("out.txt");
    run.strStderr = m_dir.Path("err.txt");
    ASSERT_EQ(WaitProgram(StartProgram(run)), 0) << ReadFileBytes(run.strStderr);
    // Each answer is one line per offered name. An input offers "my photo.jpg" and the folder but
    // not the text file, while --recipe and -o offer text files too. A name split at its space
    // would appear as two lines, "my" and "photo.jpg". "glass:" keeps its colon because parameters
    // may follow.
    EXPECT_EQ(ReadFileBytes(run.strStdout), "my photo.jpg\nmy folder\n--\n"
                                            "recipe one.txt\n--\n"
                                            "my notes.txt\n--\n"
                                            "--recipe\n--\n"
                                            "--strict\n--strip\n--strip-gps\n--\n"
                                            "glass:\n--\n");
}

// An input's name is offered when the tool opens its kind: the names -R walks for, BMP and PPM.
TEST_F(BatchTool, CompletionOffersThePictureNamesTheToolOpens)
{
    // Upper and lower case endings both count. The last two names show that the ending must match
    // whole and at the very end: .png.txt and .pngs are not offered.
    const struct {
        const char* pName;
        bool bOffered;
    } kNames[] = {
        {"shot.jpeg", true}, {"shot.png", true},  {"shot.PNG", true},  {"shot.HEIC", true},     {"shot.heif", true},
        {"shot.hif", true},  {"shot.AVIF", true}, {"shot.webp", true}, {"shot.TIF", true},      {"shot.tiff", true},
        {"shot.BMP", true},  {"shot.ppm", true},  {"shot.gif", false}, {"shot.png.txt", false}, {"shot.pngs", false},
    };
    std::vector<std::string> offered;
    for (const auto& name : kNames) {
        WriteFileBytes(m_dir.Path(name.pName), "x");
        if (name.bOffered)
            offered.push_back(name.pName);
    }
    // std::sort compares bytes, as sort does under LC_ALL=C, so capitals come first in both lists
    // and the order in which bash finds the names does not matter.
    std::sort(offered.begin(), offered.end());
    std::string strExpected;
    for (const std::string& strName : offered)
        strExpected += strName + "\n";
    // COMP_CWORD counts from 0, so 3 selects "shot.". It follows the finished pair -e auto and is
    // therefore completed as an input, not as an effect.
    const std::string strScript = std::string("shopt -s extglob\n. '") + LUMETTO_CLI_DIR + "/lumetto-batch.bash'\n" +
                                  "COMP_WORDS=(lumetto-batch -e auto shot.); COMP_CWORD=3; _lumetto_batch\n"
                                  "printf '%s\\n' \"${COMPREPLY[@]}\" | LC_ALL=C sort\n";
    ProgramRun run;
    run.args = {"bash", "--norc", "--noprofile", "-c", strScript};
    run.strFolder = m_dir.Path();
    run.strStdout = m_dir.Path("out.txt");
    run.strStderr = m_dir.Path("err.txt");
    ASSERT_EQ(WaitProgram(StartProgram(run)), 0) << ReadFileBytes(run.strStderr);
    EXPECT_EQ(ReadFileBytes(run.strStdout), strExpected);
}
