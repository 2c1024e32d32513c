#pragma once

#include <QString>

// The per-user install (scripts/install.sh) keeps Timer.ini beside its program in
// ${XDG_DATA_HOME:-~/.local/share}/brantel. The program installed for all users keeps its own in
// the user's config folder, and at its first start takes the reminders over from there.

// The per-user install's folder, without a trailing separator. XDG_DATA_HOME counts only when it
// is an absolute path.
QString perUserInstallFolder();

// When `to` holds no Timer.ini and `from` holds one as a regular file, writes a copy of it into
// `to` (whole, synced and renamed into place); the file in `from` is only read. True when a copy
// was made. Throws FileError when the old file cannot be read or the copy cannot be written; no
// Timer.ini is then left in `to`.
bool copyEarlierSettings(const QString &from, const QString &to);
