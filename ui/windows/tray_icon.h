#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/notification_icon.h"

class QMenu;
class QSystemTrayIcon;

// The program's icon in the notification area, with its menu. The controller adds it as the program
// withdraws and removes it as the program comes back; at most one icon exists.
class TrayIcon : public QObject, public NotificationIcon {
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
    // What makes the icon's menu, which the icon then keeps. It is made only where it is needed
    // before any right press: a notification area over D-Bus (StatusNotifierItem) shows the copy
    // the icon exports of it, so it is made with the icon there, and an item shown, hidden or
    // dimmed in it changes there at once; in an X11 tray the toolkit opens it at a right press once
    // it is made, which is at the first menu() (the first right press), so that the icon costs no
    // widget until then.
    void setMenuMaker(std::function<std::unique_ptr<QMenu>()> makeMenu);
    // The menu, made now if it was not yet.
    QMenu *menu();
    // The menu if it is made, else null.
    QMenu *madeMenu() const { return menu_.get(); }

signals:
    void leftPressed();
    // A right press in an X11 tray, or a host's context click (ContextMenu over D-Bus, from a
    // host that does not show the exported menu itself).
    void rightPressed();

private:
    QString shownTip() const;

    QString tip_;
    QString notice_;
    bool dimmed_ = false;
    std::function<std::unique_ptr<QMenu>()> makeMenu_;
    // Declared before the icon, so that it goes after the icon that shows it.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
};
