#pragma once

// Answers a wxMessageBox in a test and checks its text and caption on the way.

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace test
{

class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    // answer: wxID_YES, wxID_NO, wxID_OK or wxID_CANCEL.
    ExpectMessageBox(const wxString& message, const wxString& caption, int answer)
        : m_message(message), m_caption(caption), m_answer(answer)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        EXPECT_EQ(dialog->GetMessage(), m_message);
        EXPECT_EQ(dialog->GetTitle(), m_caption);
        return m_answer;
    }

private:
    wxString m_message;
    wxString m_caption;
    int m_answer;
};

inline const wxString DiscardQuestion = "This will clear the current image.\r\nContinue?";

} // namespace test
