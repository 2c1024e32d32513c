#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QSystemTrayIcon;

// The program's icon in the notification area. The controller adds it as the program withdraws and
// removes it as the program comes back; at most one icon exists.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    // `tip` is what the icon's tip says: the program's title.
    explicit TrayIcon(QString tip = QString(), QObject *parent = nullptr);
    ~TrayIcon() override;

    // Whether the desktop has a notification area right now.
    virtual bool isAvailable() const;
    // Puts the icon into the notification area. Without one, the icon docks as soon as a
    // notification-area host appears. Adding twice keeps one icon.
    virtual void add();
    // Removing an icon that is not there does nothing.
    virtual void remove();
    virtual bool isShown() const;
    // What the tip says; kept for an icon added later.
    virtual void setTip(const QString &tip);
    // A line the tip adds under what setTip() says, until it is set empty: word the user has not
    // yet seen (a sound that could not be played).
    virtual void setNotice(const QString &notice);
    // Drawn dimmed while the reminders are paused.
    virtual void setDimmed(bool dimmed);

signals:
    void leftPressed();
    void rightPressed();

private:
    QString shownTip() const;

    QString tip_;
    QString notice_;
    bool dimmed_ = false;
    std::unique_ptr<QSystemTrayIcon> icon_;
};
