#pragma once

#include <QList>
#include <QString>

class QWidget;

// The program's three modal boxes. Tests switch on answering in advance: then no box is shown,
// each request is recorded, and the next queued answer is returned at once.
class MessageBox {
public:
    enum class Kind { Message, Error, Confirmation };
    enum class Answer { Ok, Yes, No };
    struct Shown {
        Kind kind;
        QString caption;
        QString text;
    };

    // The plain message box: centred on the screen, the application title as caption, the text,
    // one "OK", no icon. Used for every input-validation message.
    static void showMessage(QWidget *parent, const QString &text);
    // The error box: stop icon, the application title, one "OK"; a "." is added when the text's
    // last character sorts after ".".
    static void showError(QWidget *parent, const QString &text);
    // The confirmation box "確認" with "はい(&Y)" (default) and "いいえ(&N)" (Escape).
    // True only for "はい".
    static bool confirm(QWidget *parent, const QString &text);

    // The caption of the plain and error boxes, set once as the program starts.
    static QString applicationTitle();
    static void setApplicationTitle(const QString &title);
    // The title a program file gives: its name up to its first ".", every character after the
    // first in lower case (".../BRANTEL.EXE" gives "Brantel").
    static QString applicationTitleOf(const QString &programFile);

    // For tests: answer boxes in advance instead of showing them.
    static void setAnsweringInAdvance(bool on);
    static void setNextAnswers(const QList<Answer> &answers);
    static QList<Shown> takeShown();
};
