// Loading and saving AppSettings through a profile store kept in memory.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "settings/app_settings.h"
#include "settings/profile_store.h"
#include "settings/settings_store.h"

namespace {

// Keeps what was written and the order of every access; a value stored as text where an
// integer is asked (or the reverse) cannot be read as asked and gives the default.
class MemoryProfile : public CProfileStore {
public:
    // Keyed as "section/entry". The variant remembers which kind was written, and the typed
    // getters compare against that kind.
    std::map<std::string, std::variant<int32_t, std::string>> values;
    std::vector<std::string> reads;
    std::vector<std::string> writes;
    int nHeld = 0;           // open BeginWrites
    int nBatches = 0;        // EndWrites that closed the outermost one
    int nWritesAlone = 0;    // writes outside any batch, each a file write of its own

    int32_t GetProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nDefault) override
    {
        // Logged before the lookup, so a read that ends in its default still counts and the order
        // can be checked on an empty store.
        reads.push_back(strEntry);
        const auto it = values.find(strSection + "/" + strEntry);
        // The kind is tested before std::get, which would throw on a value of the other kind
        // instead of giving the default.
        return it != values.end() && std::holds_alternative<int32_t>(it->second) ? std::get<int32_t>(it->second)
                                                                                  : nDefault;
    }
    std::string GetProfileString(const std::string& strSection, const std::string& strEntry,
                                 const std::string& strDefault) override
    {
        reads.push_back(strEntry);
        const auto it = values.find(strSection + "/" + strEntry);
        return it != values.end() && std::holds_alternative<std::string>(it->second)
                   ? std::get<std::string>(it->second)
                   : strDefault;
    }
    bool WriteProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nValue) override
    {
        Wrote(strEntry);
        values[strSection + "/" + strEntry] = nValue;
        return true;
    }
    bool WriteProfileString(const std::string& strSection, const std::string& strEntry,
                            const std::string& strValue) override
    {
        Wrote(strEntry);
        values[strSection + "/" + strEntry] = strValue;
        return true;
    }
    void BeginWrites() override { ++nHeld; }
    // Adds 1 only when the count comes back to 0. With two nested BeginWrites the first EndWrites
    // leaves nHeld at 1 and adds 0, the second reaches 0 and adds 1.
    void EndWrites() override { nBatches += --nHeld == 0; }
    void Wrote(const std::string& strEntry)
    {
        writes.push_back(strEntry);
        nWritesAlone += nHeld == 0;
    }
};

// The 22 persisted values, then those of any effect added since.
const std::vector<std::string> kStoredOrder = [] {
    std::vector<std::string> order = {
        "BasePath", "CameraPath", "Rate", "DspTime", "CompressPath", "CompressDenom", "CompressRate", "SameFolder",
        "ExifCheck", "Hue", "Saturation", "Value", "Color", "PicWindow", "Delete", "Edge", "Depth", "Sharp",
        "ModMode", "FrameMode", "MosaicMode", "MosaicRate"};
    // This runs while globals are being initialised, before main, so whatever ExtraEffectParams
    // reads must be ready by then.
    for (const EffectParam* pParam : ExtraEffectParams())
        order.push_back(pParam->pszStoredKey);
    return order;
}();

class SettingsStoreTest : public ::testing::Test {
protected:
    // The test framework makes a new fixture for each test, but AppSettings is global and would
    // carry one test's values into the next.
    void SetUp() override { AppSettings = AppSettingsRecord(); }
    MemoryProfile profile;
    // Built on profile, so profile has to be declared first: members are initialised in
    // declaration order.
    CSettingsStore store{profile};
};

