#pragma once

// Answers the program's picture file dialog in tests: records how it was set
// up, gives it a path as a user would, and closes it with OK or Cancel.

#include "output/PictureFileDialog.h"

#include <wx/testing.h>

namespace test
{
// What the dialog looked like when it was shown.
struct SeenFileDialog
{
    wxString title;
    wxString wildcard;
    long style = 0;
    int shown = 0;
};
} // namespace test

template <>
class wxExpectModal<PictureFileDialog> : public wxExpectModalBase<PictureFileDialog>
{
public:
    explicit wxExpectModal(const wxString& path, int id = wxID_OK,
                           test::SeenFileDialog* seen = nullptr)
        : m_path(path), m_id(id), m_seen(seen)
    {
    }

protected:
    int OnInvoked(PictureFileDialog* dialog) const override
    {
        if (m_seen)
        {
            m_seen->title = dialog->GetMessage();
            m_seen->wildcard = dialog->GetWildcard();
            m_seen->style = dialog->GetWindowStyle();
            ++m_seen->shown;
        }
        dialog->SetPath(m_path);
        return m_id;
    }

private:
    wxString m_path;
    int m_id;
    test::SeenFileDialog* m_seen;
};
