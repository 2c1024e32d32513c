/*
 * Judges a field's whole text at each edit.
 */
#include "text/shift_jis_validator.h"

#include "text/shift_jis_text.h"

QValidator::State ShiftJisValidator::validate(QString &input, int &) const
{
    // Never Intermediate, since typing more cannot mend an unencodable character.
    return IsShiftJisText(input) ? Acceptable : Invalid;
}
