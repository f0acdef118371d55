// SPDX-License-Identifier: GPL-3.0-or-later
// File > Save Drawing and Save Drawing As, Open's choice of drawings and
// pictures, Open Recent and the discard question's Save, through the real
// menus, file dialog and files.

#include "LogCapture.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "PictureFileDialogExpectation.h"
#include "TestPictures.h"
#include "app/RecentFiles.h"
#include "decoding/client/DecodeProgress.h"

#include <gtest/gtest.h>

#include <wx/dnd.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/testing.h>
#include <wx/textfile.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const wxColour Red(255, 0, 0);

bool Exists(const std::string& path)
{
    return wxFileName::FileExists(path);
}

// Each helper drives the real menu commands and lines up the dialog answers beforehand. A fresh
// fixture is built for each test, so neither the drawing nor the temporary folder carries over
// from one test to the next.
class SaveDrawing : public test::MainWindowTest
{
protected:
    // The stroke ends at height y and starts 40 pixels above it: the default 80 runs from (150,
    // 40) to (170, 80). Tests pass different heights so that a later stroke changes the picture
    // instead of covering an earlier one.
    void Stroke(int y = 80) { test::DrawStroke(Frame(), wxPoint(150, y - 40), wxPoint(170, y)); }

    // Save Drawing from the menu, the dialog answered with the name if it
    // comes up.
    void SaveAs(int command, const std::string& name)
    {
        // The expectation is not marked Optional, so the test also fails when the command opens no
        // file dialog. Use this helper only where a name has to be asked for.
        wxTEST_DIALOG(SendCommand(command), wxExpectModal<PictureFileDialog>(name));
    }

    void Open(const std::string& path)
    {
        // A modified drawing brings up the discard question before the file dialog. Expected
        // dialogs are matched in order and a missing one is a failure, so the two states need
        // separate lists.
        if (Frame()->GetDocument().IsModified())
        {
            // Yes drops the unsaved changes and goes on to the file dialog. The progress dialog is
            // optional because an open may finish without showing it.
            wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<wxMessageDialog>(wxYES),
                          wxExpectModal<PictureFileDialog>(path),
                          wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
        }
        else
        {
            wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<PictureFileDialog>(path),
                          wxExpectDismissableModal<DecodeProgress>(wxID_OK).Optional());
        }
    }

    // The labels of File > Open Recent, newest first.
    std::vector<wxString> RecentLabels() const
    {
        std::vector<wxString> labels;
        wxMenu* file = Frame()->GetMenuBar()->GetMenu(0);
        // The entries of every submenu in the first menu are gathered, not only those of Open
        // Recent. A second submenu with entries there would mix its labels into the result.
        for (const wxMenuItem* item : file->GetMenuItems())
            if (wxMenu* sub = item->GetSubMenu())
                for (const wxMenuItem* recent : sub->GetMenuItems())
                    labels.push_back(recent->GetItemLabelText());
        return labels;
    }

    test::TempDir m_dir;
};

