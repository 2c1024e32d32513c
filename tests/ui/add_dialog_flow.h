#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>

#include "windows/add_reminder_dialog.h"

// What became of the modal add dialog a flow showed.
struct DrivenDialog {
    bool driven = false;    // the dialog came up and `drive` acted on it
    bool leftOpen = false;  // it was still open after `drive`, and was cancelled
};

// Runs `flow`, which shows the modal add dialog, with `drive` acting on the dialog once it is up;
// a dialog `drive` leaves open is cancelled, so that the flow returns.
inline DrivenDialog DriveAddDialog(const std::function<void()> &flow,
                                   const std::function<void(AddReminderDialog &)> &drive)
{
    DrivenDialog seen;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<AddReminderDialog *>(QApplication::activeModalWidget());
        if (!dialog) return;
        seen.driven = true;
        drive(*dialog);
        if (dialog->isVisible()) {
            seen.leftOpen = true;
            dialog->cancel();
        }
    });
    flow();
    return seen;
}
