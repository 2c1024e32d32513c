#include "platform/local_zone_watch.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <ctime>
#include <utility>

namespace {

// A zone file is a few kilobytes; anything beyond this is not one worth comparing in full.
constexpr qint64 kLargestZoneFile = 1 << 20;

}  // namespace

QStringList LocalZoneWatch::systemZoneFiles()
{
    return {QStringLiteral("/etc/localtime"), QStringLiteral("/etc/timezone")};
}

LocalZoneWatch::LocalZoneWatch(const QStringList &zoneFiles, QObject *parent) : QObject(parent), zoneFiles_(zoneFiles)
{
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, &LocalZoneWatch::recheck);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, &LocalZoneWatch::recheck);
    watchCurrentPaths();
    fingerprint_ = readFingerprint();
}

// Zone tools replace /etc/localtime by renaming a new link over it, which a watch on the file
// itself (it follows the link to the zone data) never sees; so the folders are watched too, and
// the zone data the link points at now, which a tzdata update rewrites.
void LocalZoneWatch::watchCurrentPaths()
{
    QSet<QString> wanted;
    for (const QString &path : zoneFiles_) {
        const QFileInfo file(path);
        wanted.insert(file.absolutePath());
        const QString target = file.canonicalFilePath();
        if (target.isEmpty()) continue;
        wanted.insert(target);
        wanted.insert(QFileInfo(target).absolutePath());
    }

    QStringList stale;
    const QStringList watched = watcher_.files() + watcher_.directories();
    for (const QString &path : watched) {
        if (!wanted.remove(path)) stale.append(path);
    }
    if (!stale.isEmpty()) watcher_.removePaths(stale);

    QStringList fresh;
    for (const QString &path : std::as_const(wanted)) {
        if (QFileInfo::exists(path)) fresh.append(path);
    }
    if (!fresh.isEmpty()) watcher_.addPaths(fresh);
}

// What the zone files say: where each one leads and what it holds. Most changes in the watched
// folders concern other files and leave this as it was.
QByteArray LocalZoneWatch::readFingerprint() const
{
    QByteArray fingerprint;
    for (const QString &path : zoneFiles_) {
        fingerprint += QFileInfo(path).canonicalFilePath().toUtf8();
        fingerprint += '\0';
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) fingerprint += file.read(kLargestZoneFile);
        fingerprint += '\0';
    }
    return fingerprint;
}

void LocalZoneWatch::recheck()
{
    watchCurrentPaths();
    const QByteArray fingerprint = readFingerprint();
    if (fingerprint == fingerprint_) return;
    fingerprint_ = fingerprint;
#ifndef Q_OS_WIN
    // The C library reads the zone once and keeps it; make it read the new one.
    tzset();
#endif
    emit zoneChanged();
}