TEST_F(SaveDrawing, AsksForANameOnceThenSavesUnderIt)
{
    ASSERT_NO_FATAL_FAILURE(Stroke());
    // No extension: the drawing file's is added.
    test::SeenFileDialog seen;
    wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_DRAWING),
                  wxExpectModal<PictureFileDialog>(m_dir.File("mine"), wxID_OK, &seen));
    const std::string first = m_dir.File("mine.ora");
    ASSERT_TRUE(Exists(first));
    EXPECT_EQ(seen.title, "Save Drawing...");
    EXPECT_EQ(Frame()->GetFileName(), first);
    EXPECT_FALSE(Frame()->GetDocument().IsModified());
    // The dash is not ASCII, so it is decoded explicitly as UTF-8 instead of through the locale's
    // encoding. The title then reads as the file name, the dash and the program name.
    const wxString dash = wxString::FromUTF8(" \u2014 ");
    EXPECT_EQ(Frame()->GetTitle(), "mine.ora" + dash + "Mandoro");
    // The bytes of the first save are kept, so that the next save can be shown to have rewritten
    // the file and not merely cleared the modified flag.
    const std::string once = test::ReadBytes(first);

    // Saved again under its name without a question: any dialog now fails.
    ASSERT_NO_FATAL_FAILURE(Stroke(120));
    EXPECT_EQ(Frame()->GetTitle(), "*mine.ora" + dash + "Mandoro");
    ASSERT_TRUE(SendCommand(MainWindow::ID_SAVE_DRAWING));
    EXPECT_FALSE(Frame()->GetDocument().IsModified());
    EXPECT_NE(test::ReadBytes(first), once) << "the second stroke was not saved";
    EXPECT_EQ(test::Listing(m_dir.Path()), std::vector<std::string>{"mine.ora"});

    // Save As asks again and goes on under the new name.
    ASSERT_NO_FATAL_FAILURE(Stroke(160));
    SaveAs(MainWindow::ID_SAVE_DRAWING_AS, m_dir.File("other.ora"));
    EXPECT_EQ(Frame()->GetFileName(), m_dir.File("other.ora"));
    EXPECT_FALSE(Frame()->GetDocument().IsModified());
    EXPECT_EQ(Frame()->GetTitle(), "other.ora" + dash + "Mandoro");
    ASSERT_NO_FATAL_FAILURE(Stroke(200));
    // This save must go to other.ora without asking. The listing that follows would show a third
    // file if it had gone anywhere else.
    ASSERT_TRUE(SendCommand(MainWindow::ID_SAVE_DRAWING));
    EXPECT_EQ(test::Listing(m_dir.Path()), (std::vector<std::string>{"mine.ora", "other.ora"}));
    EXPECT_FALSE(Frame()->GetDocument().IsModified());

    // New leaves no name: the next Save Drawing asks.
    ASSERT_TRUE(SendCommand(wxID_NEW));
    // The drawing had just been saved, so New had nothing to ask about and could run without an
    // expected dialog.
    EXPECT_EQ(Frame()->GetFileName(), "");
}

TEST_F(SaveDrawing, FailedOrCancelledSaveKeepsTheDrawingUnsaved)
{
    ASSERT_NO_FATAL_FAILURE(Stroke());
    {
        test::LogCapture log;
        // The folder "missing" is never created, so the file cannot be written there.
        SaveAs(MainWindow::ID_SAVE_DRAWING, m_dir.File("missing/folder.ora"));
        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        // Find returns the position of the match, so 0 means that the message starts with this
        // text. Whatever reason follows it is left open.
        EXPECT_EQ(log.Errors()[0].Find("Could not save \"" + m_dir.File("missing/folder.ora")), 0)
            << log.AllErrors();
    }
    EXPECT_TRUE(Frame()->GetDocument().IsModified());
    EXPECT_EQ(Frame()->GetFileName(), "");

    wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_DRAWING),
                  wxExpectModal<PictureFileDialog>("", wxID_CANCEL));
    EXPECT_TRUE(Frame()->GetDocument().IsModified());
    EXPECT_EQ(Frame()->GetFileName(), "");
    // An empty listing shows that neither attempt left a partial file behind, and that the failed
    // one did not create the folder.
    EXPECT_TRUE(test::Listing(m_dir.Path()).empty());
}

