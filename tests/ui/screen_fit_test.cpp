#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "screen_fit.h"
#include "window_test_support.h"

// Every window of the program lies whole on the screen it comes up on, frame included, at the
// scale factors and screen sizes of the laptops and monitors it meets; where its given place
// fits, it stays there.
class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void frameIsKeptInsideTheAvailableArea_data();
    void frameIsKeptInsideTheAvailableArea();
};

namespace {

constexpr QSize kFullOuter(343, 444);
constexpr QSize kPopupOuter(343, 185);
constexpr QSize kDialogOuter(260, 180);

}  // namespace

void ScreenFitTest::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(QGuiApplication::screens().size(), 6);
}

void ScreenFitTest::frameIsKeptInsideTheAvailableArea_data()
{
    // Available areas in logical pixels, each screen with a panel along its bottom edge (40 device
    // pixels; 48 on the 1920 x 1080 at 1.5).
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    const QRect full(QPoint(214, 125), kFullOuter);
    const QRect popup(QPoint(214, 125), kPopupOuter);
    const QRect dialog(QPoint(617, 136), kDialogOuter);
    QTest::newRow("full layout, 1280x1024 at 1") << full << QRect(0, 0, 1280, 984) << QPoint(214, 125);
    QTest::newRow("full layout, 1280x1024 at 2") << full << QRect(0, 0, 640, 492) << QPoint(214, 48);
    QTest::newRow("full layout, 1920x1080 at 1.5") << full << QRect(0, 0, 1280, 688) << QPoint(214, 125);
    QTest::newRow("full layout, 1920x1080 at 2") << full << QRect(0, 0, 960, 520) << QPoint(214, 76);
    QTest::newRow("full layout, 1024x600 at 1: the panel makes the difference")
        << full << QRect(0, 0, 1024, 560) << QPoint(214, 116);
    QTest::newRow("full layout, 3840x2160 at 2") << full << QRect(0, 0, 1920, 1060) << QPoint(214, 125);
    QTest::newRow("pop-up, 1280x1024 at 2") << popup << QRect(0, 0, 640, 492) << QPoint(214, 125);
    QTest::newRow("pop-up, 1024x600 at 2") << popup << QRect(0, 0, 512, 280) << QPoint(169, 95);
    QTest::newRow("add dialog, 1280x1024 at 2") << dialog << QRect(0, 0, 640, 492) << QPoint(380, 136);
    QTest::newRow("add dialog, 1024x600 at 2") << dialog << QRect(0, 0, 512, 280) << QPoint(252, 100);
    QTest::newRow("second screen, 1280x1024 at 2")
        << full.translated(1280, 0) << QRect(1280, 0, 640, 492) << QPoint(1494, 48);
    QTest::newRow("screen above the primary")
        << full.translated(0, -1024) << QRect(0, -1024, 640, 492) << QPoint(214, -976);
    QTest::newRow("panel along the top edge") << full << QRect(0, 24, 640, 488) << QPoint(214, 68);
    QTest::newRow("panel along the left edge, wider than the given place")
        << full << QRect(250, 0, 1030, 1024) << QPoint(250, 125);
    QTest::newRow("touching the right and bottom edges") << QRect(297, 68, 343, 444) << QRect(0, 0, 640, 512)
                                                         << QPoint(297, 68);
    QTest::newRow("one pixel over both edges") << QRect(298, 69, 343, 444) << QRect(0, 0, 640, 512)
                                               << QPoint(297, 68);
    QTest::newRow("taller than the area: title bar on screen")
        << full << QRect(0, 0, 512, 280) << QPoint(169, 0);
    QTest::newRow("larger both ways: top left corner on screen")
        << QRect(214, 125, 800, 600) << QRect(100, 20, 640, 480) << QPoint(100, 20);
    QTest::newRow("no area known: left where it is") << full << QRect() << QPoint(214, 125);
}

void ScreenFitTest::frameIsKeptInsideTheAvailableArea()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(fittedFrame(frame, available), QRect(expected, frame.size()));
}

int main(int argc, char *argv[])
{
    // Screens come from the offscreen platform's configuration, which must be given before the
    // application starts. Each screen has its own scale factor (its logical dpi over 96). The
    // platform takes no panels: its screens' available areas are the whole screens, so panels
    // are left to the table of the rule itself.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BRANTEL_UI_FIXTURES "/scaled_screens.json");
    QApplication app(argc, argv);
    ScreenFitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screen_fit_test.moc"
