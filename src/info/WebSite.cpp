// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/WebSite.h"

#include <wx/utils.h>

#include <utility>

const wxString WEB_SITE_LABEL = MANDORO_WEB_SITE_LABEL;
const wxString WEB_SITE_URL = MANDORO_WEB_SITE_URL;

namespace info
{
namespace
{
// The static is built on the first call, so SetBrowserLauncher and OpenWebSite may come in either
// order.
BrowserLauncher& Launcher()
{
    static BrowserLauncher launcher = [](const wxString& url) {
        return wxLaunchDefaultBrowser(url);
    };
    return launcher;
}
} // namespace

BrowserLauncher SetBrowserLauncher(BrowserLauncher launcher)
{
    return std::exchange(Launcher(), std::move(launcher));
}

bool OpenWebSite()
{
    const BrowserLauncher& launcher = Launcher();
    // Calling an empty std::function throws, so an empty launcher gives false instead.
    return launcher ? launcher(WEB_SITE_URL) : false;
}
} // namespace info