// Drawings, pictures or both: the first filter shows everything Open takes.
TEST_F(SaveDrawing, OpenOffersDrawingsPicturesAndBoth)
{
    // The dialog is built but never shown. Its filters are read straight from the GTK widget
    // behind it.
    PictureFileDialog dialog(Frame(), PictureFileDialog::ForOpen);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.GetHandle());
    ASSERT_TRUE(chooser);
    GSList* filters = gtk_file_chooser_list_filters(chooser);
    // The loop below steps through three list nodes without checking for the end, so a shorter
    // list has to stop the test here.
    ASSERT_GE(g_slist_length(filters), 3u);
    // Asks GTK itself whether a filter lets a name through. The contains flag tells it that only
    // the display name is filled in, so no file has to exist.
    const auto shows = [](GtkFileFilter* filter, const char* name) {
        GtkFileFilterInfo info = {};
        info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
        info.display_name = name;
        return bool(gtk_file_filter_filter(filter, &info));
    };
    struct Expected
    {
        const char* filter;
        bool ora, png, jpeg;
    };
    const Expected expected[] = {
        {"All supported files (*.ora;*.bmp;*.gif;*.jpg;*.jpeg;*.png)", true, true, true},
        {"Mandoro drawings (*.ora)", true, false, false},
        {"Image files (*.bmp;*.gif;*.jpg;*.jpeg;*.png)", false, true, true},
    };
    GSList* f = filters;
    for (const Expected& e : expected)
    {
        SCOPED_TRACE(e.filter);
        auto* filter = GTK_FILE_FILTER(f->data);
        EXPECT_STREQ(gtk_file_filter_get_name(filter), e.filter);
        EXPECT_EQ(shows(filter, "a.ora"), e.ora);
        // Upper-case extensions must pass the same filters as lower-case ones.
        EXPECT_EQ(shows(filter, "B.ORA"), e.ora);
        EXPECT_EQ(shows(filter, "c.PNG"), e.png);
        EXPECT_EQ(shows(filter, "d.jpeg"), e.jpeg);
        f = f->next;
    }
    // Only the list nodes belong to the caller. The filters stay with the chooser, which is why
    // its current filter can still be read afterwards.
    g_slist_free(filters);
    EXPECT_STREQ(gtk_file_filter_get_name(gtk_file_chooser_get_filter(chooser)),
                 expected[0].filter);
}

TEST_F(SaveDrawing, DamagedDrawingFileKeepsTheDrawingAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(Stroke());
    SaveAs(MainWindow::ID_SAVE_DRAWING, m_dir.File("good.ora"));
    const std::string good = test::ReadBytes(m_dir.File("good.ora"));
    // The second damaged file keeps 100 bytes at each end. With fewer than 200 bytes the unsigned
    // subtraction for its middle would wrap round to a huge length.
    ASSERT_GT(good.size(), 200u);
    // This stroke is not in good.ora, so the checks below can tell a drawing left alone from one
    // reloaded from its last save.
    ASSERT_NO_FATAL_FAILURE(Stroke(150));
    const wxImage canvas = CanvasImage();
    const wxImage scope = ScopeImage();

    struct Case
    {
        const char* name;
        std::string bytes;
    };
    // The first case changes the length, the second does not: of 1000 bytes, 100 are kept, 800
    // become x and the last 100 are kept.
    const Case cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"its middle overwritten", good.substr(0, 100) + std::string(good.size() - 200, 'x') +
                                       good.substr(good.size() - 100)},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File("bad.ora");
        // The temporary stream is closed at the end of this statement, so the whole file is on
        // disk before it is opened.
        std::ofstream(path, std::ios::binary) << c.bytes;
        test::LogCapture log;
        Open(path);
        // The error may arrive after the command has returned, so it is waited for before the
        // errors are counted.
        ASSERT_TRUE(test::WaitFor([&] { return !log.Errors().empty(); })) << "nothing reported";
        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        EXPECT_EQ(log.Errors()[0].Find("Cannot open \"" + path + "\": "), 0) << log.AllErrors();
        EXPECT_TRUE(test::ImagesMatch(CanvasImage(), canvas)) << "the drawing changed";
        EXPECT_TRUE(test::ImagesMatch(ScopeImage(), scope)) << "the kaleidoscope changed";
        EXPECT_TRUE(Frame()->GetDocument().IsModified());
        EXPECT_EQ(Frame()->GetFileName(), m_dir.File("good.ora"));
    }
}

