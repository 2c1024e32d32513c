#pragma once

// What the program is doing. Exactly one state holds at a time; ReminderController::leaveAndEnter
// is the only place that changes it, and ReminderController::enter() and leave() start and stop what
// belongs to each state: nothing else adds or removes the icon or starts and stops the pop-up's
// ticker, and the alarm countdown and the pop-up's preparation stop only there, or when a load
// leaves nothing to arm.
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
// | from                         | event                                        | to              |
// |------------------------------|----------------------------------------------|-----------------|
// | Starting                     | no Timer.ini                                 | Editing         |
// | Starting                     | Timer.ini there but unreadable               | OnTaskBar       |
// | Starting, Editing, OnTaskBar | reload that read Timer.ini (start-up, apply, | Withdrawn, else |
// |                              | cancel), notification area present           | OnTaskBar       |
// | Editing, OnTaskBar           | apply or cancel that cannot read or write    | stays           |
// | Withdrawn, Editing, OnTaskBar| a reminder came due: the countdown runs out, | Ringing         |
// |                              | the wall clock is set forward across it, or  | (over the state |
// |                              | a reload finds it (missed ones too, below)   | it came from)   |
// | Ringing                      | click, Escape, display time over, close box, | Ringing: the    |
// |                              | a snooze, 表示, while a missed reminder waits| next pop-up     |
// | Ringing over Editing         | click, Escape, display time over, close box; | Editing, the    |
// |                              | no reload                                    | edits unchanged |
// | Ringing over Withdrawn or    | the same, with a reload that read Timer.ini, | Withdrawn, else |
// | OnTaskBar                    | notification area present                    | OnTaskBar       |
// | Ringing over Withdrawn or    | the same, with a reload without or unable to | Editing         |
// | OnTaskBar                    | read Timer.ini                               |                 |
// | Withdrawn, Ringing, OnTaskBar| left press on the icon, 表示, a second start,| Editing         |
// |                              | the task-bar entry restored (from Ringing:   |                 |
// |                              | no missed reminder waits)                    |                 |
// | any                          | 終了 (confirmed in the window, or the menu)  | Ending          |
//
// "Ringing over" a state is the state the first of a run of pop-ups came over; 表示 over a pop-up
// makes it Editing. Each pop-up that ends says why (ring_end.h): the window decides from it where
// the keyboard goes. Only a reload replaces the settings: a pop-up that came over Editing hands the
// full layout back with the user's edits as they were, and Timer.ini is neither read nor written.
//
// Missed reminders. The controller keeps the moment up to which every reminder is accounted for.
// When the countdown runs out (on time, or late after sleep, a stopped process or a busy machine),
// when a pop-up ends, when the wall clock is set forward and before a reload, each moment of the
// last load that came due since then joins the reminders due, oldest first, rows with the same
// moment in row order, each with everything its pop-up shows as that load had it (ring.h). They
// ring one after another, each as its own pop-up, the next as the current one ends or at once when
// none is up. What the user edits and has not applied changes nothing of what rings. Only moments
// of the last 60 minutes ring; older ones are dropped. Each moment of a row rings at most once,
// the start-up rings nothing from before it, and a clock set back by more than a few seconds rings
// again what it passed back over when that time comes again.
//
// Snoozes and pauses are no states of their own. A snooze ends the pop-up as a click does and puts
// the same reminder, whole, among the reminders due at a later moment: it joins them as its moment
// is accounted for, in turn by its moment. A pause leaves the state as it is; while it runs, a
// moment inside it is accounted for without ever joining the reminders due. Nor is the hold during
// the desktop's do-not-disturb: while it holds, the reminders due wait instead of ringing (the
// state stays, a pop-up already up too), and its end rings them as a pop-up's end would.
//
// In Withdrawn, Editing and OnTaskBar the countdown waits for the first moment after the accounted
// one, or for a snooze when that comes first: armed by a reload that read Timer.ini, and from the
// same load when the wall clock is set, the time zone changes, or the countdown comes back after
// the pop-up. Three seconds before a row's moment, the pop-up is laid out while hidden. The pop-up's
// once-a-second ticker runs only while Ringing. Wherever the countdown is armed, the icon's tip is
// told the next reminder.
enum class ProgramState { Starting, Withdrawn, Editing, Ringing, OnTaskBar, Ending };
