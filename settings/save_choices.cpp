/*
 * Keeps the two metadata choices in the settings' section as the integers 0 and 1.
 */
#include "settings/save_choices.h"

#include "settings/profile_store.h"
#include "settings/settings_store.h"

SaveChoices LoadSaveChoices(CProfileStore& store)
{
    SaveChoices choices;
    // A missing entry reads as 0, which keeps the metadata; any other number than 0 counts as yes.
    choices.bStripGps = store.GetProfileInt(kSettingsSection, kStripGpsKey, 0) != 0;
    choices.bStripMetadata = store.GetProfileInt(kSettingsSection, kStripMetadataKey, 0) != 0;
    return choices;
}

void StoreSaveChoices(CProfileStore& store, const SaveChoices& choices)
{
    store.WriteProfileInt(kSettingsSection, kStripGpsKey, choices.bStripGps ? 1 : 0);
    store.WriteProfileInt(kSettingsSection, kStripMetadataKey, choices.bStripMetadata ? 1 : 0);
}
