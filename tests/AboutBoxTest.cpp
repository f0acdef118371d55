// SPDX-License-Identifier: GPL-3.0-or-later
// The about box: its contents, the link by mouse and by key, and its
// mouse-over frame. The browser is observed through the launcher seam.

#include "BrowserRecorder.h"
#include "MainWindowTest.h"

#include "app/CommandLine.h"
#include "info/AboutBox.h"
#include "widgets/ColorButton.h"

#include <gtest/gtest.h>

#include <wx/statbmp.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <vector>

namespace
{
// Every test starts from a main window whose About command has already opened one box, and reaches
// the controls in it by their dynamic type. Mouse and key input goes in through the test helpers
// or the toolkit's simulator, and results are read from labels, pixels, the list of open boxes and
// the recorded addresses. The weak reference to the box turns null when the box is destroyed,
// which is how the tests see it close. The plain link pointer has no such guard, so it may be used
// only while the box lives.
template <class T> T* ChildOf(wxWindow* parent)
{
    for (wxWindow* child : parent->GetChildren())
        if (auto* found = dynamic_cast<T*>(child))
            return found;
    return nullptr;
}

// A main window with one about box opened by the About command.
class AboutBoxTest : public test::MainWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base only returns from the base, so it has to be passed on here
        // before the frame is used.
        ASSERT_NO_FATAL_FAILURE(MainWindowTest::SetUp());
        SendCommand(wxID_ABOUT);
        ASSERT_EQ(test::OpenWindows<AboutBox>().size(), 1u);
        m_box = test::OpenWindows<AboutBox>()[0];
        ASSERT_TRUE(test::WaitFor([this] { return m_box->IsShownOnScreen(); }));
        m_link = ChildOf<ColorButton>(m_box);
        ASSERT_NE(m_link, nullptr);
        ASSERT_TRUE(test::WaitFor([this] { return m_link->IsShownOnScreen(); }));
    }
    void TearDown() override
    {
        // Null when a test has already closed the box by the link or a key.
        if (m_box)
            m_box->Destroy();
        MainWindowTest::TearDown();
    }

    wxWeakRef<AboutBox> m_box;
    ColorButton* m_link = nullptr;
    BrowserRecorder m_browser;
};
} // namespace

// The box tells the program it is about, its version and its notice as the
// command line's --version does, and offers the link looking like one.
TEST_F(AboutBoxTest, ShowsNamePictureVersionNoticeAndLink)
{
    EXPECT_EQ(m_box->GetParent(), Frame());
    EXPECT_EQ(m_box->GetSize(), m_box->GetMinSize()) << "fitted to its layout";

    std::vector<wxStaticText*> texts;
    const int width = m_box->GetClientSize().x;
    for (wxWindow* child : m_box->GetChildren())
        if (auto* text = dynamic_cast<wxStaticText*>(child))
        {
            texts.push_back(text);
            // Every line keeps clear of the box's edges.
            const wxRect r = text->GetRect();
            // GetRight is the last column inside the text, so both checks ask for ten free pixels:
            // in a box 300 wide, right may be at most 289, leaving 290 to 299.
            EXPECT_GE(r.GetLeft(), 10) << text->GetLabel();
            EXPECT_LE(r.GetRight(), width - 11) << text->GetLabel();
        }
    // The indexes below rely on this count and on the order of creation: name, version, notice.
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_TRUE(m_box->GetTitle().EndsWith(" " + texts[0]->GetLabel()))
        << "the box about " << texts[0]->GetLabel() << " is titled " << m_box->GetTitle();
    // "mandoro (Mandoro) 1.0", then the notice among the lines after it.
    const wxString version = CommandLine::Parse({"--version"}).text;
    // The last word of the first line, "1.0" in the example.
    const wxString release = version.BeforeFirst('\n').AfterLast(' ');
    ASSERT_FALSE(release.empty()) << version;
    EXPECT_TRUE(texts[1]->GetLabel().EndsWith(" " + release)) << texts[1]->GetLabel();
    // The line breaks on both sides make the notice match a whole line, not a part of one.
    EXPECT_NE(version.Find("\n" + texts[2]->GetLabel() + "\n"), wxNOT_FOUND)
        << texts[2]->GetLabel() << " is not the notice of\n"
        << version;

    auto* picture = ChildOf<wxStaticBitmap>(m_box);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->GetBitmap().IsOk());

    EXPECT_EQ(m_link->GetLabel(), WEB_SITE_LABEL);
    EXPECT_TRUE(m_link->GetFont().GetUnderlined());
    EXPECT_NE(m_link->GetForegroundColour(), texts[1]->GetForegroundColour())
        << "the link has the colour of the plain text";
}

