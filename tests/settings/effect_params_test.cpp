// Every value of every effect has its own stored setting, and its default is the table's.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "settings/effect_params.h"

TEST(EffectStoredFields, EveryValueHasAFieldOfItsOwn)
{
    std::vector<StoredField> seen;
    for (const EffectParams& effect : kEffectParams) {
        for (size_t i = 0; i < kMaxEffectParams; ++i) {
            const StoredField pField = EffectStoredField(effect.nType, i);
            SCOPED_TRACE(testing::Message() << effect.pszBatchName << " value " << i);
            if (i >= effect.params.size()) {
                EXPECT_EQ(pField, nullptr);
                continue;
            }
            ASSERT_NE(pField, nullptr);
            EXPECT_EQ(std::count(seen.begin(), seen.end(), pField), 0);
            seen.push_back(pField);
            EXPECT_EQ(EffectDefault(pField), effect.params[i].nDefault);
        }
    }
}
