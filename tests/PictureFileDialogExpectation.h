// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Answers the program's picture file dialog in tests: records how it was set
// up, gives it a path as a user would, and closes it with OK or Cancel.

#include "files/PictureFileDialog.h"

#include <wx/testing.h>

#include <functional>
#include <utility>

namespace test
{
// What the dialog looked like when it was shown.
struct SeenFileDialog
{
    wxString title;
    wxString wildcard;
    long style = 0;
    // The file type's filter chosen as it was shown.
    int filter = -1;
    int shown = 0;
};
} // namespace test

template <> class wxExpectModal<PictureFileDialog> : public wxExpectModalBase<PictureFileDialog>
{
public:
    // chosen, if given, runs when the user has chosen, right before the
    // dialog closes.
    explicit wxExpectModal(const wxString& path, int id = wxID_OK,
                           test::SeenFileDialog* seen = nullptr, std::function<void()> chosen = {})
        : m_path(path), m_id(id), m_seen(seen), m_chosen(std::move(chosen))
    {
    }

    // The same, with the file type's filter chosen as a user would.
    wxExpectModal WithFilter(int filter) const
    {
        wxExpectModal chosen(*this);
        chosen.m_filter = filter;
        return chosen;
    }

    // The same, choosing the animation's size in the dialog too.
    wxExpectModal ChoosingSize(int size) const
    {
        wxExpectModal expectation = *this;
        expectation.m_size = size;
        return expectation;
    }

protected:
    int OnInvoked(PictureFileDialog* dialog) const override
    {
        if (m_size > 0)
            dialog->SetAnimationSize(m_size);
        if (m_seen)
        {
            m_seen->title = dialog->GetMessage();
            m_seen->wildcard = dialog->GetWildcard();
            m_seen->style = dialog->GetWindowStyle();
            m_seen->filter = dialog->GetFilterIndex();
            ++m_seen->shown;
        }
        if (m_filter >= 0)
            dialog->SetFilterIndex(m_filter);
        dialog->SetPath(m_path);
        if (m_chosen)
            m_chosen();
        return m_id;
    }

private:
    wxString m_path;
    int m_id;
    test::SeenFileDialog* m_seen;
    std::function<void()> m_chosen;
    int m_filter = -1;
    int m_size = 0;
};
