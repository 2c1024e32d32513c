#pragma once

#include "failure.h"

// A failure to read or write a file, shown with the text of its code: 2 "ファイルが見つかりません",
// 5 "ファイルへのアクセスが拒否されました", 101 "ディスクがいっぱいです", 103 (a file that could not be
// opened, created or replaced) and any code without a text of its own "I/O エラー (%d)".
class FileError : public Failure {
public:
    explicit FileError(int code);
    int code() const { return code_; }
    // The report code for a system error number (errno). Never a code whose text names another
    // failure than the one that happened.
    static int codeForSystemError(int errorNumber);

private:
    int code_;
};
