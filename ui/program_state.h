#pragma once

// What the program is doing. Exactly one state holds at a time; ReminderController::setState is the
// only place that changes it, and ReminderController::enter() and leave() start and stop what
// belongs to each state: nothing else adds or removes the icon, or starts or stops the alarm
// countdown, the pop-up's preparation or its ticker.
//
// | state      | on screen                                   | runs while in it                    |
// |------------|---------------------------------------------|-------------------------------------|
// | Starting   | nothing: the program has not loaded yet     | nothing                             |
// | Withdrawn  | only the icon in the notification area      | the alarm countdown (if armed)      |
// | Editing    | the main window, full layout; no icon       | the alarm countdown (if armed)      |
// | Ringing    | the alarm pop-up, compact and always on top;| the ticker; the countdown and the   |
// |            | the icon until the pop-up is on screen      | preparation are stopped             |
// | OnTaskBar  | the full layout minimised on the task bar,  | the alarm countdown (if armed); the |
// |            | for want of a notification area or of a     | icon is added, and docks once an    |
// |            | readable Timer.ini                          | area appears                        |
// | Ending     | nothing; the icon is removed                | nothing                             |
//
// | from                         | event                                        | to          |
// |------------------------------|----------------------------------------------|-------------|
// | Starting                     | no Timer.ini                                 | Editing     |
// | Starting                     | Timer.ini there but unreadable               | OnTaskBar   |
// | Starting, Editing, OnTaskBar | reload that read Timer.ini (start-up, apply, | Withdrawn,  |
// |                              | cancel), notification area present           | else OnTaskBar |
// | Editing, OnTaskBar           | apply or cancel that cannot read or write    | stays       |
// | Withdrawn, Editing, OnTaskBar| the alarm countdown runs out                 | Ringing     |
// | Ringing                      | click, Escape, display time over, close box: | Withdrawn,  |
// |                              | reload that read Timer.ini, area present     | else OnTaskBar |
// | Ringing                      | the same, reload without or unreadable       | Editing     |
// |                              | Timer.ini                                    |             |
// | Withdrawn, Ringing, OnTaskBar| left press on the icon, 表示, a second start,| Editing     |
// |                              | the task-bar entry restored                  |             |
// | any                          | 終了 (confirmed in the window, or the menu)  | Ending      |
//
// The alarm countdown is armed only by a reload that read Timer.ini (and chosen again from the
// same load when the wall clock is set or the time zone changes); three seconds before it runs
// out, the pop-up is laid out while hidden. The pop-up's once-a-second ticker runs only while
// Ringing.
enum class ProgramState { Starting, Withdrawn, Editing, Ringing, OnTaskBar, Ending };
