// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/string.h>

#include <functional>

// The maker's web site, as the link shows it and as the browser opens it. Both
// are build settings (MANDORO_WEB_SITE_LABEL, MANDORO_WEB_SITE_URL).
extern const wxString WEB_SITE_LABEL;
extern const wxString WEB_SITE_URL;

namespace info
{
// How an address reaches the desktop's browser: wxLaunchDefaultBrowser unless
// replaced, which the tests do so that no real browser starts.
using BrowserLauncher = std::function<bool(const wxString& url)>;

// Installs launcher and returns the one it replaces.
BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher);

// Opens WEB_SITE_URL; a browser that does not start is reported by the
// toolkit's own logging, and the result is only informative.
bool OpenWebSite();
} // namespace info