// Dropped on the window, a drawing file opens as Open opens it.
TEST_F(SaveDrawing, DroppedDrawingFileOpensWithItsStrokes)
{
    ASSERT_NO_FATAL_FAILURE(Stroke());
    ASSERT_NO_FATAL_FAILURE(Stroke(150));
    const std::string path = m_dir.File("dropped.ora");
    SaveAs(MainWindow::ID_SAVE_DRAWING, path);
    const wxImage canvas = CanvasImage();
    ASSERT_TRUE(SendCommand(wxID_NEW));
    // The drawing must be empty first, so that the two strokes found later can only have come from
    // the file.
    ASSERT_TRUE(Frame()->GetDrawing().Strokes().empty());

    // The drop target's handler is called directly, which stands in for a real drag from another
    // window.
    auto* drop = dynamic_cast<wxFileDropTarget*>(Frame()->GetCanvas()->GetDropTarget());
    ASSERT_TRUE(drop);
    wxArrayString files;
    files.Add(path);
    EXPECT_TRUE(drop->OnDropFiles(10, 10, files));
    // The drop handler may return before the file is loaded, so the strokes are waited for.
    EXPECT_TRUE(test::WaitFor([&] { return Frame()->GetDrawing().Strokes().size() == 2; }));
    EXPECT_EQ(Frame()->GetFileName(), path);
    EXPECT_EQ(Frame()->GetTitle(), "dropped.ora" + wxString::FromUTF8(" \u2014 ") + "Mandoro");
    EXPECT_TRUE(test::ImagesMatch(CanvasImage(), canvas));
}

// What was opened or saved comes back in File > Open Recent, newest first,
// also in the next run; a file that went away leaves the list with a word.
TEST_F(SaveDrawing, OpenRecentListsWhatWasOpenedAndSaved)
{
    const std::string picture = m_dir.File("picture.png");
    ASSERT_TRUE(wxImage(300, 300).SaveFile(picture, wxBITMAP_TYPE_PNG));
    Open(picture);
    ASSERT_NO_FATAL_FAILURE(Stroke());
    const std::string drawing = m_dir.File("drawing.ora");
    // An opened picture gives the drawing no file name, so Save Drawing still has to ask for one
    // here.
    SaveAs(MainWindow::ID_SAVE_DRAWING, drawing);
    EXPECT_EQ(RecentLabels(), (std::vector<wxString>{"1 drawing.ora", "2 picture.png"}));

    // The settings are in the configuration folder the tests gave.
    const wxString config = wxString(std::getenv("XDG_CONFIG_HOME")) + "/mandoro/mandoro.conf";
    ASSERT_TRUE(wxFileName::FileExists(config));
    EXPECT_NE(test::ReadBytes(config.ToStdString()).find(drawing), std::string::npos);

    // The next run lists them too, and opens one chosen there.
    Frame()->GetDocument().SetModified(false);
    Frame()->Destroy();
    // The weak reference becomes null when the window is deleted, which the end of the test relies
    // on.
    wxWeakRef<MainWindow> next(test::MakeMainWindow());
    ASSERT_TRUE(next);
    ASSERT_TRUE(next->GetRecentFiles());
    // Command ids follow the list order: FirstId is the drawing, saved last, and FirstId + 1 is
    // the picture.
    EXPECT_EQ(next->GetRecentFiles()->PathOf(RecentFiles::FirstId), drawing);
    ASSERT_TRUE(test::SendCommand(next, RecentFiles::FirstId));
    EXPECT_EQ(next->GetFileName(), drawing);
    EXPECT_EQ(next->GetDrawing().Strokes().size(), 1u);

    // The picture has gone: chosen, it is reported and taken off.
    ASSERT_EQ(std::remove(picture.c_str()), 0);
    {
        test::LogCapture log;
        // The command counts as handled even though the file is gone. The failure shows in the log
        // instead.
        ASSERT_TRUE(test::SendCommand(next, RecentFiles::FirstId + 1));
        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        EXPECT_NE(log.Errors()[0].Find(picture), wxNOT_FOUND) << log.AllErrors();
    }
    EXPECT_EQ(next->GetRecentFiles()->Count(), 1u);
    EXPECT_EQ(next->GetFileName(), drawing) << "the drawing was replaced";
    // The entry must also leave the stored settings, or the next run would list it again.
    EXPECT_EQ(test::ReadBytes(config.ToStdString()).find(picture), std::string::npos);
    next->Destroy();
    // Destroy only schedules a top-level window for deletion, so events have to run before the
    // reference clears.
    EXPECT_TRUE(test::WaitFor([&] { return !next; }));
}

