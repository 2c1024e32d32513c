/*
 * Checks both halves of a file failure's report: codeForSystemError turns an errno value into the
 * program's own code, and message turns such a code into the Japanese text for the user. The two
 * tables meet at the codes, so an errno can be followed from one to the other: ENOENT becomes 2,
 * and 2 has the text for a file not found. Codes without a text of their own share one general
 * form that shows the number.
 */
#include "file_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace {

struct ReportCase {
    // The program's own numbering, not errno. The cases carry no name, so GoogleTest numbers them.
    int code;
    // Compared byte for byte, so a text in another encoding fails even if it reads the same.
    Bytes message;
};

class FailureReport : public testing::TestWithParam<ReportCase> {};

// The error is built from the code alone, so the text can depend on nothing else. Zero and
// negative codes must give the general form too, with the sign kept: -1 shows as (-1).
TEST_P(FailureReport, HasTheTextOfItsCode) { EXPECT_EQ(FileError(GetParam().code).message(), GetParam().message); }

// The expected bytes are the Shift-JIS of the texts in the comments.
INSTANTIATE_TEST_SUITE_P(
    Codes, FailureReport,
    testing::Values(
        // ファイルが見つかりません
        ReportCase{2,
                   "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1"},
        // ファイル名の指定が間違っています
        ReportCase{3, "\x83\x74\x83\x40\x83\x43\x83\x8B\x96\xBC\x82\xCC\x8E\x77\x92\xE8\x82\xAA\x8A\xD4\x88\xE1\x82\xC1"
                      "\x82\xC4\x82\xA2\x82\xDC\x82\xB7"},
        // オープンしたファイルが多すぎます
        ReportCase{4, "\x83\x49\x81\x5B\x83\x76\x83\x93\x82\xB5\x82\xBD\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xAA\x91\xBD"
                      "\x82\xB7\x82\xAC\x82\xDC\x82\xB7"},
        // ファイルへのアクセスが拒否されました
        ReportCase{5, "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xD6\x82\xCC\x83\x41\x83\x4E\x83\x5A\x83\x58\x82\xAA\x8B\x91"
                      "\x94\xDB\x82\xB3\x82\xEA\x82\xDC\x82\xB5\x82\xBD"},
        // ファイルの末尾以降を読み込みました
        ReportCase{100,
                   "\x83\x74\x83\x40\x83\x43\x83\x8B\x82\xCC\x96\x96\x94\xF6\x88\xC8\x8D\x7E\x82\xF0\x93\xC7\x82\xDD"
                   "\x8D\x9E\x82\xDD\x82\xDC\x82\xB5\x82\xBD"},
        // ディスクがいっぱいです
        ReportCase{101, "\x83\x66\x83\x42\x83\x58\x83\x4E\x82\xAA\x82\xA2\x82\xC1\x82\xCF\x82\xA2\x82\xC5\x82\xB7"},
        // 入力値が数値ではありません
        ReportCase{106,
                   "\x93\xFC\x97\xCD\x92\x6C\x82\xAA\x90\x94\x92\x6C\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
                   "\x82\xF1"},
        // I/O エラー (%d) for every other code
        ReportCase{103, "I/O \x83\x47\x83\x89\x81\x5B (103)"}, ReportCase{42, "I/O \x83\x47\x83\x89\x81\x5B (42)"},
        ReportCase{0, "I/O \x83\x47\x83\x89\x81\x5B (0)"}, ReportCase{-1, "I/O \x83\x47\x83\x89\x81\x5B (-1)"}));

struct SystemErrorCase {
    // Names the test, so it may hold only letters, digits and underscores.
    const char *name;
    // Given by its symbolic name in the table, because the numbers behind some of these names
    // differ between systems.
    int errorNumber;
    // Several errno values may share one code: EMFILE and ENFILE both give 4, so the user sees the
    // same text for both.
    int code;
};

class SystemError : public testing::TestWithParam<SystemErrorCase> {};

TEST_P(SystemError, MapsOntoTheCodeOfTheFailure)
{
    // Called on the class, since the translation is needed before there is an error object to hold
    // the code.
    EXPECT_EQ(FileError::codeForSystemError(GetParam().errorNumber), GetParam().code);
}

// The values mapped to 103 reach the user as the general form with (103), and EIO as the one with
// (1117), so neither can pass for a failure that has its own text. EDQUOT and ESTALE come from
// POSIX, not from standard C++, so the table needs a system that defines them. A new code with its
// own text calls for a look at the errno of the same number, which would otherwise pass through
// unchanged and borrow that text.
INSTANTIATE_TEST_SUITE_P(
    Errnos, SystemError,
    testing::Values(SystemErrorCase{"NoSuchFile", ENOENT, 2}, SystemErrorCase{"NotAFolder", ENOTDIR, 3},
                    SystemErrorCase{"TooManyOpenHere", EMFILE, 4}, SystemErrorCase{"TooManyOpenInTheSystem", ENFILE, 4},
                    SystemErrorCase{"AccessDenied", EACCES, 5}, SystemErrorCase{"NotPermitted", EPERM, 5},
                    SystemErrorCase{"ReadOnlyFileSystem", EROFS, 5}, SystemErrorCase{"DiskFull", ENOSPC, 101},
                    SystemErrorCase{"QuotaFull", EDQUOT, 101}, SystemErrorCase{"FileSizeLimit", EFBIG, 101},
                    // errno's own numbers would read as another failure: EIO is 5 (access denied),
                    // ESRCH 3, EINTR 4, ENETDOWN 100, ENETUNREACH 101, EISCONN 106.
                    SystemErrorCase{"DeviceError", EIO, 1117}, SystemErrorCase{"NoSuchProcess", ESRCH, 103},
                    SystemErrorCase{"Interrupted", EINTR, 103}, SystemErrorCase{"NetworkDown", ENETDOWN, 103},
                    SystemErrorCase{"NetworkUnreachable", ENETUNREACH, 103},
                    SystemErrorCase{"AlreadyConnected", EISCONN, 103},
                    // Any other keeps its number, shown as "I/O エラー (%d)".
                    SystemErrorCase{"StaleHandle", ESTALE, ESTALE}, SystemErrorCase{"TooManyLinks", EMLINK, EMLINK}),
    [](const testing::TestParamInfo<SystemErrorCase> &info) { return info.param.name; });

}  // namespace
