// SPDX-License-Identifier: GPL-3.0-or-later

#include "resources/Pictures.h"

#include <wx/icon.h>

// The data files define the arrays declared in the header; including them
// after it gives them external linkage.
#include "resources/about.xpm"
#include "resources/about_2x.xpm"
#include "resources/app_icon_16.xpm"
#include "resources/app_icon_32.xpm"
#include "resources/app_icon_64.xpm"
#include "resources/splash.xpm"
#include "resources/splash_2x.xpm"

namespace resources
{
wxIconBundle AppIcon()
{
    wxIconBundle icons;
    icons.AddIcon(wxIcon(app_icon_16_xpm));
    icons.AddIcon(wxIcon(app_icon_32_xpm));
    icons.AddIcon(wxIcon(app_icon_64_xpm));
    return icons;
}

wxBitmapBundle AboutPicture()
{
    return wxBitmapBundle::FromBitmaps(wxBitmap(about_xpm), wxBitmap(about_2x_xpm));
}

wxBitmapBundle SplashPicture()
{
    return wxBitmapBundle::FromBitmaps(wxBitmap(splash_xpm), wxBitmap(splash_2x_xpm));
}
} // namespace resources