TEST_F(SettingsStoreTest, FirstStartGivesEveryDefaultInStoredOrder)
{
    // The profile is empty, so each read hands back the default that the store passed in, and the
    // values checked below are the store's own defaults.
    store.LoadSettings();
    EXPECT_EQ(profile.reads, kStoredOrder);
    EXPECT_EQ(AppSettings.BasePath, "D:\\Snapwell");
    EXPECT_EQ(AppSettings.CameraPath, "");
    EXPECT_EQ(AppSettings.Rate, "0.4");
    EXPECT_EQ(AppSettings.DspTime, 3);
    EXPECT_EQ(AppSettings.CompressPath, "D:\\Snapwell\\縮小画像フォルダ");
    EXPECT_EQ(AppSettings.CompressDenom, 2);
    EXPECT_EQ(AppSettings.CompressRate, 60);
    EXPECT_EQ(AppSettings.SameFolder, 0);
    EXPECT_EQ(AppSettings.ExifCheck, 0);
    EXPECT_EQ(AppSettings.Hue, 0);
    EXPECT_EQ(AppSettings.Saturation, 40);
    EXPECT_EQ(AppSettings.Value, 10);
    EXPECT_EQ(AppSettings.Color, 1);
    EXPECT_EQ(AppSettings.PicWindow, 0);
    EXPECT_EQ(AppSettings.Delete, 1);
    EXPECT_EQ(AppSettings.Edge, 50);
    EXPECT_EQ(AppSettings.Depth, 50);
    EXPECT_EQ(AppSettings.Sharp, 50);
    EXPECT_EQ(AppSettings.ModMode, 1);
    EXPECT_EQ(AppSettings.FrameMode, 1);
    EXPECT_EQ(AppSettings.MosaicMode, 1);
    EXPECT_EQ(AppSettings.MosaicRate, 50);

    // Nothing was changed since loading, yet each value is expected to be written, in the same
    // order as it was read.
    store.SaveSettings();
    EXPECT_EQ(profile.writes, kStoredOrder);
    // All in one batch, so the file is written once.
    EXPECT_EQ(profile.nBatches, 1);
    // Zero here shows that each BeginWrites had its EndWrites.
    EXPECT_EQ(profile.nHeld, 0);
    EXPECT_EQ(profile.nWritesAlone, 0);
}

TEST_F(SettingsStoreTest, StoredValuesComeBackUnchangedAndUnvalidated)
{
    // Only 14 entries are given. CompressRate, Saturation and the others left out must come from
    // their defaults.
    const std::map<std::string, std::variant<int32_t, std::string>> stored = {
        {"SnapwellerSettings/BasePath", std::string("E:\\写真")},
        {"SnapwellerSettings/CameraPath", std::string("F:\\DCIM")},
        {"SnapwellerSettings/Rate", std::string("0.75")},
        {"SnapwellerSettings/DspTime", 9},
        {"SnapwellerSettings/CompressPath", std::string("G:\\小さい")},
        {"SnapwellerSettings/CompressDenom", 3},
        {"SnapwellerSettings/SameFolder", 1},
        {"SnapwellerSettings/ExifCheck", -7},
        {"SnapwellerSettings/Hue", -180},
        {"SnapwellerSettings/Color", 0},
        {"SnapwellerSettings/PicWindow", 2},
        {"SnapwellerSettings/Delete", 0},
        {"SnapwellerSettings/ModMode", 9},
        {"SnapwellerSettings/Sharp", 150},
    };
    profile.values = stored;
    store.LoadSettings();
    EXPECT_EQ(AppSettings.CompressDenom, 3);
    EXPECT_EQ(AppSettings.ModMode, 9);
    EXPECT_EQ(AppSettings.Sharp, 150);
    EXPECT_EQ(AppSettings.Hue, -180);

    store.SaveSettings();
    // Compares kind as well as content, since variants of different kinds are never equal: a
    // number saved back as text would fail here.
    for (const auto& [key, value] : stored)
        EXPECT_EQ(profile.values.at(key), value) << key;
    // The save also writes the entries that were missing. The total matches the full list only if
    // no value was skipped and none went under a key of its own making.
    EXPECT_EQ(profile.values.size(), kStoredOrder.size());
}

TEST_F(SettingsStoreTest, ValueOfTheWrongKindGivesTheDefault)
{
    // Both directions are tried: text where an integer is read, and on the next line an integer
    // where text is read.
    profile.values["SnapwellerSettings/CompressRate"] = std::string("abc");
    profile.values["SnapwellerSettings/Rate"] = 5;
    store.LoadSettings();
    EXPECT_EQ(AppSettings.CompressRate, 60);
    EXPECT_EQ(AppSettings.Rate, "0.4");
}

}  // namespace
