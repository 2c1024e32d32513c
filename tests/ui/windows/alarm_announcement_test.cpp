#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "platform/alarm_countdown.h"
#include "program/ring.h"
#include "program/second_ticker.h"
#include "window_test_support.h"
#include "windows/add_reminder_dialog.h"
#include "windows/alarm_page.h"

namespace {

QAccessibleInterface *accessible(QObject *object) { return QAccessible::queryAccessibleInterface(object); }

struct RingUnderTest : WindowUnderTest {
    // The pop-up on screen: the main window's alarm page, or the one in its own window over a dialog.
    AlarmPage *shownPopup() const
    {
        for (QWidget *window : QApplication::topLevelWidgets()) {
            for (AlarmPage *page : window->findChildren<AlarmPage *>()) {
                if (page->isVisible()) return page;
            }
        }
        return nullptr;
    }
};

enum class Arrival { Withdrawn, LaidOutBeforehand, OverTheFullLayout, BehindAnotherWindow, SecondInTurn, OverADialog };

}  // namespace

// What a screen reader hears of the pop-up, as Qt's interfaces give it. That the desktop is told of
// each ring (and of none of the clock's seconds) is the desktop suite's to show, on a real bus: this
// test platform hands Qt no accessibility bridge to tell.
class AlarmAnnouncementTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }

    void eachRingIsAnnouncedAsAnAlert_data();
    void eachRingIsAnnouncedAsAnAlert();
    void descriptionFollowsTheKeyboard();
    void valuesAreReadWithTheirCaptions();
    void alertNameIsSpokenText_data();
    void alertNameIsSpokenText();
    void addDialogFieldsAreHeardAsTheirCaptions_data();
    void addDialogFieldsAreHeardAsTheirCaptions();
    void iconMenuItemsAreHeardAsWritten();
};

void AlarmAnnouncementTest::eachRingIsAnnouncedAsAnAlert_data()
{
    QTest::addColumn<Arrival>("arrival");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("description");
    const QString clickOnly = QStringLiteral("クリックすると閉じます");
    const QString clickOrEscape = QStringLiteral("クリックするかEscキーで閉じます");
    QTest::newRow("withdrawn") << Arrival::Withdrawn << "通知 12時 0分 lunch" << clickOnly;
    QTest::newRow("withdrawn, laid out beforehand") << Arrival::LaidOutBeforehand << "通知 12時 0分 lunch" << clickOnly;
    QTest::newRow("over the full layout that had the keyboard")
        << Arrival::OverTheFullLayout << "通知 12時 0分 lunch" << clickOrEscape;
    QTest::newRow("over the full layout behind another window")
        << Arrival::BehindAnotherWindow << "通知 12時 0分 lunch" << clickOnly;
    QTest::newRow("second in turn, same window") << Arrival::SecondInTurn << "通知 12時 0分 call" << clickOnly;
    QTest::newRow("over a dialog") << Arrival::OverADialog << "通知 12時 0分 lunch" << clickOnly;
}

void AlarmAnnouncementTest::eachRingIsAnnouncedAsAnAlert()
{
    QFETCH(Arrival, arrival);
    QFETCH(QString, name);
    QFETCH(QString, description);

    RingUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.writeIni("0\r\nTrue\r\nFalse\r\n0\r\n12:00,lunch,\x81\x87\r\n12:00,call,\x81\x87\r\n"));
    w.start();
    QWidget other;
    std::unique_ptr<QDialog> dialog;
    if (arrival == Arrival::LaidOutBeforehand) {
        w.clock.moment = QDateTime(TestDay(), QTime(11, 59, 57));
        w.controller->findChild<QTimer *>(QStringLiteral("alarmPreparation"))->start(0);
        QTRY_VERIFY(!w.shownPopup() && w.window->isCompactLayout());
    }
    if (arrival == Arrival::OverTheFullLayout || arrival == Arrival::BehindAnotherWindow ||
        arrival == Arrival::OverADialog) {
        w.controller->editSettings();
        QVERIFY(QTest::qWaitForWindowActive(w.window));
    }
    if (arrival == Arrival::BehindAnotherWindow) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    }
    if (arrival == Arrival::OverADialog) {
        // As the add dialog or a message box is, over the full layout.
        dialog = std::make_unique<QDialog>(w.window);
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }
    QVERIFY(w.ring(QTime(12, 0)));
    QCoreApplication::processEvents();
    if (arrival == Arrival::SecondInTurn) {
        QPointer<AlarmPage> first = w.shownPopup();
        QVERIFY(first);
        QCOMPARE(accessible(first)->text(QAccessible::Name), QStringLiteral("通知 12時 0分 lunch"));
        QTest::mouseClick(w.child<QWidget>("dismissHint"), Qt::LeftButton);
        QCoreApplication::processEvents();
        // The next reminder came in the same pop-up, which never stopped showing.
        QCOMPARE(w.shownPopup(), first.data());
    }

    AlarmPage *popup = w.shownPopup();
    QVERIFY(popup);
    QAccessibleInterface *alert = accessible(popup);
    QCOMPARE(alert->role(), QAccessible::AlertMessage);
    QCOMPARE(alert->text(QAccessible::Name), name);
    // (This test platform hands every window it shows the keyboard, even one that asked not to take
    // it, as the pop-up over another program does: the pop-up's own window tells which it is.)
    QCOMPARE(alert->text(QAccessible::Description), description);
}

