/*
 * Defines the one record that loading fills and saving reads.
 */
#include "settings/app_settings.h"

AppSettingsRecord AppSettings;
