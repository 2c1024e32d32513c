/*
 * Shows a page it did not create in a native window that stays on top. The constructor creates
 * that native window first, because the transient parent and the no-activation property are set on
 * its handle.
 */
#include "windows/popup_window.h"

#include <QCloseEvent>
#include <QWindow>

#include "placement/window_presenter.h"

PopupWindow::PopupWindow(QWidget *modal, QSize outerSize, QMargins assumedFrame, QPoint placeOnScreen)
    : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("popupOverDialog"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    presenter_ = new WindowPresenter(this, outerSize, assumedFrame, placeOnScreen);
    presenter_->createNativeWindow();
    windowHandle()->setTransientParent(modal->windowHandle());
    // Mapped without taking the keyboard from the dialog.
    windowHandle()->setProperty("_q_showWithoutActivating", true);
}

void PopupWindow::host(QWidget *page)
{
    page_ = page;
    page->setParent(this);
    page->setGeometry(rect());
    page->show();
}

void PopupWindow::closeEvent(QCloseEvent *event)
{
    // An ignored close event leaves the window open, so the receiver of the signal decides.
    event->ignore();
    emit closeAsked();
}

void PopupWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The page may have been given another parent since host().
    if (page_ && page_->parent() == this) page_->setGeometry(rect());
}
