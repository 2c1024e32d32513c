#include "settings_store.h"

#include <sys/stat.h>

#include "settings_file.h"

bool SettingsStore::holdsSettings() const
{
    struct stat info {};
    return ::stat(pathOf(kTimerIni).c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

LoadResult SettingsStore::load(Settings &settings, const TimeLocale &locale) const
{
    return loadSettingsFile(pathOf(kTimerIni), settings, locale);
}

void SettingsStore::save(const Settings &settings) const { saveSettingsFile(pathOf(kTimerIni), settings); }
