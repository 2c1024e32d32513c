#pragma once

#include <QLineEdit>

// A one-line field for a time or a number, typed in half-width characters.
//
// The input method lets go of it: with the Japanese converter left on from the comment, keys
// typed here still arrive as plain half-width characters, never as an underlined composition
// that Tab cannot leave and OK never sees. Qt 6's QLineEdit answers the input method's
// Qt::ImEnabled query itself (true while enabled) and so overrides Qt::WA_InputMethodEnabled;
// both Qt's ibus plug-in and fcitx5's front end ask that query, so the field answers it false.
//
// Full-width digits, colons, signs and spaces that still arrive (pasted, dropped, or committed
// by an input method in full-width mode) are turned into half-width as they arrive, so the field
// shows what will be stored. Text set by the program is left as given.
class NumberField : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberField(const QString &text, QWidget *parent = nullptr);

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

private:
    void foldToHalfWidth();
};
