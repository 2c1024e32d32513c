#include "program/program_icon.h"

#include "program_icon_pixels.h"

QImage ProgramIcon()
{
    // The pixels stay where they are in the program file: the image reads them, and a pixmap made
    // from it takes its own copy.
    return QImage(reinterpret_cast<const uchar *>(kProgramIconPixels), kProgramIconWidth, kProgramIconHeight,
                  QImage::Format_ARGB32);
}
