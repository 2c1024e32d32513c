#pragma once

#include <QFont>

// The face both windows are drawn with, at `pixelSize`: the Japanese proportional Gothic the layout
// was made for, then the ones Linux desktops carry, so that kana and kanji never fall back to a face
// without them.
QFont formFont(int pixelSize, bool bold = false);
