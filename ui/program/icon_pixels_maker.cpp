// Writes the program's icon as plain pixels for the program file, taken from its PNG at build time:
//   icon_pixels_maker INPUT_PNG OUTPUT_HEADER
// Decoding the PNG as the program starts would map in the PNG and deflate libraries' code and
// keep it resident the whole day the program waits in the notification area (about 250 kB of a
// waiting copy); the pixels written here give the very same image without them.
#include <QImage>
#include <QSaveFile>
#include <QString>
#include <QTextStream>
#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: icon_pixels_maker INPUT_PNG OUTPUT_HEADER\n");
        return 2;
    }
    QImage image(QString::fromLocal8Bit(argv[1]), "png");
    if (image.isNull()) {
        std::fprintf(stderr, "icon_pixels_maker: %s is no PNG image\n", argv[1]);
        return 1;
    }
    image = image.convertToFormat(QImage::Format_ARGB32);

    QSaveFile out(QString::fromLocal8Bit(argv[2]));
    if (!out.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "icon_pixels_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    QTextStream text(&out);
    text << "// Made by icon_pixels_maker from the program's PNG icon; not to be edited.\n"
         << "#pragma once\n#include <cstdint>\n"
         << "constexpr int kProgramIconWidth = " << image.width() << ";\n"
         << "constexpr int kProgramIconHeight = " << image.height() << ";\n"
         << "// Each pixel as 0xAARRGGBB, not premultiplied, row by row from the top.\n"
         << "const std::uint32_t kProgramIconPixels[] = {";
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        text << "\n   ";
        for (int x = 0; x < image.width(); ++x)
            text << " 0x" << QString::number(line[x], 16).rightJustified(8, u'0') << ',';
    }
    text << "\n};\n";
    text.flush();
    if (text.status() != QTextStream::Ok || !out.commit()) {
        std::fprintf(stderr, "icon_pixels_maker: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
