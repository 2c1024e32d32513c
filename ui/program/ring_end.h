#pragma once

// Why a pop-up ended. The controller records it as the program leaves Ringing (ReminderController::
// ringEnd()), and the window decides from it where the keyboard goes.
enum class RingEnd {
    Click,            // a click anywhere on the pop-up
    Snooze,           // 5分後に再通知 and the like, from the pop-up's own menu
    Escape,           // Escape, while the pop-up has the keyboard
    DisplayTimeOver,  // the reminder's display time ran out
    WindowBox,        // the close or minimise box, or Alt+F4
    ShowCommand,      // 表示 in the icon's menu, or a left press on the icon
    SecondStart,      // the program started a second time, which asks for the window
    Quit,             // 終了: the program ends
    NextPopup,        // the next reminder's pop-up took its place
};

// The user was done with the pop-up itself: what they were doing before it came goes on as it was.
inline bool endedByTheUserOrItsTime(RingEnd end)
{
    return end == RingEnd::Click || end == RingEnd::Snooze || end == RingEnd::Escape ||
           end == RingEnd::DisplayTimeOver || end == RingEnd::WindowBox;
}
