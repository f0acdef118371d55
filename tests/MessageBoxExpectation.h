#pragma once

// Answers a wxMessageBox in a test, recording what it asked or checking its
// text and caption on the way.

#include <gtest/gtest.h>

#include <wx/msgdlg.h>
#include <wx/testing.h>

namespace test
{

inline const wxString DiscardQuestion = "This will clear the current image.\r\nContinue?";

// What a message box asked, filled in by ExpectMessageBox.
struct Asked
{
    int count = 0;
    wxString message;
    wxString detail; // the extended message
    wxString caption;
    long style = 0;
};

class ExpectMessageBox : public wxExpectModalBase<wxMessageDialog, ExpectMessageBox>
{
public:
    // answer: wxID_YES, wxID_NO, wxID_OK or wxID_CANCEL. Records the words,
    // so that the test can check them after the answer.
    ExpectMessageBox(int answer, Asked* asked) : m_answer(answer), m_asked(asked) {}

    // Checks the text and caption as the box comes up.
    ExpectMessageBox(const wxString& message, const wxString& caption, int answer)
        : m_answer(answer), m_checks(true), m_message(message), m_caption(caption)
    {
    }

protected:
    int OnInvoked(wxMessageDialog* dialog) const override
    {
        if (m_asked)
        {
            ++m_asked->count;
            m_asked->message = dialog->GetMessage();
            m_asked->detail = dialog->GetExtendedMessage();
            m_asked->caption = dialog->GetCaption();
            m_asked->style = dialog->GetMessageDialogStyle();
        }
        if (m_checks)
        {
            EXPECT_EQ(dialog->GetMessage(), m_message);
            EXPECT_EQ(dialog->GetTitle(), m_caption);
        }
        return m_answer;
    }

private:
    int m_answer;
    Asked* m_asked = nullptr;
    bool m_checks = false;
    wxString m_message;
    wxString m_caption;
};

// Checks that the question was the discard confirmation, asked once.
inline void ExpectDiscardQuestion(const Asked& asked)
{
    EXPECT_EQ(asked.count, 1);
    EXPECT_EQ(asked.message, DiscardQuestion);
    EXPECT_EQ(asked.caption, "Clear");
    EXPECT_TRUE(asked.style & wxYES_NO);
    EXPECT_TRUE(asked.style & wxICON_QUESTION);
}

} // namespace test
