// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Answers the start-up splash in tests: the main window's constructor shows it
// modally, so every test that makes the main window expects it, e.g.
//   wxTEST_DIALOG(frame = new MainWindow("Mandoro"), wxExpectModal<Splash>());
// An action, if given, gets the real splash while its ShowModal is being
// answered, before the main window is shown; it may show and close it.

#include "info/Splash.h"

#include <wx/testing.h>

#include <functional>

template <> class wxExpectModal<Splash> : public wxExpectModalBase<Splash>
{
public:
    using Action = std::function<void(Splash*)>;

    explicit wxExpectModal(int code = wxID_CANCEL, Action action = Action())
        : m_code(code), m_action(std::move(action))
    {
    }

protected:
    int OnInvoked(Splash* splash) const override
    {
        if (m_action)
            m_action(splash);
        return m_code;
    }

    wxString GetDefaultDescription() const override { return "the start-up splash"; }

private:
    int m_code;
    Action m_action;
};
