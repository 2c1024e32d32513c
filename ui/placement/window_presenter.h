#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <optional>

class FrameExtentsRequest;
class OuterSizeHolder;
class QScreen;
class QWidget;

// Puts a top-level window on the desktop the way the window manager should take it: at a fixed
// size measured outside the frame; first mapped only once the window manager has told the frame it
// will draw, so that it comes up at its final size and place; whole on its screen; minimised only
// once the window manager has taken it on; and with its state, stacking and title-bar buttons set
// without any of that being taken for the user's doing. What the user does to the window's state
// (minimising it, restoring it from the task bar) is told by signals.
class WindowPresenter : public QObject {
    Q_OBJECT
public:
    // Holds `window` at `outerSize`, frame included, with `assumedFrame` standing for the window
    // manager's frame until it is known, and places the frame at `placeOnScreen` from the top left
    // corner of the screen the user works on, or as near it as keeps the window whole.
    WindowPresenter(QWidget *window, QSize outerSize, QMargins assumedFrame, QPoint placeOnScreen);
    ~WindowPresenter() override;

    // The outer size of the layout about to be shown. A window that would then run off its
    // screen's available area moves just far enough to lie whole inside it.
    void setOuterSize(QSize outerSize);

    // Makes the native window, as late as possible: once the window's first layout has set its
    // stacking, since a change of stacking on a hidden window makes Qt replace the native window
    // at the next showing. Asks the window manager for the frame it will draw.
    void createNativeWindow();

    // Runs `show` (which maps the window) once the window manager has told the frame it will draw;
    // at once when it cannot or need not be asked. Replaces a showing still waiting, and a minimise
    // still waiting for the window to come on screen.
    void showOnceFrameKnown(std::function<void()> show);
    // Shows the window minimised: on the task bar, not on screen.
    void showMinimised();
    // Hides the window, forgetting any showing or minimise that still waits.
    void withdraw();
    // Before a hidden window is shown: it goes to `screen`, its frame at the same place from the
    // screen's top left corner as on the screen it stood on, and as near it as keeps it whole
    // inside the part of `screen` left by panels. A window on screen stays where it is.
    void moveToScreen(QScreen *screen);

    // Changes the window state without taking it for the user's own minimise or restore.
    void setWindowStateQuietly(Qt::WindowStates state);
    void setStaysOnTop(bool onTop);
    // Whether the window may have the keyboard at all: one that may not is given it neither as it
    // maps nor when it is clicked.
    void setTakesKeyboard(bool takes);
    // Never maximised; the system menu brings the close and minimise boxes with it.
    void setTitleBarButtons(bool withSystemMenu);

signals:
    // The window came on screen (the window system exposed it).
    void exposed();
    // The user minimised the window, or restored it from the task bar.
    void minimisedByUser();
    void restoredByUser();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showWhenFrameKnown(std::function<void()> show);
    void keepWholeOnScreen();
    void placeAtDesignPosition();
    void forgetDesignPosition();

    QWidget *window_;
    OuterSizeHolder *outerSize_;
    FrameExtentsRequest *frameRequest_ = nullptr;
    std::function<void()> showWhenFrameKnown_;
    // The screen the window comes up on and the frame's place on it, until the first showing.
    QPointer<QScreen> firstScreen_;
    QPoint givenPosition_;
    // Where the window's frame goes on its first showing, until it is on screen with its frame
    // known.
    std::optional<QPoint> designPosition_;
    // The minimised/maximised state this program last asked for; any other is the user's doing.
    Qt::WindowStates intendedState_ = Qt::WindowNoState;
    bool minimiseWhenExposed_ = false;
};
