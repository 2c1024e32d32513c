/*
 * Turns a place into a folder path without touching the disk, and separately creates a folder,
 * topmost missing parent first.
 */
#include "platform/settings_folder.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <sys/types.h>

QString settingsFolder(SettingsPlace place, const QString &programFolder)
{
    if (place == SettingsPlace::ProgramFolder) return programFolder;
    QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    // An unset variable reads as empty, which is not absolute either.
    if (!QDir::isAbsolutePath(configHome)) configHome = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(configHome + QStringLiteral("/brantel"));
}

bool makeSettingsFolder(const QString &folder)
{
    if (QFileInfo(folder).isDir()) return true;
    const QString parent = QFileInfo(folder).path();
    // mkdir makes one level only, so parents come first; a path that is its own parent, like "/",
    // ends the recursion.
    if (parent != folder && !makeSettingsFolder(parent)) return false;
    const QByteArray path = QFile::encodeName(folder);
    // Another start may make it at the same moment.
    return ::mkdir(path.constData(), 0700) == 0 || QFileInfo(folder).isDir();
}
