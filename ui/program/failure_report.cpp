/*
 * Gathers failure texts in one list, which take() hands over and empties; the set of notices
 * already told outlives that.
 */
#include "program/failure_report.h"

#include <utility>

#include "failure.h"
#include "text/shift_jis_text.h"

bool FailureReport::run(const std::function<void()> &command)
{
    try {
        command();
        return true;
    } catch (const Failure &failure) {
        kept_.append(FromShiftJis(failure.message()));
    } catch (const std::exception &failure) {
        kept_.append(QString::fromLocal8Bit(failure.what()));
    }
    return false;
}

void FailureReport::keepNew(const std::vector<LoadResult::Notice> &notices)
{
    for (const LoadResult::Notice &notice : notices) {
        // insert() reports true only for a `what` not yet in the set, so a repeat is dropped even
        // when its text differs.
        if (told_.insert(notice.what).second) kept_.append(FromShiftJis(notice.text));
    }
}

QStringList FailureReport::take() { return std::exchange(kept_, {}); }
