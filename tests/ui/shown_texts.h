#pragma once

#include <QList>
#include <QStringList>

#include "windows/message_box.h"

// The texts of the boxes `shown`, in the order they came.
inline QStringList TextsOf(const QList<MessageBox::Shown> &shown)
{
    QStringList texts;
    for (const auto &box : shown) texts << box.text;
    return texts;
}

// The texts of the boxes shown since the last call; none is kept any more.
inline QStringList TakeShownTexts() { return TextsOf(MessageBox::takeShown()); }
