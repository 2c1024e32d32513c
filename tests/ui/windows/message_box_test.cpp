/*
 * Checks the boxes of MessageBox in two passes per data row: first as real modal boxes, read and
 * pressed by a timer callback, then as records made while answering in advance is on. Both passes
 * run the same lambda and compare with the same row, so a shown box and its record must agree.
 * initTestCase has to run first, because the expected "Brantel" captions rest on the title it sets
 * and the icon check on the style it installs. A separate table covers how a title is derived from
 * a program path.
 */
#include <QApplication>
#include <QMessageBox>
#include <QProxyStyle>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <functional>

#include "windows/message_box.h"

namespace {

// A style that asks for icons on dialog buttons, as some desktop styles do: a box that took the
// toolkit's stock buttons would then show a stock icon on its "OK".
class ButtonIconStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        // Only this hint is forced on; the others go to the base style, so the boxes otherwise
        // look and behave as usual.
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Values copied out of a box while it is open, so they can be compared after it has closed.
// `buttons` and `iconless` are filled together: index i in both means the same button. `seen`
// stays false if no message box was active.
struct SeenBox {
    bool seen = false;
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QList<bool> iconless;
};

// Shows a box through `show`, reads it while it runs and then presses its button `pressText`.
SeenBox showAndRead(const std::function<void()> &show, const QString &pressText)
{
    SeenBox seen;
    // Queued before show() because show() blocks until the box is closed; the callback then runs
    // inside the box's own event loop. The captures are references, so show() must run an event
    // loop before it returns, while `seen` and `pressText` still exist.
    QTimer::singleShot(0, [&seen, &pressText] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) return;
        seen.seen = true;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        QAbstractButton *press = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            // The text keeps its "&" shortcut marker, so `pressText` has to be given as "はい(&Y)",
            // not "はい(Y)".
            seen.buttons << button->text();
            seen.iconless << button->icon().isNull();
            if (button->text() == pressText) press = button;
        }
        // If no button carries the wanted text, the box is closed anyway. Otherwise show() would
        // not return and the test would hang instead of failing on the button list.
        if (press)
            press->click();
        else
            box->done(0);
    });
    show();
    return seen;
}

}  // namespace

class MessageBoxTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void titleComesFromTheProgramFile_data();
    void titleComesFromTheProgramFile();
    void boxesHavePlainTextButtons_data();
    void boxesHavePlainTextButtons();
};

void MessageBoxTest::initTestCase()
{
    // The application takes ownership of the style.
    QApplication::setStyle(new ButtonIconStyle);
    MessageBox::setApplicationTitle(QStringLiteral("Brantel"));
    // Proves that the style has an icon for "OK" to offer. Without one, the later check for
    // buttons without icons would pass whatever the boxes did.
    QVERIFY(!QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).isNull());
}

void MessageBoxTest::titleComesFromTheProgramFile_data()
{
    QTest::addColumn<QString>("programFile");
    QTest::addColumn<QString>("title");
    QTest::newRow("as built") << "/home/u/.local/share/brantel/Brantel"
                              << "Brantel";
    // The extension goes first, then the letters after the first become lower case: "BRANTEL.EXE"
    // gives "BRANTEL", then "Brantel".
    QTest::newRow("capitals and an extension") << "C:/Tools/BRANTEL.EXE"
                                               << "Brantel";
    // The first letter is taken as it is, not raised to a capital.
    QTest::newRow("lower-case first letter kept") << "/opt/brantel"
                                                  << "brantel";
    // Cutting at the last dot would give "Brantel.old" here.
    QTest::newRow("up to the first dot") << "/x/Brantel.old.bin"
                                         << "Brantel";
    // The folder must be removed before the search for a dot; otherwise the dot in "x.y" would cut
    // the path short.
    QTest::newRow("dot in a folder name only") << "/x.y/ALARM"
                                               << "Alarm";
}

void MessageBoxTest::titleComesFromTheProgramFile()
{
    QFETCH(QString, programFile);
    QFETCH(QString, title);
    QCOMPARE(MessageBox::applicationTitleOf(programFile), title);
}

