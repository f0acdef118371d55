// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"
#include "app/MainApp.h"
#include "app/Translations.h"

#include <wx/init.h>

#include <cstdio>
#include <string>
#include <vector>

// The command line is read before the toolkit starts, so that --help and
// --version work without a display and a refused command line ends with the
// status GNU programs use. The application object comes first all the same:
// the translations, which --help already needs, find their catalogues
// through it.
int main(int argc, char** argv)
{
    auto* app = new MainApp;
    wxApp::SetInstance(app);
    LoadTranslations();
    const CommandLine command = CommandLine::Parse(std::vector<std::string>(argv + 1, argv + argc));
    if (command.action != CommandLine::Run)
    {
        std::fputs(command.text.c_str(), command.action == CommandLine::Refuse ? stderr : stdout);
        wxApp::SetInstance(nullptr);
        delete app;
        return command.exitStatus;
    }
    app->SetPictureFile(command.file);
    return wxEntry(argc, argv);
}
