#pragma once

#include <QString>

// Where the program keeps Timer.ini and every file it keeps beside it, the single-copy lock among
// them. The place is chosen when the program is built, never guessed at run time: a program
// installed for all users cannot write beside its own file (and root could, wrongly), while a
// program built from the tree or installed into a folder of the user's own keeps its files there.
enum class SettingsPlace {
    ProgramFolder,     // beside the program file
    UserConfigFolder,  // ${XDG_CONFIG_HOME:-~/.config}/brantel
};

// The folder of `place`, without a trailing separator. `programFolder` is the program file's
// folder. XDG_CONFIG_HOME counts only when it is an absolute path, as the XDG base directory rules
// say; otherwise the folder is under $HOME/.config.
QString settingsFolder(SettingsPlace place, const QString &programFolder);

// Makes `folder` and any of its parents that is missing, each readable only by this user as the
// XDG base directory rules ask. True when the folder is there afterwards.
bool makeSettingsFolder(const QString &folder);