// In another language the notice is in its words too, the year and the
// program's name as they are.
TEST_F(AboutBoxTest, NoticeInTheUsersLanguage)
{
    const struct
    {
        const char* language;
        const char* notice;
    } cases[] = {
        {"de", "Copyright (C) 2026 Die Mandoro-Entwickler"},
        {"fr", "Copyright (C) 2026 Les développeurs de Mandoro"},
        {"es", "Copyright (C) 2026 Los desarrolladores de Mandoro"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        test::InLanguage language(c.language);
        ASSERT_TRUE(language.Loaded());
        SendCommand(wxID_ABOUT);
        AboutBox* box = nullptr;
        // The box from SetUp is still open, made before the language changed, so the new one is
        // found by being a different one.
        for (AboutBox* open : test::OpenWindows<AboutBox>())
            if (open != m_box)
                box = open;
        ASSERT_NE(box, nullptr);
        std::vector<wxString> texts;
        for (wxWindow* child : box->GetChildren())
            if (auto* text = dynamic_cast<wxStaticText*>(child))
                texts.push_back(text->GetLabel());
        // The labels are copied by now, so the box can go before the checks, and a failed one
        // leaves no extra box behind.
        box->Destroy();
        ASSERT_EQ(texts.size(), 3u);
        // The French notice has an accented letter, so the bytes are read as UTF-8 whatever the
        // locale.
        EXPECT_EQ(texts[2], wxString::FromUTF8(c.notice));
    }
}

TEST_F(AboutBoxTest, MouseOverDrawsDarkFrameAndClickFollowsLink)
{
    const wxSize size = m_link->GetClientSize();
    test::MouseMove(m_link, wxPoint(size.x / 2, size.y / 2));
    ASSERT_TRUE(test::WaitFor([&] {
        // Row 0 at half the width lies on the top edge, where the frame is drawn, away from the
        // label.
        return test::Near(test::PixelAt(test::Screenshot(m_link), size.x / 2, 0),
                          wxColour(81, 81, 81));
    })) << test::Describe(test::PixelAt(test::Screenshot(m_link), size.x / 2, 0));

    test::MouseMove(m_box, wxPoint(2, 2));
    ASSERT_TRUE(test::WaitFor([&] {
        return !test::Near(test::PixelAt(test::Screenshot(m_link), size.x / 2, 0),
                           wxColour(81, 81, 81));
    })) << "the frame stays after the mouse left";

    // Hovering alone must not open anything; otherwise the count after the click would prove
    // nothing.
    EXPECT_TRUE(m_browser.Opened().empty());
    test::Click(m_link, wxPoint(size.x / 2, size.y / 2));
    // From here on the link is gone with its box, so only the recorder is asked.
    ASSERT_TRUE(test::WaitFor([this] { return !m_box; })) << "the box did not close";
    ASSERT_EQ(m_browser.Opened().size(), 1u);
    EXPECT_EQ(m_browser.Opened()[0], WEB_SITE_URL);
}

TEST_F(AboutBoxTest, LinkKeys)
{
    const struct
    {
        const char* name;
        int key;
        bool opens;
        bool closes;
    } cases[] = {
        {"Escape", WXK_ESCAPE, false, true},
        {"Enter", WXK_RETURN, true, true},
        {"keypad Enter", WXK_NUMPAD_ENTER, true, true},
        {"another key", 'a', false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A case that closed the box also took down its main window at the end of the pass, so the
        // next one builds both again.
        if (!m_box)
            SetUp();
        // The recorder lives through all the cases, so its count is compared with the one before
        // the key: 0 to 0, 0 to 1, 1 to 2, then 2 to 2.
        const size_t openedBefore = m_browser.Opened().size();
        test::MouseMove(m_link, wxPoint(2, 2));
        m_link->SetFocus();
        // The simulated key goes to whichever window has the focus, and the focus may arrive late.
        ASSERT_TRUE(test::WaitFor([this] { return m_link->HasFocus(); }));
        wxUIActionSimulator sim;
        sim.Char(c.key);
        if (c.closes)
            EXPECT_TRUE(test::WaitFor([this] { return !m_box; }));
        else
        {
            // Nothing happening cannot be waited for, so events run for a fixed time before the
            // check.
            test::Pump(150);
            EXPECT_TRUE(m_box);
        }
        EXPECT_EQ(m_browser.Opened().size(), openedBefore + (c.opens ? 1 : 0));
        if (c.opens && !m_browser.Opened().empty())
        {
            EXPECT_EQ(m_browser.Opened().back(), WEB_SITE_URL);
        }
        if (!m_box)
        {
            wxWeakRef<MainWindow> frame(Frame());
            // A top-level window is deleted later, not in this call, hence the wait before another
            // one is made.
            frame->Destroy();
            ASSERT_TRUE(test::WaitFor([&] { return !frame; }));
        }
    }
}

TEST_F(AboutBoxTest, EveryCommandOpensAnotherBox)
{
    SendCommand(wxID_ABOUT);
    EXPECT_EQ(test::OpenWindows<AboutBox>().size(), 2u);
    // Closing the new one leaves the first.
    for (AboutBox* box : test::OpenWindows<AboutBox>())
        if (box != m_box)
            box->Close(false);
    // Close only starts the end of the box; it leaves the list once pending events have run.
    EXPECT_TRUE(test::WaitFor([] { return test::OpenWindows<AboutBox>().size() == 1; }));
}
