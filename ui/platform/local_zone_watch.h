#pragma once

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>

// Tells when the local time zone may have changed: a zone file (/etc/localtime, /etc/timezone)
// was replaced, or the zone data it points at was rewritten by an update. It waits on file-system
// notifications only, so it costs nothing until one of those files changes.
class LocalZoneWatch : public QObject {
    Q_OBJECT
public:
    // The files that name this system's local time zone.
    static QStringList systemZoneFiles();

    explicit LocalZoneWatch(const QStringList &zoneFiles = systemZoneFiles(), QObject *parent = nullptr);

signals:
    // Emitted once per change of what the zone files say, after the C library has re-read the zone.
    void zoneChanged();

private:
    void recheck();
    void watchCurrentPaths();
    QByteArray readFingerprint() const;

    QStringList zoneFiles_;
    QFileSystemWatcher watcher_;
    QByteArray fingerprint_;
};
