#pragma once

#include <QDateTime>
#include <QObject>
#include <QTimer>

// The alarm timer (Timer1): counts down to one wall-clock moment and then fires once.
// - It counts only between start() and stop() (or its own timeout): a stopped countdown never fires.
// - start() always begins a fresh countdown, replacing any pending one.
// - timeout() is emitted on the thread that owns the object, the user-interface thread.
class AlarmCountdown : public QObject {
    Q_OBJECT
public:
    explicit AlarmCountdown(QObject *parent = nullptr);
    ~AlarmCountdown() override;

    void start(const QDateTime &deadline);
    void stop();
    bool isActive() const;
    QDateTime deadline() const { return deadline_; }

signals:
    void timeout();
    // The wall clock was set or the local time zone changed while a countdown was pending:
    // the owner should choose the alarm again with the new "now".
    void clockChanged();

private:
    QTimer timer_;
    QDateTime deadline_;
};
