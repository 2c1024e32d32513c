#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "placement/outer_size.h"
#include "placement/window_presenter.h"

// What the presenter does to a window on its own, apart from any layout: the window state it sets
// is never taken for the user's, stacking and title-bar changes keep the native window, a window
// that grows stays whole on its screen, and a first showing puts the frame at its place whichever
// frame was told first. (Waiting for the X11 frame before the first map needs a window manager:
// the end-to-end suite's first showings prove it.)
class WindowPresenterTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void onlyStatesNotAskedForAreTheUsers_data();
    void onlyStatesNotAskedForAreTheUsers();
    void minimisedShowingWaitsUntilTheWindowIsOnScreen();
    void stackingAndTitleBarChangesKeepTheNativeWindow();
    void growingWindowStaysWholeOnItsScreen();
    void firstShowingPutsTheFrameAtItsPlaceWhateverFrameCameFirst_data();
    void firstShowingPutsTheFrameAtItsPlaceWhateverFrameCameFirst();
};

namespace {

constexpr QSize kOuter(343, 185);
const QMargins kAssumedFrame(3, 29, 3, 3);

// One step on the window: asked for through the presenter, or done to it from outside, as the
// window manager does for the user's minimise box or task-bar entry.
enum class Step { QuietMinimise, QuietRestore, OutsideMinimise, OutsideRestore };

struct PresentedWindow {
    QWidget window;
    WindowPresenter *presenter;
    PresentedWindow(QPoint place = QPoint(20, 20))
        : presenter(new WindowPresenter(&window, kOuter, kAssumedFrame, place))
    {}
    bool showAndWait()
    {
        presenter->showOnceFrameKnown([this] { window.show(); });
        return QTest::qWaitForWindowExposed(&window);
    }
};

}  // namespace

Q_DECLARE_METATYPE(Step)

void WindowPresenterTest::onlyStatesNotAskedForAreTheUsers_data()
{
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<int>("minimisedByUser");
    QTest::addColumn<int>("restoredByUser");
    QTest::newRow("minimised by the program") << QList<Step>{Step::QuietMinimise} << 0 << 0;
    QTest::newRow("minimised and restored by the program")
        << QList<Step>{Step::QuietMinimise, Step::QuietRestore} << 0 << 0;
    QTest::newRow("minimised by the user") << QList<Step>{Step::OutsideMinimise} << 1 << 0;
    QTest::newRow("restored by the user from the program's minimise")
        << QList<Step>{Step::QuietMinimise, Step::OutsideRestore} << 0 << 1;
    QTest::newRow("the user's minimise, the program's restore")
        << QList<Step>{Step::OutsideMinimise, Step::QuietRestore} << 1 << 0;
}

void WindowPresenterTest::onlyStatesNotAskedForAreTheUsers()
{
    QFETCH(QList<Step>, steps);
    QFETCH(int, minimisedByUser);
    QFETCH(int, restoredByUser);
    PresentedWindow w;
    QVERIFY(w.showAndWait());
    QSignalSpy minimised(w.presenter, &WindowPresenter::minimisedByUser);
    QSignalSpy restored(w.presenter, &WindowPresenter::restoredByUser);
    for (Step step : steps) {
        switch (step) {
        case Step::QuietMinimise: w.presenter->setWindowStateQuietly(Qt::WindowMinimized); break;
        case Step::QuietRestore: w.presenter->setWindowStateQuietly(Qt::WindowNoState); break;
        case Step::OutsideMinimise: w.window.setWindowState(Qt::WindowMinimized); break;
        case Step::OutsideRestore: w.window.setWindowState(Qt::WindowNoState); break;
        }
    }
    QCOMPARE(minimised.count(), minimisedByUser);
    QCOMPARE(restored.count(), restoredByUser);
}

