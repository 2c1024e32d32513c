#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "settings_format.h"

// The failures the command under way met, kept to be told once its state change is done (the box
// that shows them waits in an event loop of its own), and what the loads could not read beside
// Timer.ini, told once for as long as the program runs: not at every reload, and not again when a
// save moved the line it kept.
class FailureReport {
public:
    // Runs `command` and keeps the failure it throws. False when it failed.
    bool run(const std::function<void()> &command);
    // Keeps those of `notices` that were not told before.
    void keepNew(const std::vector<LoadResult::Notice> &notices);
    // The failures kept, in the order met; none is kept any more.
    QStringList take();

private:
    QStringList kept_;
    std::set<std::string> told_;
};
