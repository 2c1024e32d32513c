#pragma once

#include <QString>

// The folder for this user's sockets, which no other user can enter: `xdgRuntimeDir` (the
// session's $XDG_RUNTIME_DIR) when it is a folder of this user's closed to everyone else; else
// `fallbackParent`/brantel-<uid>, made with mode 0700 when missing. Empty when that folder is
// refused (a symbolic link, not a folder, another owner, open to others) or cannot be made.
QString userRuntimeFolder(const QString &xdgRuntimeDir, const QString &fallbackParent = QStringLiteral("/tmp"));
