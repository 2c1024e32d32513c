#pragma once

// What the program is doing. Exactly one state holds at a time; ReminderController::setState is the
// only place that changes it, and entering or leaving a state starts and stops what belongs to it.
//
// | state      | on screen                                   | runs while in it                    |
// |------------|---------------------------------------------|-------------------------------------|
// | Withdrawn  | only the icon in the notification area      | the alarm countdown (if armed)      |
// | Editing    | the main window, full layout                | the alarm countdown (if armed)      |
// | Ringing    | the alarm pop-up, compact and always on top | the countdown is spent; the ticker  |
// | OnTaskBar  | the full layout minimised on the task bar,  | the alarm countdown (if armed); the |
// |            | for want of a notification area             | icon docks once an area appears     |
// | Ending     | nothing                                     | nothing                             |
//
// | from                         | event                                        | to          |
// |------------------------------|----------------------------------------------|-------------|
// | start-up                     | no Timer.ini                                 | Editing     |
// | start-up                     | reload that could not read Timer.ini         | OnTaskBar   |
// | any but Ending               | reload that read Timer.ini (start-up, apply, | Withdrawn,  |
// |                              | cancel, dismiss), notification area present  | else OnTaskBar |
// | Withdrawn, Editing, OnTaskBar| the alarm countdown runs out                 | Ringing     |
// | Ringing                      | click, Escape, display time over, close box  | reload; if  |
// |                              |                                              | that cannot |
// |                              |                                              | withdraw,   |
// |                              |                                              | Editing     |
// | Withdrawn, Ringing, OnTaskBar| left press on the icon, 表示, a second start,| Editing     |
// |                              | the task-bar entry restored                  |             |
// | any                          | 終了 (confirmed in the window, or the menu)  | Ending      |
//
// The alarm countdown is armed only by a reload (and chosen again from the same load when the wall
// clock is set or the time zone changes); three seconds before it runs out, the pop-up is laid out
// while hidden. The pop-up's once-a-second ticker runs only while Ringing.
enum class ProgramState { Withdrawn, Editing, Ringing, OnTaskBar, Ending };
