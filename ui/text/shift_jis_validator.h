#pragma once

#include <QValidator>

// Refuses any edit that would leave a character Shift-JIS cannot hold (an emoji, for instance),
// whether typed, pasted, dropped or committed by an input method: what a field shows is then
// exactly what Timer.ini can keep.
class ShiftJisValidator : public QValidator {
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString &input, int &pos) const override;
};
