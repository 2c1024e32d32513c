#include "alert_sound.h"

#include <QApplication>

void AlertSound::play() { QApplication::beep(); }
