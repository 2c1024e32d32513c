#include "placement/window_presenter.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include "placement/outer_size.h"
#include "placement/screen_fit.h"
#include "placement/working_screen.h"
#include "platform/frame_extents.h"

namespace {

// How long a first showing waits for the window manager to tell its frame before it goes ahead
// with the frame assumed; a window manager that answers at all does so within milliseconds.
constexpr int kFrameAnswerWaitMs = 250;

}  // namespace

WindowPresenter::WindowPresenter(QWidget *window, QSize outerSize, QMargins assumedFrame, QPoint placeOnScreen)
    : QObject(window), window_(window), outerSize_(new OuterSizeHolder(window, outerSize, assumedFrame))
{
    window_->installEventFilter(this);
    // The window was placed before its frame was known, so the window manager may have put the
    // client area, not the frame, at the window's place; put the frame there. Every frame told
    // until the window is on screen counts, whichever comes first: the window manager's answer to
    // the request, or the window system's own reading, and they need not agree. Once on screen
    // with its frame known, the window is where the user leaves it.
    connect(outerSize_, &OuterSizeHolder::frameChanged, this, [this] {
        if (!designPosition_) return;
        placeAtDesignPosition();
        if (window_->windowHandle() && window_->windowHandle()->isExposed()) forgetDesignPosition();
    });
    // The window appears on the screen the user works on, at the same place on it.
    if (QScreen *screen = workingScreen()) {
        firstScreen_ = screen;
        givenPosition_ = screen->geometry().topLeft() + placeOnScreen;
        designPosition_ = givenPosition_;
        keepWholeOnScreen();
    }
}

WindowPresenter::~WindowPresenter() = default;

void WindowPresenter::setOuterSize(QSize outerSize)
{
    if (outerSize == outerSize_->outerSize()) return;
    outerSize_->setOuterSize(outerSize);
    keepWholeOnScreen();
}

void WindowPresenter::keepWholeOnScreen()
{
    if (designPosition_) {
        // Not on screen yet: each layout starts from the given place, whatever an earlier layout
        // needed.
        if (!firstScreen_) return;
        const QRect frame(givenPosition_, outerSize_->outerSize());
        designPosition_ = fittedFrame(frame, firstScreen_->availableGeometry()).topLeft();
        placeAtDesignPosition();
        return;
    }
    const QScreen *screen = window_->screen();
    if (!screen) return;
    const QRect frame(window_->frameGeometry().topLeft(), outerSize_->outerSize());
    const QRect fitted = fittedFrame(frame, screen->availableGeometry());
    if (fitted != frame) window_->move(fitted.topLeft());
}

void WindowPresenter::moveToScreen(QScreen *screen)
{
    if (!screen || window_->isVisible()) return;
    if (designPosition_) {
        // Not shown yet: the first showing's place moves with the screen.
        if (!firstScreen_ || firstScreen_ == screen) return;
        givenPosition_ += screen->geometry().topLeft() - firstScreen_->geometry().topLeft();
        firstScreen_ = screen;
        keepWholeOnScreen();
        return;
    }
    const QRect frame(window_->frameGeometry().topLeft(), outerSize_->outerSize());
    const QScreen *from = QGuiApplication::screenAt(frame.center());
    if (!from) from = window_->screen();
    if (!from || from == screen) return;
    const QRect moved = frame.translated(screen->geometry().topLeft() - from->geometry().topLeft());
    window_->move(fittedFrame(moved, screen->availableGeometry()).topLeft());
}

void WindowPresenter::placeAtDesignPosition()
{
    if (window_->isVisible() || !outerSize_->frameKnown()) {
        window_->move(*designPosition_);
    } else {
        // Not mapped yet: place the client area inside the frame to come, since the window system
        // cannot yet count the frame in a move.
        const QMargins frame = outerSize_->frame();
        window_->setGeometry(QRect(*designPosition_ + QPoint(frame.left(), frame.top()), window_->size()));
    }
}

void WindowPresenter::forgetDesignPosition()
{
    designPosition_.reset();
    firstScreen_.clear();
}

void WindowPresenter::createNativeWindow()
{
    if (frameRequest_) return;
    window_->winId();  // the window handle carries the stacking and title-bar changes from here on
    window_->windowHandle()->installEventFilter(this);
    frameRequest_ = new FrameExtentsRequest(window_->windowHandle(), this);
    connect(frameRequest_, &FrameExtentsRequest::answered, this, [this](QMargins frame) {
        outerSize_->useFrame(frame);
        if (auto show = std::exchange(showWhenFrameKnown_, nullptr)) show();
    });
}

