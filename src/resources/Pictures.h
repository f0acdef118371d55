// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/bitmap.h>
#include <wx/bmpbndl.h>
#include <wx/iconbndl.h>

// The program's own pictures, built in as XPM data made by
// tools/make_pictures.cpp, each also drawn at twice the size for screens
// scaled to 200 %.

// The about box's picture: 32 x 32, 25 colours (64 x 64 at 2x).
extern const char* const about_xpm[];
extern const char* const about_2x_xpm[];
// The splash screen's background: 344 x 240, 59 colours (688 x 480 at 2x).
extern const char* const splash_xpm[];
extern const char* const splash_2x_xpm[];
// The application icon, "APP_ICON", at its two sizes, and the larger one
// twice as large.
extern const char* const app_icon_16_xpm[];
extern const char* const app_icon_32_xpm[];
extern const char* const app_icon_64_xpm[];

namespace resources
{
// The application icon "APP_ICON", with its 16 x 16 and 32 x 32 images and a
// 64 x 64 one for scaled screens, for the main and the help windows.
wxIconBundle AppIcon();

// The about picture and the splash picture, at 1x and 2x: the toolkit picks
// the one that suits the window's scale.
wxBitmapBundle AboutPicture();
wxBitmapBundle SplashPicture();
} // namespace resources
