/*
 * Builds each font from one ordered list of families.
 */
#include "windows/form_font.h"

#include <QStringList>

QFont formFont(int pixelSize, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("ＭＳ Ｐゴシック"), QStringLiteral("MS PGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("IPAexGothic"), QStringLiteral("Noto Sans CJK JP")});
    // A pixel size, unlike a point size, ignores the screen's logical DPI.
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