void WindowPresenterTest::minimisedShowingWaitsUntilTheWindowIsOnScreen()
{
    PresentedWindow w;
    QSignalSpy minimised(w.presenter, &WindowPresenter::minimisedByUser);
    QSignalSpy exposed(w.presenter, &WindowPresenter::exposed);
    w.presenter->showMinimised();
    // Mapped first, unminimised, so that a window manager takes it on at all ...
    QVERIFY(w.window.isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QVERIFY(exposed.count() >= 1);
    // ... and minimised once it is on screen, as the program's own doing.
    QTRY_VERIFY(w.window.windowState() & Qt::WindowMinimized);
    QCOMPARE(minimised.count(), 0);

    // A withdrawal takes it off screen; a later showing is not minimised again.
    w.presenter->withdraw();
    QVERIFY(!w.window.isVisible());
    w.presenter->setWindowStateQuietly(Qt::WindowNoState);
    QVERIFY(w.showAndWait());
    QTest::qWait(0);  // a minimise still queued would land here
    QVERIFY(!(w.window.windowState() & Qt::WindowMinimized));
}

void WindowPresenterTest::stackingAndTitleBarChangesKeepTheNativeWindow()
{
    PresentedWindow w;
    w.presenter->setTitleBarButtons(true);
    QVERIFY(w.showAndWait());
    const WId native = w.window.winId();
    QWindow *handle = w.window.windowHandle();

    w.presenter->setStaysOnTop(true);
    w.presenter->setTitleBarButtons(false);
    QCOMPARE(w.window.winId(), native);
    QVERIFY(w.window.isVisible());
    QVERIFY(handle->flags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(handle->flags() & (Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)));
    QCOMPARE(w.window.windowFlags(), handle->flags());

    w.presenter->setTitleBarButtons(true);
    w.presenter->setStaysOnTop(false);
    QCOMPARE(w.window.winId(), native);
    QVERIFY(!(handle->flags() & Qt::WindowStaysOnTopHint));
    QVERIFY(handle->flags() & Qt::WindowCloseButtonHint);
    QVERIFY(handle->flags() & Qt::WindowMinimizeButtonHint);
    QVERIFY(!(handle->flags() & Qt::WindowMaximizeButtonHint));
}

void WindowPresenterTest::growingWindowStaysWholeOnItsScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Low on the screen: the small layout fits there, the tall one would run off the bottom.
    const QPoint place(214, available.height() - kOuter.height() - 10);
    PresentedWindow w(place);
    QVERIFY(w.showAndWait());
    QCOMPARE(w.window.frameGeometry(), QRect(available.topLeft() + place, kOuter));

    const QSize tall(343, 444);
    QVERIFY(available.height() >= tall.height());
    w.presenter->setOuterSize(tall);
    QTRY_COMPARE(w.window.frameGeometry(),
                 QRect(QPoint(available.left() + 214, available.bottom() + 1 - tall.height()), tall));

    // Back to the small layout, and moved by the user: it stays where it was put.
    w.presenter->setOuterSize(kOuter);
    w.window.move(available.topLeft() + QPoint(30, 40));
    QTRY_COMPARE(w.window.frameGeometry().topLeft(), available.topLeft() + QPoint(30, 40));
    w.presenter->withdraw();
    QVERIFY(w.showAndWait());
    QCOMPARE(w.window.frameGeometry(), QRect(available.topLeft() + QPoint(30, 40), kOuter));
}

// When a frame is told to the window, as against the showing; either way the window system's own
// reading of the frame follows.
enum class FrameTold { BeforeNativeWindow, AfterShowing };

Q_DECLARE_METATYPE(FrameTold)

void WindowPresenterTest::firstShowingPutsTheFrameAtItsPlaceWhateverFrameCameFirst_data()
{
    QTest::addColumn<FrameTold>("told");
    QTest::addColumn<int>("times");  // the told frame, as a multiple of the window system's
    // The window manager's answer may count differently from the window system (in the server's
    // pixels under a scale factor) or draw another frame than it announced.
    QTest::newRow("a differing frame told before the window system's") << FrameTold::BeforeNativeWindow << 2;
    QTest::newRow("the window system's frame told before the window exists") << FrameTold::BeforeNativeWindow << 1;
    QTest::newRow("a differing frame told once the window is shown") << FrameTold::AfterShowing << 2;
}

void WindowPresenterTest::firstShowingPutsTheFrameAtItsPlaceWhateverFrameCameFirst()
{
    QFETCH(FrameTold, told);
    QFETCH(int, times);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint place(40, 50);
    PresentedWindow w(place);
    auto *outer = w.window.findChild<OuterSizeHolder *>();
    QVERIFY(outer);
    // The frame the platform draws, known only once there is a native window.
    QWidget probe;
    probe.winId();
    const QMargins drawn = probe.windowHandle()->frameMargins();
    QVERIFY(!drawn.isNull());
    const QMargins other = drawn * times;

    if (told == FrameTold::BeforeNativeWindow) outer->useFrame(other);
    w.presenter->showOnceFrameKnown([&] {
        w.window.show();
        if (told == FrameTold::AfterShowing) outer->useFrame(other);
    });
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QTRY_COMPARE(outer->frame(), drawn);
    QCOMPARE(w.window.frameGeometry(), QRect(available.topLeft() + place, kOuter));

    // On screen, the window is the user's to move: a frame told later leaves it where it was put.
    const QPoint moved = available.topLeft() + QPoint(60, 70);
    w.window.move(moved);
    QTRY_COMPARE(w.window.frameGeometry().topLeft(), moved);
    outer->useFrame(other);
    outer->useFrame(drawn);
    QCOMPARE(w.window.frameGeometry().topLeft(), moved);
}

QTEST_MAIN(WindowPresenterTest)
#include "window_presenter_test.moc"
