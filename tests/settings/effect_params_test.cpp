// Every value of every effect has its own stored setting, and its default is the table's.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "settings/effect_params.h"
#include "settings/settings_store.h"

TEST(EffectStoredValues, EveryValueHasASettingOfItsOwn)
{
    AppSettingsRecord record;
    std::set<const int32_t*> seen;
    for (const EffectParams& effect : kEffectParams) {
        for (size_t i = 0; i < kMaxEffectParams; ++i) {
            int32_t* pStored = StoredEffectValue(record, effect.nType, i);
            SCOPED_TRACE(testing::Message() << effect.pszBatchName << " value " << i);
            if (i >= effect.params.size()) {
                EXPECT_EQ(pStored, nullptr);
                continue;
            }
            ASSERT_NE(pStored, nullptr);
            EXPECT_TRUE(seen.insert(pStored).second);
            // The seven first effects keep their values among the persisted ones, so the stored
            // file holds the same values as ever; one added since keeps its own key beside them.
            const char* pszKey = effect.params[i].pszStoredKey;
            if (effect.nType <= EFFECT_GLASS)
                EXPECT_NE(FindStoredIntField(pszKey), nullptr);
            else
                EXPECT_EQ(pStored, &record.ExtraEffectValues.at(pszKey));
            EXPECT_EQ(EffectDefault(pszKey), effect.params[i].nDefault);
        }
    }
}

TEST(EffectStoredValues, TheTableIsInNumberOrderAndEachEntryHoldsTogether)
{
    ASSERT_EQ(kEffectParams.size(), size_t(EFFECT_TYPE_END - 1));
    std::set<std::string> names;
    for (size_t i = 0; i < kEffectParams.size(); ++i) {
        EXPECT_EQ(kEffectParams[i].nType, int(i + 1));
        EXPECT_TRUE(EffectIsSound(kEffectParams[i])) << kEffectParams[i].pszBatchName;
        EXPECT_TRUE(names.insert(kEffectParams[i].pszBatchName).second);
        EXPECT_EQ(FindEffectParams(int(i + 1)), &kEffectParams[i]);
    }
    EXPECT_EQ(FindEffectParams(0), nullptr);
    EXPECT_EQ(FindEffectParams(EFFECT_TYPE_END), nullptr);
}
