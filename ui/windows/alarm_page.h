#pragma once

#include <QFrame>

#include "program/ring_end.h"

class QLabel;
class QMenu;
class QPlainTextEdit;
struct Ring;

// The main window's compact layout, the alarm pop-up: the reminder's time, the running clock and
// the comment on a raised panel. A click anywhere on it, or Escape, asks for it to be dismissed.
// When it has the keyboard (it came over the full layout that had it), no key reaches the full
// layout underneath; Space and Enter do nothing here, since someone typing when it comes up must
// not dismiss a reminder unseen. A right click opens its own small menu, which puts the reminder
// off for a while (snoozeRequested()); the menu goes with the pop-up.
class AlarmPage : public QFrame {
    Q_OBJECT
public:
    // The panel's height in the compact layout; it grows with the client area the frame leaves.
    static constexpr int kPanelHeight = 153;

    explicit AlarmPage(QWidget *parent = nullptr);

    void showAlarm(const Ring &ring, const QString &clock);
    void showClock(const QString &clock);

signals:
    // A click (RingEnd::Click) or Escape (RingEnd::Escape).
    void dismissRequested(RingEnd ending);
    // 5分後に再通知, 10分後に再通知 or 30分後に再通知 from the menu.
    void snoozeRequested(int minutes);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QLabel *reminderTime_ = nullptr;
    QLabel *clock_ = nullptr;
    QPlainTextEdit *comment_ = nullptr;
    QMenu *snoozeMenu_ = nullptr;
};
