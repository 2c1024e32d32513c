#pragma once

#include <QMargins>
#include <QObject>
#include <QSize>

class QWidget;

// Holds a top-level window at a fixed size measured outside the window manager's frame, title bar
// included, as both windows were laid out. The frame is known only once a window manager has taken
// the window on (and may change when it reparents it), so the client size is worked out again
// whenever the window is shown, moved or exposed; until then `assumedFrame` stands in for it.
// The last frame seen stays in force while the window is withdrawn and has none.
class OuterSizeHolder : public QObject {
    Q_OBJECT
public:
    OuterSizeHolder(QWidget *window, QSize outerSize, QMargins assumedFrame = {});

    void setOuterSize(QSize outerSize);
    QSize outerSize() const { return outerSize_; }
    QMargins frame() const { return frame_; }
    // Whether the frame came from the window manager rather than from the assumption.
    bool frameKnown() const { return frameKnown_; }

    // The frame the window manager told for a window it has not mapped yet.
    void useFrame(QMargins frame);
    // Reads the frame again from the window system, e.g. after the window manager has told the
    // frame of a window it has not mapped yet.
    void followFrame();

signals:
    // The window manager's frame became known or changed; the client size follows it already.
    void frameChanged(QMargins frame);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void applySize();

    QWidget *window_;
    QSize outerSize_;
    QMargins frame_;
    bool frameKnown_ = false;
};
