#include <QTest>

#include "platform/frame_extents.h"

// The window manager tells a frame in the server's pixels; the window it frames is placed in
// device-independent pixels, which under a scale factor are fewer.
class FrameExtentsTest : public QObject {
    Q_OBJECT
private slots:
    void frameCountsAsTheWindowSystemCountsIt_data();
    void frameCountsAsTheWindowSystemCountsIt();
};

void FrameExtentsTest::frameCountsAsTheWindowSystemCountsIt_data()
{
    QTest::addColumn<QMargins>("native");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QMargins>("wanted");
    QTest::newRow("unscaled") << QMargins(1, 20, 1, 1) << 1.0 << QMargins(1, 20, 1, 1);
    // Qt reads openbox's one-pixel borders at twice the scale as a whole pixel, not as none.
    QTest::newRow("twice the scale") << QMargins(1, 20, 1, 1) << 2.0 << QMargins(1, 10, 1, 1);
    QTest::newRow("one and a half") << QMargins(4, 30, 4, 5) << 1.5 << QMargins(3, 20, 3, 3);
}

void FrameExtentsTest::frameCountsAsTheWindowSystemCountsIt()
{
    QFETCH(QMargins, native);
    QFETCH(qreal, ratio);
    QFETCH(QMargins, wanted);
    QCOMPARE(frameInDeviceIndependentPixels(native, ratio), wanted);
}

QTEST_GUILESS_MAIN(FrameExtentsTest)
#include "frame_extents_test.moc"
