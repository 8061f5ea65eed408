// What the window's saved files keep of a photo's metadata: two choices stored beside the
// 22 values under keys of their own. Default: keep everything.
#pragma once

class CProfileStore;

struct SaveChoices {
    bool bStripGps = false;       // save without the GPS position
    bool bStripMetadata = false;  // save bare files
};

inline constexpr const char* kStripGpsKey = "StripGps";
inline constexpr const char* kStripMetadataKey = "StripMetadata";

SaveChoices LoadSaveChoices(CProfileStore& store);
void StoreSaveChoices(CProfileStore& store, const SaveChoices& choices);
