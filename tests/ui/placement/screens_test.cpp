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
    void popupComesOnTheChosenScreen_data();
    void popupComesOnTheChosenScreen();
};

namespace {

// What the window went through before the reminder rang.
enum class BeforeRing { NeverShown, ShownAndWithdrawn, MovedToTheRightAndWithdrawn, StillEditing };

}  // namespace

Q_DECLARE_METATYPE(BeforeRing)
Q_DECLARE_METATYPE(PopupScreen)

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

void ScreensTest::popupComesOnTheChosenScreen_data()
{
    // The window is first placed with the pointer on the left screen (1280 x 800); the right one
    // is 1600 x 900. The pop-up's frame place is from the top left corner of `popupScreen`.
    QTest::addColumn<PopupScreen>("choice");
    QTest::addColumn<BeforeRing>("before");
    QTest::addColumn<int>("pointerScreen");
    QTest::addColumn<int>("popupScreen");
    QTest::addColumn<QPoint>("place");
    QTest::newRow("main screen: where the window was placed")
        << PopupScreen::Main << BeforeRing::NeverShown << 1 << 0 << QPoint(214, 125);
    QTest::newRow("main screen, after a showing: where the window was")
        << PopupScreen::Main << BeforeRing::ShownAndWithdrawn << 1 << 0 << QPoint(214, 125);
    QTest::newRow("pointer's screen, before the first showing: the same place there")
        << PopupScreen::UnderPointer << BeforeRing::NeverShown << 1 << 1 << QPoint(214, 125);
    QTest::newRow("pointer's screen, after a showing: the same place there")
        << PopupScreen::UnderPointer << BeforeRing::ShownAndWithdrawn << 1 << 1 << QPoint(214, 125);
    QTest::newRow("pointer's screen, left by the user far on the right: whole on the smaller left")
        << PopupScreen::UnderPointer << BeforeRing::MovedToTheRightAndWithdrawn << 0 << 0 << QPoint(937, 400);
    QTest::newRow("pointer on the window's own screen: where the user left it")
        << PopupScreen::UnderPointer << BeforeRing::MovedToTheRightAndWithdrawn << 1 << 1 << QPoint(1200, 400);
    QTest::newRow("pointer's screen, the full layout on screen: it changes layout where it stands")
        << PopupScreen::UnderPointer << BeforeRing::StillEditing << 1 << 0 << QPoint(214, 125);
}

void ScreensTest::popupComesOnTheChosenScreen()
{
    QFETCH(PopupScreen, choice);
    QFETCH(BeforeRing, before);
    QFETCH(int, pointerScreen);
    QFETCH(int, popupScreen);
    QFETCH(QPoint, place);
    const QList<QScreen *> screens = QGuiApplication::screens();
    QCursor::setPos(screens.at(0)->geometry().center());

    // A reminder at 11:50, the program started at 11:00: it withdraws at once.
    WindowUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_lunch_10_before_beep_5s.ini")));
    w.create();
    w.shell->setPopupScreen(choice);
    w.controller->start();
    QCOMPARE(w.controller->state(), ProgramState::Withdrawn);
    w.window = &w.shell->window();
    QVERIFY(!w.window->isVisible());
    if (before != BeforeRing::NeverShown) {
        w.controller->editSettings();
        QVERIFY(QTest::qWaitForWindowExposed(w.window));
        if (before == BeforeRing::MovedToTheRightAndWithdrawn) {
            w.window->move(screens.at(1)->geometry().topLeft() + QPoint(1200, 400));
            QTRY_COMPARE(w.window->frameGeometry().topLeft(), screens.at(1)->geometry().topLeft() + QPoint(1200, 400));
        }
        if (before != BeforeRing::StillEditing) {
            QVERIFY(w.controller->cancelEdits());
            QVERIFY(!w.window->isVisible());
        }
    }

    QCursor::setPos(screens.at(pointerScreen)->geometry().center());
    QVERIFY(w.ring(QTime(11, 50)));
    QVERIFY(w.window->isCompactLayout());
    QVERIFY(QTest::qWaitForWindowExposed(w.window));
    QCOMPARE(w.window->frameGeometry(), QRect(screens.at(popupScreen)->geometry().topLeft() + place, QSize(343, 185)));
    QCOMPARE(w.window->screen(), screens.at(popupScreen));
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