void AlarmAnnouncementTest::descriptionFollowsTheKeyboard()
{
    const QString clickOnly = QStringLiteral("クリックすると閉じます");
    const QString clickOrEscape = QStringLiteral("クリックするかEscキーで閉じます");
    RingUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_until_clicked.ini")));
    w.start();
    w.controller->editSettings();
    QVERIFY(QTest::qWaitForWindowActive(w.window));

    // The reminder comes over the full layout that had the keyboard: the pop-up takes it over.
    QVERIFY(w.ring(QTime(12, 0)));
    QAccessibleInterface *alert = accessible(w.shownPopup());
    QCOMPARE(alert->text(QAccessible::Description), clickOrEscape);

    // The user goes to another window: Escape no longer reaches the pop-up.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QCOMPARE(alert->text(QAccessible::Description), clickOnly);
}

void AlarmAnnouncementTest::valuesAreReadWithTheirCaptions()
{
    RingUnderTest w;
    w.clock.moment = QDateTime(TestDay(), QTime(11, 0));
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_lunch_10_before_beep_5s.ini")));
    w.start();
    QVERIFY(w.ring(QTime(11, 50)));
    auto *reminderTime = w.child<QLabel>("reminderTimeLabel");
    auto *clock = w.child<QLabel>("clockLabel");
    QCOMPARE(accessible(reminderTime)->text(QAccessible::Name), QStringLiteral("設定時刻 12時 0分"));
    QCOMPARE(accessible(clock)->text(QAccessible::Name), QStringLiteral("現在時刻 11時50分 0秒"));
    // The captions themselves read as they are written.
    QCOMPARE(accessible(w.child<QLabel>("reminderTimeCaption"))->text(QAccessible::Name), QStringLiteral("設定時刻"));
    QCOMPARE(accessible(w.child<QLabel>("clockCaption"))->text(QAccessible::Name), QStringLiteral("現在時刻"));

    w.tick();
    w.tick();
    // Read as it stands when asked.
    QCOMPARE(accessible(clock)->text(QAccessible::Name), QStringLiteral("現在時刻 11時50分 2秒"));
}

void AlarmAnnouncementTest::alertNameIsSpokenText_data()
{
    QTest::addColumn<QString>("reminderTime");
    QTest::addColumn<QString>("comment");
    QTest::addColumn<QString>("name");
    QTest::newRow("hour of one digit") << " 8時30分"
                                       << "会議の準備"
                                       << "通知 8時30分 会議の準備";
    QTest::newRow("minute of one digit") << "12時 0分"
                                         << "昼休み"
                                         << "通知 12時 0分 昼休み";
    QTest::newRow("no comment") << "12時 0分"
                                << ""
                                << "通知 12時 0分";
    QTest::newRow("blanks and a tab in the comment") << "12時 0分"
                                                     << "  会議\tの 　準備 "
                                                     << "通知 12時 0分 会議 の 準備";
}

void AlarmAnnouncementTest::alertNameIsSpokenText()
{
    QFETCH(QString, reminderTime);
    QFETCH(QString, comment);
    QFETCH(QString, name);
    AlarmPage page;
    Ring ring;
    ring.reminderTime = reminderTime;
    ring.comment = comment;
    page.showAlarm(ring, QStringLiteral("12時 0分 0秒"));
    QCOMPARE(accessible(&page)->text(QAccessible::Name), name);
}

void AlarmAnnouncementTest::addDialogFieldsAreHeardAsTheirCaptions_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("labelled");  // the caption is the field's label (Qt's buddy relation)
    QTest::addColumn<bool>("named");     // the field's own name is the caption or its start
    QTest::newRow("time") << "timeField"
                          << "timeLabel" << true << true;
    // Qt names a combo box on Linux after its text: the caption comes through the relation alone.
    QTest::newRow("comment list") << "commentField"
                                  << "commentLabel" << true << false;
    QTest::newRow("comment list's text field") << "commentField.lineEdit"
                                               << "commentLabel" << false << true;
    QTest::newRow("display seconds") << "secondsField"
                                     << "secondsLabel" << true << true;
}

void AlarmAnnouncementTest::addDialogFieldsAreHeardAsTheirCaptions()
{
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(bool, labelled);
    QFETCH(bool, named);
    AddReminderDialog dialog;
    auto *comment = dialog.findChild<QComboBox *>(QStringLiteral("commentField"));
    QWidget *control = field == QLatin1String("commentField.lineEdit") ? comment->lineEdit()
                                                                       : dialog.findChild<QWidget *>(field);
    auto *captionLabel = dialog.findChild<QLabel *>(caption);
    QVERIFY(control && captionLabel);
    QAccessibleInterface *iface = accessible(control);

    QStringList labels;
    for (const auto &relation : iface->relations(QAccessible::Label)) labels << relation.first->text(QAccessible::Name);
    if (labelled) QCOMPARE(labels, QStringList{captionLabel->text()});
    const QString name = iface->text(QAccessible::Name);
    if (named) QVERIFY2(!name.isEmpty() && captionLabel->text().startsWith(name), qPrintable(name));
}

void AlarmAnnouncementTest::iconMenuItemsAreHeardAsWritten()
{
    RingUnderTest w;
    QVERIFY(w.folder.useFixture(QStringLiteral("noon_meeting_until_clicked.ini")));
    w.start();
    emit w.tray.rightPressed();
    auto *menu = w.child<QMenu>("trayMenu");
    QVERIFY(menu);
    QAccessibleInterface *iface = accessible(menu);
    QStringList items;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface *item = iface->child(i);
        QCOMPARE(item->role(), QAccessible::MenuItem);
        // 再開 waits hidden until a pause: a screen reader skips what is invisible.
        if (!item->state().invisible) items << item->text(QAccessible::Name);
    }
    QCOMPARE(items, QStringList({"表示", "一時停止", "設定…", "終了"}));
    menu->close();
}

QTEST_MAIN(AlarmAnnouncementTest)
#include "alarm_announcement_test.moc"
