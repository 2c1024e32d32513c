#pragma once

#include <QString>

// An exclusive lock on a file, held by the kernel for this process (flock). It goes with the
// process however that ends, so a lock left by a crash never holds anyone up, and nothing of it
// has to reach the disk: taking it costs no disk sync, where a lock that is only the holder's
// process id in a file must be synced to survive a power cut. The file still names its holder
// (process id, program name, host name, one per line) and is removed again when released.
class FolderLock {
public:
    enum class Result {
        Taken,
        Held,        // another process holds it
        Impossible,  // the file cannot be made or opened (a read-only folder, an unwritable file)
    };

    explicit FolderLock(QString path);
    ~FolderLock();
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Never waits for the holder.
    Result tryLock();
    void unlock();

    QString path() const { return path_; }

private:
    void writeHolder();

    const QString path_;
    int fd_ = -1;
};
