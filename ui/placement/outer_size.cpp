/*
 * Subtracts the frame's margins from a wanted outer size to fix the client size. Events of the
 * widget and its native handle lead through followFrame and useFrame to applySize, and
 * frameChanged goes out last.
 */
#include "placement/outer_size.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

OuterSizeHolder::OuterSizeHolder(QWidget *window, QSize outerSize, QMargins assumedFrame)
    : QObject(window), window_(window), outerSize_(outerSize), frame_(assumedFrame)
{
    window_->installEventFilter(this);
    if (QWindow *handle = window_->windowHandle()) handle->installEventFilter(this);
    applySize();
}

void OuterSizeHolder::setOuterSize(QSize outerSize)
{
    outerSize_ = outerSize;
    applySize();
}

void OuterSizeHolder::useFrame(QMargins frame)
{
    // An equal frame still passes the first time, so one that matches the assumption becomes known
    // and is announced.
    if (frame.isNull() || (frameKnown_ && frame == frame_)) return;
    frame_ = frame;
    frameKnown_ = true;
    applySize();
    emit frameChanged(frame_);
}

void OuterSizeHolder::followFrame()
{
    const QWindow *handle = window_->windowHandle();
    if (!handle) return;
    // No frame at all is what a withdrawn window reports, not a frame the window manager drew.
    useFrame(handle->frameMargins());
}

void OuterSizeHolder::applySize()
{
    // Outer 260 x 180 with margins of 24 at the top and 4 elsewhere gives 252 x 152.
    const QSize client(outerSize_.width() - frame_.left() - frame_.right(),
                       outerSize_.height() - frame_.top() - frame_.bottom());
    if (window_->minimumSize() != client || window_->maximumSize() != client) window_->setFixedSize(client);
}

bool OuterSizeHolder::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WinIdChange:
            // A recreated native window has a new handle, whose Expose events arrive only through
            // a filter of its own.
            if (QWindow *handle = window_->windowHandle()) handle->installEventFilter(this);
            followFrame();
            break;
        case QEvent::Show:
        case QEvent::Move: followFrame(); break;
        default: break;
        }
    } else if (event->type() == QEvent::Expose) {
        followFrame();
    }
    return false;
}
