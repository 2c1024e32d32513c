#include "windows/number_field.h"

#include "text/half_width_number.h"

NumberField::NumberField(const QString &text, QWidget *parent) : QLineEdit(text, parent)
{
    // Some of Qt still reads the attribute instead of asking the query.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhPreferLatin | Qt::ImhNoPredictiveText);
    // Only the user's edits: a text the program sets (the offset read from Timer.ini) is shown,
    // and judged, as it is.
    connect(this, &QLineEdit::textEdited, this, &NumberField::foldToHalfWidth);
}

QVariant NumberField::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (query == Qt::ImEnabled) return false;
    return QLineEdit::inputMethodQuery(query);
}

void NumberField::foldToHalfWidth()
{
    const QString folded = HalfWidthNumberText(text());
    if (folded == text()) return;
    // Each character keeps its place, so the cursor does too.
    const int cursor = cursorPosition();
    setText(folded);
    setCursorPosition(cursor);
}
