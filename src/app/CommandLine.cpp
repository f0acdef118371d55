// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/CommandLine.h"

#include "info/Version.h"

#include <wx/string.h>
#include <wx/translation.h>

#include <array>

namespace
{
const std::string ProgramName = "mandoro";
// The exit status of a command line the program cannot follow, as GNU
// programs use it.
constexpr int UsageError = 2;

struct LongOption
{
    const char* name;
    CommandLine::Action action;
};
constexpr std::array<LongOption, 2> LongOptions = {{
    {"help", CommandLine::ShowHelp},
    {"version", CommandLine::ShowVersion},
}};

// A text in the user's language, in the encoding of the user's locale, which
// the terminal shows.
std::string Local(const wxString& text)
{
    return std::string(text.mb_str());
}

// The translated format with its one "%s" replaced by the argument's bytes as
// they were given, whatever the locale's encoding makes of them.
std::string Fill(const wxString& format, const std::string& arg)
{
    std::string text = Local(format);
    const std::string::size_type at = text.find("%s");
    if (at != std::string::npos)
        text.replace(at, 2, arg);
    return text;
}

std::string HelpText()
{
    return Fill(_("Usage: %s [OPTION]... [FILE]\n"), ProgramName) +
           Local(_("Draw freehand and watch it turn into a kaleidoscope.\n"
                   "FILE, a drawing (.ora) or a BMP, GIF, JPEG or PNG picture, is opened on the\n"
                   "canvas at start-up.\n") +
                 "\n" +
                 _("  -h, --help     display this help and exit\n"
                   "      --version  output version information and exit\n") +
                 "\n" +
                 _("Exit status is 0 when the program ends normally, 2 when the command line\n"
                   "cannot be followed.\n") +
                 "\n" + wxString::Format(_("Mandoro home page: <%s>\n"), info::HomePage));
}

std::string VersionText()
{
    return ProgramName + " (Mandoro) " + info::Version + "\n" + Local(_(info::Copyright)) + "\n" +
           Local(_("License GPLv3+: GNU GPL version 3 or later "
                   "<https://gnu.org/licenses/gpl.html>.\n"
                   "This is free software: you are free to change and redistribute it.\n"
                   "There is NO WARRANTY, to the extent permitted by law.\n"));
}

CommandLine Refused(const std::string& complaint)
{
    CommandLine refused;
    refused.action = CommandLine::Refuse;
    refused.text = ProgramName + ": " + complaint + "\n" +
                   Fill(_("Try '%s --help' for more information.\n"), ProgramName);
    refused.exitStatus = UsageError;
    return refused;
}

CommandLine Asked(CommandLine::Action action)
{
    CommandLine asked;
    asked.action = action;
    asked.text = action == CommandLine::ShowHelp ? HelpText() : VersionText();
    return asked;
}
} // namespace

CommandLine CommandLine::Parse(const std::vector<std::string>& args)
{
    // Options act in the order given, wherever they stand; the names are
    // counted once every option has been read.
    std::vector<std::string> names;
    bool optionsEnded = false;
    for (const std::string& arg : args)
    {
        // A lone dash is a name, as it is for every GNU program.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-')
        {
            names.push_back(arg);
            continue;
        }
        if (arg == "--")
        {
            optionsEnded = true;
            continue;
        }
        if (arg[1] == '-')
        {
            const std::string::size_type equals = arg.find('=');
            const std::string name =
                arg.substr(2, equals == std::string::npos ? equals : equals - 2);
            const LongOption* found = nullptr;
            for (const LongOption& option : LongOptions)
            {
                if (std::string(option.name).compare(0, name.size(), name) == 0)
                    found = &option;
            }
            if (!found)
                return Refused(Fill(_("unrecognized option '%s'"), arg));
            if (equals != std::string::npos)
                return Refused(Fill(_("option '--%s' doesn't allow an argument"), found->name));
            return Asked(found->action);
        }
        // Short options: -h is the only one, and the first letter of a
        // cluster acts before the rest is looked at.
        if (arg[1] != 'h')
            return Refused(Fill(_("invalid option -- '%s'"), arg.substr(1, 1)));
        return Asked(ShowHelp);
    }
    if (names.size() > 1)
        return Refused(Fill(_("extra operand '%s'"), names[1]));
    CommandLine run;
    if (!names.empty())
        run.file = names[0];
    return run;
}
