#include "file_error.h"

#include <cerrno>
#include <string>

namespace {

struct CodeText {
    int code;
    const char *text;
};

// The codes with a text of their own; any other code is shown as "I/O エラー (%d)".
constexpr CodeText kOwnTexts[] = {
    // ファイルが見つかりません
    {2, "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1"},
    // ファイル名の指定が間違っています
    {3, "\x83\x74\x83\x40\x83\x43\x83\x8b\x96\xbc\x82\xcc\x8e\x77\x92\xe8\x82\xaa\x8a\xd4\x88\xe1\x82\xc1"
        "\x82\xc4\x82\xa2\x82\xdc\x82\xb7"},
    // オープンしたファイルが多すぎます
    {4, "\x83\x49\x81\x5b\x83\x76\x83\x93\x82\xb5\x82\xbd\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xaa\x91\xbd"
        "\x82\xb7\x82\xac\x82\xdc\x82\xb7"},
    // ファイルへのアクセスが拒否されました
    {5, "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xd6\x82\xcc\x83\x41\x83\x4e\x83\x5a\x83\x58\x82\xaa\x8b\x91"
        "\x94\xdb\x82\xb3\x82\xea\x82\xdc\x82\xb5\x82\xbd"},
    // ファイルの末尾以降を読み込みました
    {100, "\x83\x74\x83\x40\x83\x43\x83\x8b\x82\xcc\x96\x96\x94\xf6\x88\xc8\x8d\x7e\x82\xf0\x93\xc7\x82\xdd"
          "\x8d\x9e\x82\xdd\x82\xdc\x82\xb5\x82\xbd"},
    // ディスクがいっぱいです
    {101, "\x83\x66\x83\x42\x83\x58\x83\x4e\x82\xaa\x82\xa2\x82\xc1\x82\xcf\x82\xa2\x82\xc5\x82\xb7"},
    // 入力値が数値ではありません
    {106, "\x93\xfc\x97\xcd\x92\x6c\x82\xaa\x90\x94\x92\x6c\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
          "\x82\xf1"},
};

const char *OwnText(int code)
{
    for (const CodeText &entry : kOwnTexts)
        if (entry.code == code) return entry.text;
    return nullptr;
}

Bytes ReportText(int code)
{
    if (const char *text = OwnText(code)) return text;
    return "I/O \x83\x47\x83\x89\x81\x5b (" + std::to_string(code) + ")";  // I/O エラー (%d)
}

// The number the report table's own system gives an I/O error of the device. errno's EIO is 5,
// which the table would show as access denied.
constexpr int kDeviceIoErrorCode = 1117;

// The general I/O error, as for a file that is not open.
constexpr int kGeneralIoErrorCode = 103;

}  // namespace

FileError::FileError(int code) : Failure(ReportText(code)), code_(code) {}

int FileError::codeForSystemError(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 101;
    case EIO: return kDeviceIoErrorCode;
    // Any other errno that shares its number with a code of its own text (ESRCH is 3, EINTR 4,
    // ENETUNREACH 101) would name a failure that did not happen.
    default: return OwnText(errorNumber) != nullptr ? kGeneralIoErrorCode : errorNumber;
    }
}
