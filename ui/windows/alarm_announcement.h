#pragma once

#include <QString>

class QWidget;

// What a screen reader hears of the alarm pop-up. The pop-up is an alert: shown, it speaks for
// itself (AT-SPI's "showing" of an object of role alert, which Orca reads out), named after the
// reminder as a sighted user reads it first, and described by how it closes at that moment: Escape
// only while it has the keyboard. Each value label of the pop-up is heard with its caption, read as
// it stands when asked, so that the running clock is there to read without speaking every second.

// Makes the pop-up and its labels what a screen reader hears, as described above. Called as a pop-up
// is built, before its labels are: Qt asks for a widget's interface as soon as the widget is named
// and keeps the one it got, and Qt's own interfaces for labels, which come with the application
// object, win over those installed before it.
void installAlarmPopupAccessibility();

// The pop-up's name for a reminder: "通知", its set time as the pop-up writes it and its comment.
QString alarmAlertName(const QString &reminderTime, const QString &comment);

// The description of a pop-up that has the keyboard (Escape closes it too) and of one that has not.
QString alarmAlertDescription(bool hasKeyboard);

// Called at each ring with the texts the pop-up shows: names the pop-up after them. A pop-up that
// is already on screen (one reminder after another in the same window) changes no "showing" state,
// so it is announced again: a screen reader is told it was hidden and shown.
void announceAlarm(QWidget *popup, const QString &reminderTime, const QString &comment);
