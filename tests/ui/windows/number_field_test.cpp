/*
 * Checks that the program's number fields turn the input method away and that full-width digits,
 * colons, signs and spaces end up half-width in them, however the text arrives. Test rows name a
 * field by its object name. Windows builds fresh windows for the row and finds the field in them,
 * and Enter delivers the text by one of three routes. The tests then compare what the field holds
 * and where its cursor stands, so a conversion that loses the cursor's place fails too.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QLineEdit>
#include <QtTest>
#include <memory>

#include "program/clock.h"
#include "settings_file.h"
#include "windows/add_reminder_dialog.h"
#include "windows/settings_page.h"

namespace {

// How the text reaches the field.
enum class Entry { Typed, Pasted, CommittedByInputMethod };

// The two windows that hold the program's number fields, each in its real place.
struct Windows {
    // The order of these members matters: page is built from edits and clock, so they must be
    // declared before it. Destruction runs in reverse, so the page also goes before what it was
    // given.
    SettingsEdits edits;
    Clock clock;
    AddReminderDialog dialog;
    std::unique_ptr<SettingsPage> page = std::make_unique<SettingsPage>(edits, clock, TimeLocale());

    QLineEdit *field(const QString &name)
    {
        // Only the offset field is looked up in the settings page; any other name is sought in the
        // dialog. The cast gives both branches one pointer type, which the conditional needs.
        QWidget *window = name == QLatin1String("offsetField") ? static_cast<QWidget *>(page.get()) : &dialog;
        auto *field = window->findChild<QLineEdit *>(name);
        // Ends the whole run here, because callers use the result without checking it for null.
        if (!field) qFatal("no number field \"%s\"", qPrintable(name));
        return field;
    }
};

// What a platform input-context plug-in asks before it hands the keys to the input method.
bool TakesTheInputMethod(QObject *control)
{
    // The event is sent synchronously, so the answer is in the query when sendEvent returns. A
    // control that leaves it unanswered gives an invalid value, which reads as false.
    QInputMethodQueryEvent query(Qt::ImEnabled);
    QCoreApplication::sendEvent(control, &query);
    return query.value(Qt::ImEnabled).toBool();
}

void Enter(QLineEdit *field, Entry entry, const QString &text)
{
    switch (entry) {
    case Entry::Typed:
        // One key click per character, so the conversion must cope with text that grows piece by
        // piece. The character travels as the event's text, which is why the key code can stay
        // unknown.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(c), Qt::NoModifier);
        break;
    case Entry::Pasted:
        QApplication::clipboard()->setText(text);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        break;
    case Entry::CommittedByInputMethod: {
        QInputMethodEvent event;
        // The whole text arrives at once with no composition before it. It goes straight to the
        // field, so it gets there although the field declines the input method.
        event.setCommitString(text);
        QCoreApplication::sendEvent(field, &event);
        break;
    }
    }
}

}  // namespace

// Lets Entry travel through the test table as a QVariant. The macro has to stand at global scope,
// outside the unnamed namespace, and before addColumn and QFETCH use the type.
Q_DECLARE_METATYPE(Entry)

class NumberFieldTest : public QObject {
    Q_OBJECT
private slots:
    void inputMethodLetsGoOfTheNumberFields_data();
    void inputMethodLetsGoOfTheNumberFields();
    void fullWidthArrivesAsHalfWidth_data();
    void fullWidthArrivesAsHalfWidth();
};

void NumberFieldTest::inputMethodLetsGoOfTheNumberFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("time") << "timeField";
    QTest::newRow("display time") << "secondsField";
    QTest::newRow("offset") << "offsetField";
}

void NumberFieldTest::inputMethodLetsGoOfTheNumberFields()
{
    QFETCH(QString, field);
    Windows windows;
    QComboBox *comment = windows.dialog.findChild<QComboBox *>(QStringLiteral("commentField"));
    QVERIFY(comment);
    // The comment keeps the input method: that is where Japanese is typed.
    QVERIFY(TakesTheInputMethod(comment));
    QVERIFY(TakesTheInputMethod(comment->lineEdit()));
    QVERIFY(!TakesTheInputMethod(windows.field(field)));
}

void NumberFieldTest::fullWidthArrivesAsHalfWidth_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<Entry>("entry");
    QTest::addColumn<QString>("before");  // the field's text; the new text goes in after its first `cursor` characters
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("entered");
    QTest::addColumn<QString>("held");

    QTest::newRow("time typed") << "timeField" << Entry::Typed << "" << 0 << "９：０５"
                                << "9:05";
    QTest::newRow("time pasted") << "timeField" << Entry::Pasted << "" << 0 << "１２：３０"
                                 << "12:30";
    // The digit goes in after the 9, so "9:05" becomes "91:05" and the cursor must end at 1 + 1 =
    // 2, not at the end of the text.
    QTest::newRow("time typed into the middle") << "timeField" << Entry::Typed << "9:05" << 1 << "１"
                                                << "91:05";
    QTest::newRow("time half-width") << "timeField" << Entry::Pasted << "" << 0 << "9:05"
                                     << "9:05";
    // Only the characters of numbers change: the rest stays for the OK check to refuse.
    QTest::newRow("time with kanji") << "timeField" << Entry::Pasted << "" << 0 << "９時０５分"
                                     << "9時05分";
    QTest::newRow("time full-width period stays") << "timeField" << Entry::Pasted << "" << 0 << "９：０５．５"
                                                  << "9:05．5";
    QTest::newRow("seconds typed") << "secondsField" << Entry::Typed << "" << 0 << "３０"
                                   << "30";
    // The ideographic space becomes a plain one and is not trimmed, so three characters in give
    // three out.
    QTest::newRow("seconds pasted after ideographic space")
        << "secondsField" << Entry::Pasted << "" << 0 << "\u3000６０"
        << " 60";
    QTest::newRow("seconds with unit") << "secondsField" << Entry::Typed << "" << 0 << "３０秒"
                                       << "30秒";
    QTest::newRow("seconds committed by an input method")
        << "secondsField" << Entry::CommittedByInputMethod << "" << 0 << "１０"
        << "10";
    QTest::newRow("offset full-width minus") << "offsetField" << Entry::Typed << "" << 0 << "－１５"
                                             << "-15";
    // U+2212 is a different character from the full-width minus in the row above; both must become
    // "-".
    QTest::newRow("offset minus sign") << "offsetField" << Entry::Pasted << "" << 0 << "\u2212５"
                                       << "-5";
    QTest::newRow("offset plus") << "offsetField" << Entry::Pasted << "" << 0 << "＋５"
                                 << "+5";
    QTest::newRow("offset committed by an input method")
        << "offsetField" << Entry::CommittedByInputMethod << "" << 0 << "２０"
        << "20";
}

void NumberFieldTest::fullWidthArrivesAsHalfWidth()
{
    QFETCH(QString, field);
    QFETCH(Entry, entry);
    QFETCH(QString, before);
    QFETCH(int, cursor);
    QFETCH(QString, entered);
    QFETCH(QString, held);

    Windows windows;
    QLineEdit *edit = windows.field(field);
    // setText moves the cursor to the end, so the cursor has to be placed after it.
    edit->setText(before);
    edit->setCursorPosition(cursor);
    Enter(edit, entry, entered);
    QCOMPARE(edit->text(), held);
    // Holds because each character is replaced by exactly one: "９：０５" entered at 0 leaves the
    // cursor at 4.
    QCOMPARE(edit->cursorPosition(), cursor + entered.size());
}

QTEST_MAIN(NumberFieldTest)
#include "number_field_test.moc"