void MessageBoxTest::boxesHavePlainTextButtons_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<bool>("answer");  // what confirm returns

    const QString offset = QStringLiteral("表示時刻のオフセット値が不正です。");
    const QString quit = QStringLiteral("終了しますか？");
    QTest::newRow("message") << "message"
                             << "OK"
                             << "Brantel" << offset << int(QMessageBox::NoIcon) << QStringList{"OK"} << false;
    QTest::newRow("error") << "error"
                           << "OK"
                           << "Brantel" << QStringLiteral("ファイル Timer.ini を開けません.")
                           << int(QMessageBox::Critical) << QStringList{"OK"} << false;
    QTest::newRow("confirmation, yes") << "confirmation" << QStringLiteral("はい(&Y)") << QStringLiteral("確認") << quit
                                       << int(QMessageBox::Question)
                                       << QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")} << true;
    QTest::newRow("confirmation, no") << "confirmation" << QStringLiteral("いいえ(&N)") << QStringLiteral("確認")
                                      << quit << int(QMessageBox::Question)
                                      << QStringList{QStringLiteral("はい(&Y)"), QStringLiteral("いいえ(&N)")} << false;
}

void MessageBoxTest::boxesHavePlainTextButtons()
{
    QFETCH(QString, kind);
    QFETCH(QString, press);
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(int, icon);
    QFETCH(QStringList, buttons);
    QFETCH(bool, answer);

    // The message and error branches don't write this, which is why their rows expect false.
    bool confirmed = false;
    const auto ask = [&] {
        if (kind == "message")
            MessageBox::showMessage(nullptr, text);
        else if (kind == "error")
            // The error box adds the closing ".".
            MessageBox::showError(nullptr, text.chopped(1));
        else
            confirmed = MessageBox::confirm(nullptr, text);
    };
    const SeenBox seen = showAndRead(ask, press);

    QVERIFY2(seen.seen, "no modal box came up");
    QCOMPARE(seen.caption, caption);
    QCOMPARE(seen.text, text);
    QCOMPARE(int(seen.icon), icon);
    // Button order depends on the platform's layout, so both lists are sorted before comparing.
    // The sorting is done on a copy, because seen.buttons must keep its pairing with seen.iconless
    // for the loop below.
    QStringList shown = seen.buttons;
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    for (int i = 0; i < seen.iconless.size(); ++i) QVERIFY2(seen.iconless.at(i), qPrintable(seen.buttons.at(i)));
    QCOMPARE(confirmed, answer);

    // Answered in advance, as the other tests have it: the same box is recorded instead of shown,
    // and the queued answer returned.
    // Only confirm sets `confirmed`: it starts opposite to the answer it must come back with.
    confirmed = kind == "confirmation" ? !answer : answer;
    // Must be on before ask() runs again: no timer is waiting this time, so a real box would block
    // the test.
    MessageBox::setAnsweringInAdvance(true);
    MessageBox::setNextAnswers({answer ? MessageBox::Answer::Yes : MessageBox::Answer::No});
    ask();
    const QList<MessageBox::Shown> recorded = MessageBox::takeShown();
    // Switched off before the comparisons, since a failing QCOMPARE returns at once and would
    // leave the mode on for the next row.
    MessageBox::setAnsweringInAdvance(false);
    const MessageBox::Kind recordedKind = kind == "message" ? MessageBox::Kind::Message
                                          : kind == "error" ? MessageBox::Kind::Error
                                                            : MessageBox::Kind::Confirmation;
    // Comes before the indexing below: on an empty list the test returns here and recorded[0] is
    // not reached.
    QCOMPARE(recorded.size(), 1);
    QCOMPARE(recorded[0].kind, recordedKind);
    QCOMPARE(recorded[0].caption, caption);
    QCOMPARE(recorded[0].text, text);
    QCOMPARE(confirmed, answer);
}

QTEST_MAIN(MessageBoxTest)
#include "message_box_test.moc"
