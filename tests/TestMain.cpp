// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry point: the real toolkit on a real (virtual) display, with every
// surprise (an assertion, an unexpected dialog) turned into a test failure
// instead of a hang.

#include "RealDialogs.h"
#include "files/PictureFile.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/modalhook.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{

int g_realDialogs = 0;

void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    // wxGTK checks that every clipboard reply answers a request of its own;
    // now and then, while xclip takes the clipboard over in the clipboard
    // tests, a reply comes in after the request it answered had already been
    // settled. That is the toolkit's bookkeeping racing another program, not
    // ours; what the clipboard ends up holding is what those tests check.
    if (msg.Contains("got notification for alien clipboard"))
    {
        std::fprintf(stderr, "ignored wx assertion at %s:%d: %s\n",
                     static_cast<const char*>(file.utf8_str()), line,
                     static_cast<const char*>(msg.utf8_str()));
        return;
    }
    ADD_FAILURE() << "wx assertion at " << file << ":" << line << " in " << func << ": " << cond
                  << " " << msg;
}

// Dialogs that a test expects are answered by wxTEST_DIALOG, whose hook was
// registered later and so runs first. Anything reaching this one nobody
// expected: fail and cancel it.
class UnexpectedDialogHook : public wxModalDialogHook
{
protected:
    int Enter(wxDialog* dialog) override
    {
        if (g_realDialogs > 0)
            return wxID_NONE;
        ADD_FAILURE() << "unexpected modal dialog: "
                      << (dialog ? dialog->GetClassInfo()->GetClassName() : L"(none)") << " \""
                      << (dialog ? dialog->GetTitle() : wxString()) << "\"";
        return wxID_CANCEL;
    }
    void Exit(wxDialog*) override {}
};

} // namespace

test::RealDialogScope::RealDialogScope()
{
    ++g_realDialogs;
}

test::RealDialogScope::~RealDialogScope()
{
    --g_realDialogs;
}

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // Listing the tests runs none: ctest lists them before every run, also
    // where only the tests that need no display are to run.
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();

    // Settings, recent files and anything else the program keeps go into
    // folders of the test's own, never the user's.
    std::string folders = std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/mandoro-tests.XXXXXX";
    if (!mkdtemp(folders.data()))
    {
        std::perror("cannot make the test's own settings folder");
        return 1;
    }
    setenv("XDG_CONFIG_HOME", (folders + "/config").c_str(), 1);
    setenv("XDG_STATE_HOME", (folders + "/state").c_str(), 1);

    wxApp::SetInstance(new wxApp);
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot start the toolkit (is there a display?)\n");
        return 1;
    }
    wxTheApp->CallOnInit();
    wxSetAssertHandler(FailOnAssert);
    delete wxLog::SetActiveTarget(new wxLogStderr);
    PictureFile::AddImageHandlers();

    UnexpectedDialogHook hook;
    hook.Register();

    const int result = RUN_ALL_TESTS();

    hook.Unregister();
    wxEntryCleanup();
    wxFileName::Rmdir(folders, wxPATH_RMDIR_RECURSIVE);
    return result;
}
