#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "placement/screen_fit.h"
#include "platform/alarm_countdown.h"
#include "window_test_support.h"
#include "windows/add_reminder_dialog.h"

// Every window of the program lies whole on the screen it comes up on, frame included, at the
// scale factors and screen sizes of the laptops and monitors it meets; where its given place
// fits, it stays there.
class ScreenFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void frameIsKeptInsideTheAvailableArea_data();
    void frameIsKeptInsideTheAvailableArea();
    void windowsComeUpWholeOnEachScreen_data();
    void windowsComeUpWholeOnEachScreen();
    void boxComesUpWholeOnEachScreen_data();
    void boxComesUpWholeOnEachScreen();
};

namespace {

enum class Window { FullLayout, Popup, FullLayoutAfterPopup, AddDialog };
constexpr QSize kFullOuter(343, 444);
constexpr QSize kPopupOuter(343, 185);
// The add dialog: the original 260 x 180, grown downward by the group "鳴らす日".
constexpr QSize kDialogOuter(260, 280);

QScreen *screenNamed(const QString &name)
{
    for (QScreen *screen : QGuiApplication::screens()) {
        if (screen->name() == name) return screen;
    }
    return nullptr;
}

// Starts the program at 11:00 with a reminder that rings at 11:50, and lets it ring.
bool ringPopup(WindowUnderTest &w)
{
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    if (!w.folder.useFixture(QStringLiteral("noon_lunch_10_before_beep_5s.ini"))) return false;
    w.start();
    auto *countdown = w.child<AlarmCountdown>("alarmCountdown");
    if (!countdown || countdown->deadline() != QDateTime(TestDay(), QTime(11, 50))) return false;
    w.clock.moment = countdown->deadline();
    emit countdown->timeout();
    return w.window->isCompactLayout();
}

}  // namespace

Q_DECLARE_METATYPE(Window)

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
    // As tall as the area: its top edge comes up to the area's.
    QTest::newRow("add dialog, 1024x600 at 2") << dialog << QRect(0, 0, 512, 280) << QPoint(252, 0);
    QTest::newRow("second screen, 1280x1024 at 2")
        << full.translated(1280, 0) << QRect(1280, 0, 640, 492) << QPoint(1494, 48);
    QTest::newRow("screen above the primary")
        << full.translated(0, -1024) << QRect(0, -1024, 640, 492) << QPoint(214, -976);
    QTest::newRow("panel along the top edge") << full << QRect(0, 24, 640, 488) << QPoint(214, 68);
    QTest::newRow("panel along the left edge, wider than the given place")
        << full << QRect(250, 0, 1030, 1024) << QPoint(250, 125);
    QTest::newRow("touching the right and bottom edges")
        << QRect(297, 68, 343, 444) << QRect(0, 0, 640, 512) << QPoint(297, 68);
    QTest::newRow("one pixel over both edges") << QRect(298, 69, 343, 444) << QRect(0, 0, 640, 512) << QPoint(297, 68);
    QTest::newRow("taller than the area: title bar on screen") << full << QRect(0, 0, 512, 280) << QPoint(169, 0);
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

void ScreenFitTest::windowsComeUpWholeOnEachScreen_data()
{
    // The frame's place on the screen, from the screen's top left corner in logical pixels.
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<Window>("window");
    QTest::addColumn<QPoint>("expected");
    struct Screen {
        const char *name;
        QPoint full, popup, dialog;
    };
    const Screen screens[] = {
        {"1280x1024 at 1", {214, 125}, {214, 125}, {617, 136}},
        // 640 x 512: the full layout's bottom row and the dialog's right half would be off it.
        {"1280x1024 at 2", {214, 68}, {214, 125}, {380, 136}},
        {"1920x1080 at 1.5", {214, 125}, {214, 125}, {617, 136}},
        // 960 x 540
        {"1920x1080 at 2", {214, 96}, {214, 125}, {617, 136}},
        {"1024x600 at 1", {214, 125}, {214, 125}, {617, 136}},
        {"3840x2160 at 2", {214, 125}, {214, 125}, {617, 136}},
    };
    for (const Screen &screen : screens) {
        const QString name = QLatin1String(screen.name);
        QTest::addRow("%s, full layout", screen.name) << name << Window::FullLayout << screen.full;
        QTest::addRow("%s, pop-up", screen.name) << name << Window::Popup << screen.popup;
        QTest::addRow("%s, full layout from the pop-up", screen.name)
            << name << Window::FullLayoutAfterPopup << screen.full;
        QTest::addRow("%s, add dialog", screen.name) << name << Window::AddDialog << screen.dialog;
    }
}

