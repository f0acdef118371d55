// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <string>
#include <vector>

// What the program was asked to do on its command line, read the way GNU
// programs read theirs: options and the file may come in any order, long
// options may be shortened while they stay unambiguous, and "--" ends the
// options, so that a file whose name starts with a dash can be opened.
struct CommandLine
{
    enum Action
    {
        Run,         // start the program, with file open if one is named
        ShowHelp,    // print text on standard output and exit with status 0
        ShowVersion, // the same
        Refuse       // print text on standard error and exit with status 2
    };

    Action action = Run;
    // The picture to open at start-up, as given (bytes of the system's file
    // name encoding); empty for none.
    std::string file;
    // What to print before exiting; empty for Run.
    std::string text;
    // The exit status for anything but Run.
    int exitStatus = 0;

    // args are the program's arguments without the program's own name.
    static CommandLine Parse(const std::vector<std::string>& args);
};
