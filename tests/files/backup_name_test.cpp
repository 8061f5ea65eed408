// Backup names on GNU cp's conventions.
#include <gtest/gtest.h>

#include <string>

#include "files/backup_name.h"
#include "tests/support/test_files.h"

// Checks how a text value becomes a backup rule, then how that rule and the names already beside a
// file decide the next backup's name.
TEST(BackupName, RulesAsCpSpellsThem)
{
    const struct Case {
        const char* pValue;
        BackupRule::Kind kind;
        const char* pSuffix;
    } cases[] = {
        {"numbered", BackupRule::Kind::Numbered, "~"}, {"t", BackupRule::Kind::Numbered, "~"},
        {"existing", BackupRule::Kind::Existing, "~"}, {"nil", BackupRule::Kind::Existing, "~"},
        {"simple", BackupRule::Kind::Simple, "~"},     {"never", BackupRule::Kind::Simple, "~"},
        {".orig", BackupRule::Kind::Simple, ".orig"},  {"-old", BackupRule::Kind::Simple, "-old"},
    };
    for (const Case& c : cases) {
        const std::optional<BackupRule> rule = BackupRuleFrom(c.pValue);
        // Stops the test here on a missing rule, since the lines below dereference it.
        ASSERT_TRUE(rule) << c.pValue;
        EXPECT_EQ(rule->kind, c.kind) << c.pValue;
        EXPECT_EQ(rule->strSuffix, c.pSuffix) << c.pValue;
    }
    // Text that is no keyword becomes a suffix, except when empty or holding a slash.
    EXPECT_FALSE(BackupRuleFrom(""));
    EXPECT_FALSE(BackupRuleFrom("a/b"));
}

TEST(BackupName, NumbersCountOnlyTrueNumberedBackups)
{
    TempDir dir;
    const std::string strPath = dir.Path("p.jpg");
    EXPECT_EQ(HighestBackupNumber(strPath), 0u);
    // With no numbered backup present, "existing" falls back to the plain suffix.
    EXPECT_EQ(BackupNameFor(strPath, *BackupRuleFrom("existing")), strPath + "~");
    // Only ~2~ and ~10~ count: the others have a leading zero, no number, no closing tilde or
    // another file's name.
    for (const char* pName : {"p.jpg.~2~", "p.jpg.~10~", "p.jpg.~011~", "p.jpg.~x~", "p.jpg.~~", "q.jpg.~99~",
                              "p.jpg.~12", "pp.jpg.~50~"})
        WriteFileBytes(dir.Path(pName), "");
    // Compared as numbers; as text, 2 would beat 10.
    EXPECT_EQ(HighestBackupNumber(strPath), 10u);
    EXPECT_EQ(BackupNameFor(strPath, *BackupRuleFrom("numbered")), strPath + ".~11~");
    EXPECT_EQ(BackupNameFor(strPath, *BackupRuleFrom("existing")), strPath + ".~11~");
    EXPECT_EQ(BackupNameFor(strPath, *BackupRuleFrom(".orig")), strPath + ".orig");
}
