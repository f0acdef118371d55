// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, read as GNU programs read theirs.

#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
// Feeds argument lists to CommandLine::Parse and compares the action, file, text and exit status
// it returns with the expected ones. The first test walks a table in which the action expected of
// a row also decides how much of the text is compared. The second searches the full help and
// version texts, of which the table checks only the opening line.
const std::string TryHelp = "\nTry 'mandoro --help' for more information.\n";

struct Case
{
    // Labels the row in a failure message through SCOPED_TRACE; it plays no part in the checks.
    const char* name;
    std::vector<std::string> args;
    CommandLine::Action action;
    std::string file;
    // The whole text for a refusal; for help and version, its first line.
    std::string text;
};

TEST(CommandLine, EachFormReadsAsGnuProgramsReadIt)
{
    // Held without a newline, because the text it is compared with is cut before its first one.
    const std::string usage = "Usage: mandoro [OPTION]... [FILE]";
    const std::string version = "mandoro (Mandoro) " MANDORO_VERSION;
    // Options are judged in order, so "--version --help" shows the version and "--frobnicate
    // --help" is refused. Surplus names count only once no option has settled the matter: "a.png
    // b.png --help" still shows the help, while "a.png b.png" alone is refused over b.png.
    const Case cases[] = {
        {"nothing", {}, CommandLine::Run, "", ""},
        {"a file", {"photo.jpg"}, CommandLine::Run, "photo.jpg", ""},
        {"a path with spaces",
         {"/tmp/my pictures/a.png"},
         CommandLine::Run,
         "/tmp/my pictures/a.png",
         ""},
        {"a lone dash is a name", {"-"}, CommandLine::Run, "-", ""},
        {"a dashed name after --", {"--", "--help"}, CommandLine::Run, "--help", ""},
        {"-- alone", {"--"}, CommandLine::Run, "", ""},
        {"--help", {"--help"}, CommandLine::ShowHelp, "", usage},
        {"-h", {"-h"}, CommandLine::ShowHelp, "", usage},
        {"shortened --he", {"--he"}, CommandLine::ShowHelp, "", usage},
        {"--help after a file", {"a.png", "--help"}, CommandLine::ShowHelp, "", usage},
        {"--help before an extra name",
         {"a.png", "b.png", "--help"},
         CommandLine::ShowHelp,
         "",
         usage},
        {"--version", {"--version"}, CommandLine::ShowVersion, "", version},
        {"shortened --v", {"--v"}, CommandLine::ShowVersion, "", version},
        {"the first option acts", {"--version", "--help"}, CommandLine::ShowVersion, "", version},
        {"-h before a bad letter", {"-hx"}, CommandLine::ShowHelp, "", usage},
        {"unknown long option",
         {"--fullscreen"},
         CommandLine::Refuse,
         "",
         "mandoro: unrecognized option '--fullscreen'" + TryHelp},
        {"unknown option before --help",
         {"--frobnicate", "--help"},
         CommandLine::Refuse,
         "",
         "mandoro: unrecognized option '--frobnicate'" + TryHelp},
        {"a longer name than the option",
         {"--helpme"},
         CommandLine::Refuse,
         "",
         "mandoro: unrecognized option '--helpme'" + TryHelp},
        {"unknown short option",
         {"-x"},
         CommandLine::Refuse,
         "",
         "mandoro: invalid option -- 'x'" + TryHelp},
        {"an argument to --help",
         {"--help=all"},
         CommandLine::Refuse,
         "",
         "mandoro: option '--help' doesn't allow an argument" + TryHelp},
        {"two files",
         {"a.png", "b.png"},
         CommandLine::Refuse,
         "",
         "mandoro: extra operand 'b.png'" + TryHelp},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const CommandLine got = CommandLine::Parse(c.args);
        EXPECT_EQ(got.action, c.action);
        // Empty for every action but Run, so "a.png --help" must not hand back a.png.
        EXPECT_EQ(got.file, c.file);
        switch (c.action)
        {
        case CommandLine::Run:
            EXPECT_EQ(got.text, "");
            break;
        case CommandLine::Refuse:
            // Compared whole, so the closing newline from TryHelp has to be there too.
            EXPECT_EQ(got.text, c.text);
            EXPECT_EQ(got.exitStatus, 2);
            break;
        default:
            // With no newline in the text, find gives npos and substr keeps all of it, so a
            // one-line answer would also pass.
            EXPECT_EQ(got.text.substr(0, got.text.find('\n')), c.text) << got.text;
            EXPECT_EQ(got.exitStatus, 0);
        }
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndVersionTheLicence)
{
    const std::string help = CommandLine::Parse({"--help"}).text;
    // A missing option prints the whole help text, and the loop goes on to the next one.
    for (const char* option : {"-h, --help", "--version"})
        EXPECT_NE(help.find(option), std::string::npos) << option << " missing from\n" << help;
    const std::string version = CommandLine::Parse({"--version"}).text;
    EXPECT_NE(version.find("GPLv3+"), std::string::npos) << version;
}
} // namespace