// Save on the discard question saves the drawing first, and the command
// goes on only once it is saved.
TEST_F(SaveDrawing, DiscardQuestionSavesFirst)
{
    struct Case
    {
        const char* name;
        bool named;    // the drawing has its file already
        // Zero means that no file dialog may appear.
        int dialog;    // how the file dialog is answered, if it comes
        bool writable; // whether the chosen folder takes the file
        bool goesOn;
    };
    const Case cases[] = {
        {"never saved, a name given", false, wxID_OK, true, true},
        {"never saved, the file dialog cancelled", false, wxID_CANCEL, true, false},
        {"never saved, the save fails", false, wxID_OK, false, false},
        {"saved before, saved again without asking", true, 0, true, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The folder "no" is never created, which makes the save fail.
        const std::string path = c.writable ? m_dir.File("saved.ora") : m_dir.File("no/saved.ora");
        // Removes what an earlier case saved, so that a file found later was written by this one.
        std::remove(path.c_str());
        if (c.named)
        {
            ASSERT_NO_FATAL_FAILURE(Stroke());
            SaveAs(MainWindow::ID_SAVE_DRAWING_AS, path);
            ASSERT_EQ(Frame()->GetFileName(), path);
        }
        ASSERT_NO_FATAL_FAILURE(Stroke(130));
        const size_t strokes = Frame()->GetDrawing().Strokes().size();

        test::Asked asked;
        test::LogCapture log;
        if (c.dialog != 0)
        {
            // wxID_HELP is the answer that stands for Save on the discard question, beside Yes and
            // No.
            wxTEST_DIALOG(SendCommand(wxID_NEW), test::ExpectMessageBox(wxID_HELP, &asked),
                          wxExpectModal<PictureFileDialog>(path, c.dialog));
        }
        else
        {
            wxTEST_DIALOG(SendCommand(wxID_NEW), test::ExpectMessageBox(wxID_HELP, &asked));
        }
        test::ExpectDiscardQuestion(asked);

        // The file exists exactly when New goes on: a cancelled or failed save leaves neither a
        // file nor an emptied drawing.
        EXPECT_EQ(Exists(path), c.goesOn);
        EXPECT_EQ(Frame()->GetDrawing().Strokes().empty(), c.goesOn) << "New";
        EXPECT_EQ(Frame()->GetDocument().IsModified(), !c.goesOn);
        if (c.goesOn)
        {
            // What was saved is the drawing with its last stroke.
            Open(path);
            // In the named case the file already existed with one stroke, so only the count of two
            // proves that it was saved again.
            EXPECT_EQ(Frame()->GetDrawing().Strokes().size(), strokes);
        }
        EXPECT_EQ(log.Errors().size(), c.writable ? 0u : 1u) << log.AllErrors();
        // Clearing the flag lets New run without a question. It also drops the file name, so the
        // next case starts as a drawing never saved.
        Frame()->GetDocument().SetModified(false);
        ASSERT_TRUE(SendCommand(wxID_NEW));
    }
}

} // namespace
