// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Stands in for the desktop's browser while it lives: records the addresses
// the program asks to open, and puts the real launcher back at the end.

#include "info/WebSite.h"

#include <vector>

class BrowserRecorder
{
public:
    BrowserRecorder()
        : m_previous(info::SetBrowserLauncher([this](const wxString& url) {
              m_opened.push_back(url);
              return true;
          }))
    {
    }
    ~BrowserRecorder() { info::SetBrowserLauncher(m_previous); }
    BrowserRecorder(const BrowserRecorder&) = delete;
    BrowserRecorder& operator=(const BrowserRecorder&) = delete;

    const std::vector<wxString>& Opened() const { return m_opened; }

private:
    std::vector<wxString> m_opened;
    info::BrowserLauncher m_previous;
};