void WindowPresenter::showOnceFrameKnown(std::function<void()> show)
{
    minimiseWhenExposed_ = false;
    showWhenFrameKnown(std::move(show));
}

void WindowPresenter::showWhenFrameKnown(std::function<void()> show)
{
    createNativeWindow();
    if (window_->isVisible() || outerSize_->frameKnown() || !frameRequest_->isPending()) {
        show();
        return;
    }
    const bool waiting = bool(showWhenFrameKnown_);
    showWhenFrameKnown_ = std::move(show);
    if (waiting) return;
    QTimer::singleShot(kFrameAnswerWaitMs, this, [this] {
        if (auto show = std::exchange(showWhenFrameKnown_, nullptr)) show();
    });
}

void WindowPresenter::showMinimised()
{
    if (window_->isVisible()) {
        setWindowStateQuietly(window_->windowState() | Qt::WindowMinimized);
        return;
    }
    // Window managers (openbox among them) ignore a minimise asked for before they have taken the
    // window on: show it, and minimise it once it is on screen.
    setWindowStateQuietly(window_->windowState() & ~Qt::WindowMinimized);
    minimiseWhenExposed_ = true;
    showWhenFrameKnown([this] { window_->show(); });
}

void WindowPresenter::withdraw()
{
    minimiseWhenExposed_ = false;
    showWhenFrameKnown_ = nullptr;
    window_->hide();
}

bool WindowPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        // A hidden window is not minimised by the user, whatever the window system reports for it
        // while it withdraws.
        if (!window_->isVisible()) return false;
        // The window system reports back the states this program set as well; only a state that
        // differs from the one asked for is the user's doing.
        const Qt::WindowStates actual = window_->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized);
        if (actual == intendedState_) return false;
        const bool wasMinimised = intendedState_ & Qt::WindowMinimized;
        intendedState_ = actual;
        if ((actual & Qt::WindowMinimized) && !wasMinimised) {
            emit minimisedByUser();
        } else if (!(actual & Qt::WindowMinimized) && wasMinimised) {
            emit restoredByUser();
        }
        return false;
    }
    if (watched == window_->windowHandle() && event->type() == QEvent::Expose && window_->windowHandle()->isExposed()) {
        if (designPosition_) {
            // The frame drawn now may differ from the one told before the map: place by it first.
            outerSize_->followFrame();
            if (outerSize_->frameKnown()) forgetDesignPosition();
        }
        if (minimiseWhenExposed_) {
            minimiseWhenExposed_ = false;
            QMetaObject::invokeMethod(
                this, [this] { setWindowStateQuietly(window_->windowState() | Qt::WindowMinimized); },
                Qt::QueuedConnection);
        }
        emit exposed();
    }
    return false;
}

void WindowPresenter::setWindowStateQuietly(Qt::WindowStates state)
{
    intendedState_ = state & (Qt::WindowMinimized | Qt::WindowMaximized);
    window_->setWindowState(state);
}

void WindowPresenter::setStaysOnTop(bool onTop)
{
    if (QWindow *window = window_->windowHandle()) {
        if (bool(window->flags() & Qt::WindowStaysOnTopHint) == onTop) return;
        window->setFlag(Qt::WindowStaysOnTopHint, onTop);
        window_->overrideWindowFlags(window->flags());
    } else {
        window_->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    }
}

void WindowPresenter::setTakesKeyboard(bool takes)
{
    if (QWindow *window = window_->windowHandle()) {
        if (bool(window->flags() & Qt::WindowDoesNotAcceptFocus) == !takes) return;
        window->setFlag(Qt::WindowDoesNotAcceptFocus, !takes);
        window_->overrideWindowFlags(window->flags());
    } else {
        window_->setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takes);
    }
}

void WindowPresenter::setTitleBarButtons(bool withSystemMenu)
{
    Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (withSystemMenu) flags |= Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint;
    // The stacking and whether the window takes the keyboard are set apart.
    const Qt::WindowFlags kept = Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus;
    if (QWindow *window = window_->windowHandle()) {
        if ((window->flags() & ~kept) == flags) return;
        // Through the window handle: QWidget::setWindowFlags would recreate a visible window.
        window->setFlags(flags | (window->flags() & kept));
        window_->overrideWindowFlags(window->flags());
    } else {
        window_->setWindowFlags(flags | (window_->windowFlags() & kept));
    }
}