void ScreenFitTest::windowsComeUpWholeOnEachScreen()
{
    QFETCH(QString, screenName);
    QFETCH(Window, window);
    QFETCH(QPoint, expected);
    QScreen *screen = screenNamed(screenName);
    QVERIFY(screen);
    QCursor::setPos(screen->geometry().center());

    WindowUnderTest w;
    std::unique_ptr<AddReminderDialog> dialog;
    QWidget *shown = nullptr;
    QSize outer;
    switch (window) {
    case Window::FullLayout:
        w.start();  // no Timer.ini: the full layout comes up at once
        shown = w.window;
        outer = kFullOuter;
        break;
    case Window::Popup:
        QVERIFY(ringPopup(w));
        shown = w.window;
        outer = kPopupOuter;
        break;
    case Window::FullLayoutAfterPopup:
        // The pop-up is on screen at its place; the full layout grows from it.
        QVERIFY(ringPopup(w));
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        w.controller->editSettings();
        QVERIFY(!w.window->isCompactLayout());
        shown = w.window;
        outer = kFullOuter;
        break;
    case Window::AddDialog:
        dialog = std::make_unique<AddReminderDialog>();
        dialog->show();
        shown = dialog.get();
        outer = kDialogOuter;
        break;
    }
    QVERIFY(shown->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(shown));
    QCOMPARE(shown->screen(), screen);
    QCOMPARE(shown->frameGeometry(), QRect(screen->geometry().topLeft() + expected, outer));
    QVERIFY(screen->availableGeometry().contains(shown->frameGeometry()));
}

void ScreenFitTest::boxComesUpWholeOnEachScreen_data()
{
    QTest::addColumn<QString>("screenName");
    QTest::addColumn<int>("lines");
    for (const QScreen *screen : QGuiApplication::screens()) {
        QTest::addRow("%s", qPrintable(screen->name())) << screen->name() << 3;
    }
    // Taller than the screen: centred, its title bar would be above the screen's top edge.
    QTest::newRow("1024x600 at 1, taller than the screen") << QStringLiteral("1024x600 at 1") << 60;
    QTest::newRow("1280x1024 at 2, taller than the screen") << QStringLiteral("1280x1024 at 2") << 60;
}

void ScreenFitTest::boxComesUpWholeOnEachScreen()
{
    QFETCH(QString, screenName);
    QFETCH(int, lines);
    QScreen *screen = screenNamed(screenName);
    QVERIFY(screen);
    QCursor::setPos(screen->geometry().center());
    QStringList text;
    for (int i = 0; i < lines; ++i)
        text << QStringLiteral("アプリケーションを終了するには「終了」ボタンを押してください。");

    QRect seen;
    QTimer::singleShot(0, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->frameGeometry();
            box->accept();
        }
    });
    MessageBox::showMessage(nullptr, text.join(QStringLiteral("\r\n")));
    QVERIFY(seen.isValid());
    const QRect available = screen->availableGeometry();
    const QString where = QStringLiteral("box at %1, %2, %3 x %4 on %5, %6, %7 x %8")
                              .arg(seen.x())
                              .arg(seen.y())
                              .arg(seen.width())
                              .arg(seen.height())
                              .arg(available.x())
                              .arg(available.y())
                              .arg(available.width())
                              .arg(available.height());
    if (seen.height() <= available.height()) {
        QVERIFY2(available.contains(seen), qPrintable(where));
    } else {
        // Too tall for any place: its title bar stays at the top of the screen.
        QVERIFY2(seen.top() == available.top() && seen.left() >= available.left() && seen.right() <= available.right(),
                 qPrintable(where));
    }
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
