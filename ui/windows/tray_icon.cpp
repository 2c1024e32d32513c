#include "windows/tray_icon.h"

#include <QGuiApplication>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <utility>

#include "platform/status_notifier_host.h"

namespace {

// The program's icon as the toolkit draws a disabled one, at the sizes notification areas ask for.
QIcon DimmedIcon(const QIcon &icon)
{
    QIcon dimmed;
    for (int size : {16, 22, 24, 32, 48, 64}) dimmed.addPixmap(icon.pixmap(QSize(size, size), QIcon::Disabled));
    return dimmed;
}

}  // namespace

TrayIcon::TrayIcon(QString tip, QObject *parent) : QObject(parent), tip_(std::move(tip)) {}

TrayIcon::~TrayIcon() = default;

bool TrayIcon::isAvailable() const { return QSystemTrayIcon::isSystemTrayAvailable(); }

void TrayIcon::add()
{
    // Made on first use: tests of the window use their own icon and never touch the desktop's.
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>(dimmed_ ? DimmedIcon(QGuiApplication::windowIcon())
                                                          : QGuiApplication::windowIcon());
        icon_->setToolTip(shownTip());
        // Qt exports the menu over D-Bus only when the icon has it as it registers there.
        if (menu_) {
            icon_->setContextMenu(menu_.get());
        } else if (makeMenu_ && StatusNotifierHostPresent()) {
            menu();
        }
        connect(icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger) emit leftPressed();
            if (reason == QSystemTrayIcon::Context) emit rightPressed();
        });
    }
    icon_->show();
}

void TrayIcon::remove()
{
    if (icon_) icon_->hide();
}

bool TrayIcon::isShown() const { return icon_ && icon_->isVisible(); }

void TrayIcon::setTip(const QString &tip)
{
    if (tip == tip_) return;
    tip_ = tip;
    if (icon_) icon_->setToolTip(shownTip());
}

void TrayIcon::setNotice(const QString &notice)
{
    if (notice == notice_) return;
    notice_ = notice;
    if (icon_) icon_->setToolTip(shownTip());
}

QString TrayIcon::shownTip() const { return notice_.isEmpty() ? tip_ : tip_ + QLatin1Char('\n') + notice_; }

void TrayIcon::setDimmed(bool dimmed)
{
    if (dimmed == dimmed_) return;
    dimmed_ = dimmed;
    if (icon_) icon_->setIcon(dimmed_ ? DimmedIcon(QGuiApplication::windowIcon()) : QGuiApplication::windowIcon());
}

void TrayIcon::setMenuMaker(std::function<std::unique_ptr<QMenu>()> makeMenu) { makeMenu_ = std::move(makeMenu); }

QMenu *TrayIcon::menu()
{
    if (!menu_ && makeMenu_) {
        menu_ = makeMenu_();
        if (icon_) icon_->setContextMenu(menu_.get());
    }
    return menu_.get();
}
