#include "windows/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "placement/screen_fit.h"
#include "placement/working_screen.h"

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

MessageBox::Answer answerInAdvance(MessageBox::Kind kind, const QString &caption, const QString &text)
{
    advance().shown.append({kind, caption, text});
    if (!advance().queued.isEmpty()) return advance().queued.takeFirst();
    return kind == MessageBox::Kind::Confirmation ? MessageBox::Answer::No : MessageBox::Answer::Ok;
}

// Buttons of plain text: a style that gives dialog buttons icons would otherwise put its stock icon
// on a standard "OK".
QPushButton *addTextButton(QMessageBox &box, const QString &text, QMessageBox::ButtonRole role)
{
    QPushButton *button = box.addButton(text, role);
    button->setIcon(QIcon());
    return button;
}

// The box's own frame is known only once it is on screen; its owner's frame, drawn by the same
// window manager, stands in for it.
QMargins expectedFrame(const QWidget *parent)
{
    const QWidget *owner = parent ? parent->window() : nullptr;
    const QWindow *handle = owner ? owner->windowHandle() : nullptr;
    return handle ? handle->frameMargins() : QMargins();
}

// Centred on the screen's available area, and whole inside it, title bar included, however long
// the text.
int execCentred(QMessageBox &box, QWidget *parent)
{
    box.adjustSize();
    if (QScreen *screen = workingScreen(parent)) {
        const QRect available = screen->availableGeometry();
        QRect client = box.geometry();
        client.moveCenter(available.center());
        const QRect frame(client.topLeft(), client.size().grownBy(expectedFrame(parent)));
        box.move(fittedFrame(frame, available).topLeft());
    }
    return box.exec();
}

QString &applicationTitleSet()
{
    static QString title;
    return title;
}

// The one-button boxes: the application title as caption, "OK" both the default and the Escape
// button.
void showWithOk(QWidget *parent, MessageBox::Kind kind, QMessageBox::Icon icon, const QString &text)
{
    const QString caption = MessageBox::applicationTitle();
    if (advance().on) {
        answerInAdvance(kind, caption, text);
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, parent);
    QPushButton *ok = addTextButton(box, QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    execCentred(box, parent);
}

}  // namespace

QString MessageBox::applicationTitle() { return applicationTitleSet(); }

void MessageBox::setApplicationTitle(const QString &title) { applicationTitleSet() = title; }

QString MessageBox::applicationTitleOf(const QString &programFile)
{
    const QString stem = QFileInfo(programFile).fileName().section(QLatin1Char('.'), 0, 0);
    return stem.left(1) + stem.mid(1).toLower();
}

void MessageBox::showMessage(QWidget *parent, const QString &text)
{
    showWithOk(parent, Kind::Message, QMessageBox::NoIcon, text);
}

void MessageBox::showError(QWidget *parent, const QString &text)
{
    QString shownText = text;
    if (!shownText.isEmpty() && shownText.back() > QLatin1Char('.')) shownText += QLatin1Char('.');
    showWithOk(parent, Kind::Error, QMessageBox::Critical, shownText);
}

bool MessageBox::confirm(QWidget *parent, const QString &text)
{
    const QString caption = QStringLiteral("確認");
    if (advance().on) return answerInAdvance(Kind::Confirmation, caption, text) == Answer::Yes;

    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent);
    QPushButton *yes = addTextButton(box, QStringLiteral("はい(&Y)"), QMessageBox::YesRole);
    QPushButton *no = addTextButton(box, QStringLiteral("いいえ(&N)"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(no);
    execCentred(box, parent);
    return box.clickedButton() == yes;
}

void MessageBox::setAnsweringInAdvance(bool on)
{
    advance() = AdvanceAnswers{};
    advance().on = on;
}

void MessageBox::setNextAnswers(const QList<Answer> &answers) { advance().queued = answers; }

QList<MessageBox::Shown> MessageBox::takeShown() { return std::exchange(advance().shown, {}); }
