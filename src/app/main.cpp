// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"
#include "app/MainApp.h"

#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

// The command line is read before the toolkit starts, so that --help and
// --version work without a display and a refused command line ends with the
// status GNU programs use.
int main(int argc, char** argv)
{
    const CommandLine command = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action != CommandLine::Run)
    {
        std::fputs(command.text.c_str(), command.action == CommandLine::Refuse ? stderr : stdout);
        return command.exitStatus;
    }
    wxApp::SetInstance(new MainApp(command.file));
    return wxEntry(argc, argv);
}
