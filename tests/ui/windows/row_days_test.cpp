// The reminder table's days: a row whose rule is not every day shows its mark after the comment,
// for the eye and for a screen reader, in the same three columns; the row's menu, from a right
// click, the menu key or Shift+F10 (the table's "〜" is Shift-JIS's wave dash, shown as "～"), edits the row, skips its
// next ring and turns it off, each undone when chosen again.
#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "program/clock.h"
#include "text/shift_jis_text.h"
#include "windows/settings_page.h"

namespace {

// Saturday 2027-01-09, 13:00.
class FixedClock : public Clock {
public:
    QDateTime now() const override { return QDateTime(QDate(2027, 1, 9), QTime(13, 0)); }
};

DayRule WorkingDays()
{
    DayRule rule;
    rule.setWeekdays(kEveryWeekday & ~weekdayBit(Weekday::Saturday) & ~weekdayBit(Weekday::Sunday));
    rule.setRestsOnHolidays(true);
    return rule;
}

// 9:05 会議 on working days, 12:00 x every day, 17:30 返却 on 1/15.
SettingsEdits Edits()
{
    Settings settings;
    settings.table.setRowCount(4);
    settings.table.setRowText(1, ToShiftJis(QStringLiteral("9:05,会議,10秒")).value());
    settings.table.setRowText(2, "12:00,x,");
    settings.table.setRowText(3, ToShiftJis(QStringLiteral("17:30,返却,60秒")).value());
    settings.days.setRule(settings.table.idAt(1), WorkingDays());
    DayRule dated;
    dated.setDate(CalendarDate::fromYmd(2027, 1, 15));
    settings.days.setRule(settings.table.idAt(3), dated);
    return SettingsEdits(settings);
}

struct Page {
    SettingsEdits edits = Edits();
    FixedClock clock;
    SettingsPage page{edits, clock, TimeLocale()};
    QTableView *grid() const { return page.findChild<QTableView *>(QStringLiteral("reminderGrid")); }
    QString comment(int row) const { return grid()->model()->index(row - 1, 1).data().toString(); }
    const DayRule &rule(int row) const { return edits.settings().days.ruleOf(edits.settings().table.idAt(row)); }
};

// Runs `open`, which must bring up the row's menu; `choose` acts on it and closes it.
void withRowMenu(const std::function<void()> &open, const std::function<void(QMenu &)> &choose)
{
    bool shown = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) return;
        shown = true;
        QCOMPARE(menu->objectName(), QStringLiteral("rowMenu"));
        choose(*menu);
        if (menu->isVisible()) menu->close();
    });
    open();
    QVERIFY2(shown, "no row menu came up");
}

QAction *action(QMenu &menu, const char *name) { return menu.findChild<QAction *>(QLatin1String(name)); }

void choose(QMenu &menu, const char *name)
{
    menu.setActiveAction(action(menu, name));
    QTest::keyClick(&menu, Qt::Key_Return);
}

// What the window system sends for the menu key: a context menu event of the keyboard.
void pressMenuKey(QTableView *grid)
{
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(4, 4), grid->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(grid, &event);
}

void rightClickRow(QTableView *grid, int row)
{
    const QPoint at = grid->visualRect(grid->model()->index(row - 1, 1)).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->viewport()->mapToGlobal(at));
    QApplication::sendEvent(grid->viewport(), &event);
}

}  // namespace

class RowDaysTest : public QObject {
    Q_OBJECT
private slots:
    void marksFollowTheCommentInTheSameColumns();
    void menuTurnsOffAndOnAgain();
    void menuKeySkipsTheNextRingAndUndoesIt();
    void editFromTheMenu();
};

void RowDaysTest::marksFollowTheCommentInTheSameColumns()
{
    Page p;
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QCOMPARE(p.comment(1), QStringLiteral("会議〔月～金・祝休〕"));
    QCOMPARE(p.comment(2), QStringLiteral("x"));
    QCOMPARE(p.comment(3), QStringLiteral("返却〔1/15〕"));
    QCOMPARE(p.grid()->model()->columnCount(), 3);
    QCOMPARE(p.grid()->columnWidth(0), 55);
    QCOMPARE(p.grid()->columnWidth(1), 176);
    QCOMPARE(p.grid()->columnWidth(2), 55);
    // What a screen reader reads of the cell.
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(p.grid());
    QVERIFY(grid && grid->tableInterface());
    QAccessibleInterface *cell = grid->tableInterface()->cellAt(0, 1);
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), QStringLiteral("会議〔月～金・祝休〕"));
}

void RowDaysTest::menuTurnsOffAndOnAgain()
{
    Page p;
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    withRowMenu([&] { rightClickRow(p.grid(), 2); },
                [](QMenu &menu) {
                    QStringList texts;
                    for (QAction *a : menu.actions()) texts << a->text();
                    QCOMPARE(texts, QStringList({"編集", "次回は鳴らさない", "鳴らさない"}));
                    QVERIFY(!action(menu, "offAction")->isChecked());
                    QVERIFY(!action(menu, "skipNextAction")->isChecked());
                    choose(menu, "offAction");
                });
    // The right click made the row current, and the menu worked on it.
    QCOMPARE(p.edits.settings().table.currentRow(), 2);
    QVERIFY(p.rule(2).isOff());
    QCOMPARE(p.comment(2), QStringLiteral("x〔オフ〕"));
    withRowMenu([&] { QTest::keyClick(p.grid(), Qt::Key_F10, Qt::ShiftModifier); },
                [](QMenu &menu) {
                    QVERIFY(action(menu, "offAction")->isChecked());
                    // Nothing to skip while it is off.
                    QVERIFY(!action(menu, "skipNextAction")->isEnabled());
                    choose(menu, "offAction");
                });
    QVERIFY(p.rule(2).isEveryDay());
    QCOMPARE(p.comment(2), QStringLiteral("x"));
}

void RowDaysTest::menuKeySkipsTheNextRingAndUndoesIt()
{
    Page p;
    p.page.show();
    QVERIFY(QTest::qWaitForWindowActive(&p.page));
    p.grid()->setFocus();
    p.grid()->setCurrentIndex(p.grid()->model()->index(0, 0));
    withRowMenu([&] { pressMenuKey(p.grid()); }, [](QMenu &menu) { choose(menu, "skipNextAction"); });
    // Saturday: the next working day is Monday 1/11, 成人の日, so Tuesday's ring is skipped.
    QCOMPARE(p.rule(1).skippedDay(), CalendarDate::fromYmd(2027, 1, 12));
    QCOMPARE(p.comment(1), QStringLiteral("会議〔月～金・祝休・次回休み〕"));
    withRowMenu([&] { pressMenuKey(p.grid()); },
                [](QMenu &menu) {
                    QVERIFY(action(menu, "skipNextAction")->isChecked());
                    choose(menu, "skipNextAction");
                });
    QCOMPARE(p.rule(1), WorkingDays());
}

void RowDaysTest::editFromTheMenu()
{
    Page p;
    p.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&p.page));
    QSignalSpy edit(&p.page, &SettingsPage::editRequested);
    withRowMenu([&] { rightClickRow(p.grid(), 3); }, [](QMenu &menu) { choose(menu, "editAction"); });
    QCOMPARE(edit.count(), 1);
    QCOMPARE(edit.at(0).at(0).value<ReminderId>(), p.edits.settings().table.idAt(3));
}

QTEST_MAIN(RowDaysTest)
#include "row_days_test.moc"
