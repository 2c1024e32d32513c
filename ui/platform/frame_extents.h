#pragma once

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QObject>
#include <QPointer>

class QWindow;

// A frame counted in the window server's pixels, `native`, in the device-independent pixels the
// rest of the program counts in, rounded side by side as Qt rounds a window's frame margins.
QMargins frameInDeviceIndependentPixels(QMargins native, qreal devicePixelRatio);

// Asks the window manager which frame it will draw around a window that it has not mapped yet
// (the X11 _NET_REQUEST_FRAME_EXTENTS request), so that the window can be mapped at its final
// outer size instead of being resized once the frame is known. Where the desktop is not X11 or
// the window manager does not answer, answered() never comes.
class FrameExtentsRequest : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Sends the request for `window`, whose native window must exist.
    explicit FrameExtentsRequest(QWindow *window, QObject *parent = nullptr);
    ~FrameExtentsRequest() override;

    // Whether the request could be sent at all (an X11 desktop with a window manager that
    // announces _NET_REQUEST_FRAME_EXTENTS).
    bool isPending() const { return pending_; }

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    // The window manager set the window's frame extents: left, top, right and bottom, in
    // device-independent pixels.
    void answered(QMargins frame);

private:
    QPointer<QWindow> qtWindow_;
    quint32 window_ = 0;
    quint32 extentsAtom_ = 0;
    bool pending_ = false;
};
