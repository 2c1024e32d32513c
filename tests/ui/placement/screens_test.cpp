#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "window_test_support.h"

// Two screens side by side, the right one at twice the pixel density: the window and the boxes
// must come up on the screen the user works on (the one under the pointer), at the sizes they
// were laid out for in device-independent pixels.
class ScreensTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void mainWindowComesUpOnTheScreenUnderThePointer_data();
    void mainWindowComesUpOnTheScreenUnderThePointer();
    void boxIsCentredOnTheScreenUnderThePointer_data();
    void boxIsCentredOnTheScreenUnderThePointer();
};

void ScreensTest::initTestCase()
{
    QApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void ScreensTest::mainWindowComesUpOnTheScreenUnderThePointer_data()
{
    QTest::addColumn<int>("screenIndex");
    QTest::newRow("left") << 0;
    QTest::newRow("right, high density") << 1;
}

void ScreensTest::mainWindowComesUpOnTheScreenUnderThePointer()
{
    QFETCH(int, screenIndex);
    const QScreen *screen = QGuiApplication::screens().at(screenIndex);
    QCursor::setPos(screen->geometry().center());

    WindowUnderTest w;
    w.start();  // no Timer.ini: the full layout comes up at once
    QVERIFY(w.window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));

    QCOMPARE(w.window->screen(), screen);
    QCOMPARE(w.window->frameGeometry(), QRect(screen->geometry().topLeft() + QPoint(214, 125), QSize(343, 444)));
}

void ScreensTest::boxIsCentredOnTheScreenUnderThePointer_data()
{
    QTest::addColumn<int>("pointerScreen");
    QTest::addColumn<int>("windowScreen");
    QTest::newRow("pointer and window on the left") << 0 << 0;
    QTest::newRow("pointer on the right, window on the left") << 1 << 0;
    QTest::newRow("pointer on the left, window on the right") << 0 << 1;
}

void ScreensTest::boxIsCentredOnTheScreenUnderThePointer()
{
    QFETCH(int, pointerScreen);
    QFETCH(int, windowScreen);
    const QList<QScreen *> screens = QGuiApplication::screens();
    QWidget owner;
    owner.setGeometry(QRect(screens.at(windowScreen)->geometry().topLeft() + QPoint(100, 100), QSize(200, 100)));
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    QCursor::setPos(screens.at(pointerScreen)->geometry().center());

    QRect seen;
    QTimer::singleShot(0, [&seen] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            seen = box->frameGeometry();
            box->accept();
        }
    });
    MessageBox::showMessage(&owner, QStringLiteral("表示時刻のオフセット値が不正です。"));

    QVERIFY(seen.isValid());
    const QPoint centre = screens.at(pointerScreen)->availableGeometry().center();
    // The box is placed before the window system has put its frame around it, so the centre
    // may lie off by the frame's width or title bar; a box on the wrong screen or not centred
    // at all lies hundreds of pixels off.
    QVERIFY(screens.at(pointerScreen)->availableGeometry().contains(seen));
    QVERIFY2((seen.center() - centre).manhattanLength() <= 30,
             qPrintable(QStringLiteral("box centred at (%1, %2), the screen at (%3, %4)")
                            .arg(seen.center().x())
                            .arg(seen.center().y())
                            .arg(centre.x())
                            .arg(centre.y())));
}

int main(int argc, char *argv[])
{
    // Screens come from the offscreen platform's configuration, which must be given before the
    // application starts.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" BRANTEL_UI_FIXTURES "/two_screens.json");
    QApplication app(argc, argv);
    ScreensTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "screens_test.moc"
