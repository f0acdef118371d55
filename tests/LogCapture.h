// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Collects what the program reports through the toolkit's log while it
// lives, in place of the log target the tests normally write to.

#include <wx/log.h>

#include <string>
#include <vector>

namespace test
{
class LogCapture : public wxLog
{
public:
    LogCapture() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~LogCapture() override { wxLog::SetActiveTarget(m_previous); }

    // The error messages, in order.
    const std::vector<wxString>& Errors() const { return m_errors; }
    // The plain messages, which a user reads in an information box.
    const std::vector<wxString>& Messages() const { return m_messages; }
    std::string AllErrors() const
    {
        std::string all;
        for (const auto& e : m_errors)
            all += std::string(e.utf8_str()) + "\n";
        return all;
    }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& message, const wxLogRecordInfo&) override
    {
        if (level <= wxLOG_Error)
            m_errors.push_back(message);
        else if (level == wxLOG_Message)
            m_messages.push_back(message);
    }

private:
    wxLog* m_previous;
    std::vector<wxString> m_errors;
    std::vector<wxString> m_messages;
};
} // namespace test
