#pragma once

// Helpers shared by the tests of the main window's menus, sliders and
// auto-rotation.

#include "TestSupport.h"

#include "app/MainWindow.h"
#include "canvas/Canvas.h"

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/testing.h>
#include <wx/weakref.h>

#include <string>

namespace shell
{

constexpr int ImageSize = 300;

// What a message box asked, filled in by ExpectQuestion.
struct Asked
{
    int count = 0;
    wxString message;
    wxString caption;
    long style = 0;
};

// Answers a wxMessageBox with the given button id and records what it asked,
// so that a test can check the words as well as the answer.
class ExpectQuestion : public wxExpectModalBase<wxMessageDialog, ExpectQuestion>
{
public:
    ExpectQuestion(int answerId, Asked* asked) : m_answerId(answerId), m_asked(asked) {}

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        ++m_asked->count;
        m_asked->message = dialog->GetMessage();
        m_asked->caption = dialog->GetCaption();
        m_asked->style = dialog->GetMessageDialogStyle();
        return m_answerId;
    }

private:
    int m_answerId;
    Asked* m_asked;
};

// Checks that the question was the discard confirmation, asked once.
inline void ExpectDiscardQuestion(const Asked& asked)
{
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(asked.message, "This will clear the current image.\r\nContinue?");
    EXPECT_EQ(asked.caption, "Clear");
    EXPECT_TRUE(asked.style & wxYES_NO);
    EXPECT_TRUE(asked.style & wxICON_QUESTION);
}

// Empty when the two bitmaps hold the same pixels; otherwise says where they
// first differ.
inline std::string DifferenceBetween(const wxBitmap& a, const wxBitmap& b)
{
    const wxImage ia = a.ConvertToImage();
    const wxImage ib = b.ConvertToImage();
    if (ia.GetSize() != ib.GetSize())
        return "sizes differ";
    for (int y = 0; y < ia.GetHeight(); ++y)
        for (int x = 0; x < ia.GetWidth(); ++x)
        {
            const wxColour ca = test::PixelAt(ia, x, y), cb = test::PixelAt(ib, x, y);
            if (ca != cb)
                return "first difference at (" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + test::Describe(ca) + " vs " + test::Describe(cb);
        }
    return "";
}

// A deep copy, so that later changes to the original do not show in it.
inline wxBitmap Snapshot(const wxBitmap& bitmap)
{
    return wxBitmap(bitmap.ConvertToImage());
}

// The canvas's start angle for a Rotation slider value.
inline float StartAngleFor(int rotation)
{
    return static_cast<float>((rotation + 270) % 360);
}

// Moves a slider the way the toolkit reports a hand movement: the new value,
// then a scroll event of the given type sent to the slider.
inline void Scroll(wxSlider* slider, int value, wxEventType type = wxEVT_SCROLL_THUMBTRACK)
{
    slider->SetValue(value);
    wxScrollEvent event(type, slider->GetId(), value, wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->GetEventHandler()->ProcessEvent(event);
}

// Sends a menu command the way a menu item does.
inline void Command(MainWindow* frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(frame);
    frame->ProcessWindowEvent(event);
}

// A horizontal stroke with the real mouse across the upper half of the
// canvas, so that the wedge cuts a different piece of it at each rotation
// from about 310 to 50 degrees; waits until the kaleidoscope image has been
// rebuilt with it.
inline void DrawStroke(MainWindow* frame, int y = 80, int fromX = 60, int toX = 240)
{
    const wxBitmap before = Snapshot(frame->GetScopeImage());
    test::Drag(frame->GetCanvas(), wxPoint(fromX, y), wxPoint(toX, y));
    ASSERT_TRUE(test::WaitFor([&] { return frame->GetCanvas()->IsModified(); }));
    ASSERT_TRUE(
        test::WaitFor([&] { return !DifferenceBetween(before, frame->GetScopeImage()).empty(); }));
}

// The real main window, destroyed at the end unless the test closed it.
class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_window = test::MakeMainWindow();
        ASSERT_TRUE(m_window);
    }

    void TearDown() override
    {
        if (m_window)
            m_window->Destroy();
        test::Pump(20);
    }

    MainWindow* Frame() { return m_window.get(); }

    wxWeakRef<MainWindow> m_window;
};

} // namespace shell
