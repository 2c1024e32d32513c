#pragma once

#include <QWidget>

class WindowPresenter;

// The pop-up's own window, which hosts the alarm page while one of this program's dialogs or boxes
// is modal: a modal window blocks every window but those it owns, so the main window could not be
// clicked, and the full layout and the dialog stay as they are under it. The modal window owns it
// as a transient, not as a child widget: the user may close the dialog while the pop-up shows.
// Placed and held at its outer size by a WindowPresenter, as the main window is; it never takes the
// keyboard from the dialog, where the user may be typing.
class PopupWindow : public QWidget {
    Q_OBJECT
public:
    // Over `modal`, its frame at `placeOnScreen` from the top left corner of the screen the user
    // works on, `outerSize` with the frame, `assumedFrame` standing for it until it is known.
    PopupWindow(QWidget *modal, QSize outerSize, QMargins assumedFrame, QPoint placeOnScreen);

    // Holds `page`, filling the client area.
    void host(QWidget *page);
    WindowPresenter &presenter() const { return *presenter_; }

signals:
    // The close box or Alt+F4; the window stays until the pop-up ends.
    void closeAsked();

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    WindowPresenter *presenter_;
    QWidget *page_ = nullptr;
};
