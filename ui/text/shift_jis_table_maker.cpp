// Writes the decoding table of the program's Shift-JIS (the Windows code page 932 that Timer.ini
// is written in), taken from the toolkit's own converter at build time:
//   shift_jis_table_maker OUTPUT_HEADER
// Reading a reminder's text through that converter opens it, and opening it maps in conversion
// tables worth more than a megabyte of memory; the program waiting in the notification area, which
// shows one comment in its icon's tip, would carry them all day. The table written here decodes
// the same bytes to the same text. It fails, writing nothing, where the converter behaves in a way
// the table cannot hold.
#include <QByteArray>
#include <QSaveFile>
#include <QString>
#include <QStringDecoder>
#include <QTextStream>
#include <cstdio>
#include <vector>

namespace {

QString Decoded(const QByteArray &bytes)
{
    QStringDecoder decoder("CP932");
    return decoder.decode(bytes);
}

int Fail(const char *what, int first, int second = -1)
{
    std::fprintf(stderr, "shift_jis_table_maker: %s (bytes %02x %02x)\n", what, first, second < 0 ? 0 : second);
    return 1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: shift_jis_table_maker OUTPUT_HEADER\n");
        return 2;
    }
    if (!QStringDecoder("CP932").isValid()) {
        std::fprintf(stderr, "shift_jis_table_maker: the toolkit has no CP932 converter\n");
        return 1;
    }

    // A byte alone: one character, or nothing at all for the first byte of a pair, which the
    // converter holds back until its second byte comes.
    std::vector<int> single(256);
    std::vector<int> leadIndex(256, -1);
    int leads = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const QString text = Decoded(QByteArray(1, char(byte)));
        if (text.isEmpty()) {
            leadIndex[byte] = leads++;
            single[byte] = 0;
        } else if (text.size() == 1 && !text[0].isSurrogate()) {
            single[byte] = text[0].unicode();
        } else {
            return Fail("a single byte decodes to more than one character", byte);
        }
    }

    // A first byte and any second: one character (its own, or the replacement character), or the
    // first byte's substitute with the second byte standing on its own (0 in the table).
    std::vector<int> pairs(std::size_t(leads) * 256);
    int loneLead = -1;
    for (int lead = 0; lead < 256; ++lead) {
        if (leadIndex[lead] < 0) continue;
        for (int second = 0; second < 256; ++second) {
            QByteArray bytes(1, char(lead));
            bytes.append(char(second));
            const QString text = Decoded(bytes);
            int &entry = pairs[std::size_t(leadIndex[lead]) * 256 + std::size_t(second)];
            if (text.size() == 1 && !text[0].isSurrogate() && text[0].unicode() != 0) {
                entry = text[0].unicode();
            } else if (text.size() == 2 && leadIndex[second] < 0 && text[1].unicode() == single[second] &&
                       (loneLead < 0 || loneLead == text[0].unicode())) {
                loneLead = text[0].unicode();
                entry = 0;
            } else {
                return Fail("a pair of bytes decodes in a way the table cannot hold", lead, second);
            }
        }
    }
    if (loneLead < 0) loneLead = 0xFFFD;

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        std::fprintf(stderr, "shift_jis_table_maker: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    out << "// Made at build time by shift_jis_table_maker from the toolkit's CP932 converter.\n"
           "#pragma once\n\n"
           "namespace shift_jis_table {\n\n"
           "// Each byte alone; 0 for the first byte of a pair.\n"
           "constexpr char16_t kSingle[256] = {";
    for (int byte = 0; byte < 256; ++byte) out << (byte % 16 ? " " : "\n    ") << single[byte] << ',';
    out << "\n};\n\n// The row of a first byte's pairs in kPairs, 256 entries to a row; -1 for any other "
           "byte.\nconstexpr short kLeadRow[256] = {";
    for (int byte = 0; byte < 256; ++byte)
        out << (byte % 16 ? " " : "\n    ") << (leadIndex[byte] < 0 ? -1 : leadIndex[byte]) << ',';
    out << "\n};\n\n// What a first byte shows when its second byte cannot follow it.\nconstexpr char16_t kLoneLead = "
        << loneLead
        << ";\n\n// A first byte's row, by second byte: the pair's character, or 0 where the second byte "
           "stands\n// on its own.\nconstexpr char16_t kPairs["
        << pairs.size() << "] = {";
    for (std::size_t i = 0; i < pairs.size(); ++i) out << (i % 16 ? " " : "\n    ") << pairs[i] << ',';
    out << "\n};\n\n}  // namespace shift_jis_table\n";
    out.flush();
    return file.commit() ? 0 : 1;
}
