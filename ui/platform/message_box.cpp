/*
 * Shows the program's modal message, error and yes/no boxes, centred on the screen in use. Each
 * box first looks at one shared record: while answering in advance is on, the box is noted there
 * and answered from a queue, and no window opens. Otherwise a QMessageBox runs until the user
 * closes it.
 */
#include "message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

namespace {

struct AdvanceAnswers {
    bool on = false;
    QList<MessageBox::Answer> queued;
    QList<MessageBox::Shown> shown;
};

AdvanceAnswers &advance()
{
    static AdvanceAnswers answers;
    return answers;
}

// Every kind of box uses up one queued answer, messages and errors too, though they ignore it.
// With only Yes queued, a message followed by a confirmation leaves the confirmation with the
// default, No.
MessageBox::Answer answerInAdvance(MessageBox::Kind kind, const QString &caption, const QString &text)
{
    advance().shown.append({kind, caption, text});
    if (!advance().queued.isEmpty()) return advance().queued.takeFirst();
    return kind == MessageBox::Kind::Confirmation ? MessageBox::Answer::No : MessageBox::Answer::Ok;
}

// The screen the user works on: the one under the pointer.
QScreen *workingScreen(QWidget *parent)
{
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos())) return screen;
    if (parent && parent->screen()) return parent->screen();
    return QGuiApplication::primaryScreen();
}

int execCentred(QMessageBox &box, QWidget *parent)
{
    // The box must have its final size before its frame is centred, or the centre would be worked
    // out from a stale size.
    box.adjustSize();
    if (QScreen *screen = workingScreen(parent)) {
        QRect frame = box.frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        box.move(frame.topLeft());
    }
    return box.exec();
}

}  // namespace

QString MessageBox::applicationTitle()
{
    // The title is the part of the file name before the first dot, lower-cased after its first
    // letter: "TIMER.v2.bin" gives "Timer".
    const QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const QString stem = name.section(QLatin1Char('.'), 0, 0);
    return stem.left(1) + stem.mid(1).toLower();
}

void MessageBox::showMessage(QWidget *parent, const QString &text)
{
    const QString caption = applicationTitle();
    if (advance().on) {
        answerInAdvance(Kind::Message, caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    execCentred(box, parent);
}

void MessageBox::showError(QWidget *parent, const QString &text)
{
    QString shownText = text;
    if (!shownText.isEmpty() && shownText.back() > QLatin1Char('.')) shownText += QLatin1Char('.');
    const QString caption = applicationTitle();
    if (advance().on) {
        answerInAdvance(Kind::Error, caption, shownText);
        return;
    }
    QMessageBox box(QMessageBox::Critical, caption, shownText, QMessageBox::Ok, parent);
    execCentred(box, parent);
}

bool MessageBox::confirm(QWidget *parent, const QString &text)
{
    const QString caption = QStringLiteral("確認");
    if (advance().on) return answerInAdvance(Kind::Confirmation, caption, text) == Answer::Yes;

    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton *yes = box.addButton(QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    // Escape or closing the box counts as the No button, so confirm() then returns false.
    box.setEscapeButton(no);
    execCentred(box, parent);
    return box.clickedButton() == yes;
}

void MessageBox::setAnsweringInAdvance(bool on)
{
    // Switching either way drops queued answers and the boxes noted so far, so answers must be
    // queued after this call.
    advance() = AdvanceAnswers{};
    advance().on = on;
}

// Replaces whatever is still queued; the boxes already noted stay.
void MessageBox::setNextAnswers(const QList<Answer> &answers) { advance().queued = answers; }

QList<MessageBox::Shown> MessageBox::takeShown() { return std::exchange(advance().shown, {}); }
