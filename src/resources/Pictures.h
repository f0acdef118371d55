#pragma once

#include <wx/bitmap.h>
#include <wx/iconbndl.h>

// The program's own pictures, built in as XPM data made by
// tools/make_pictures.cpp.

// The about box's picture: 32 x 32, 25 colours.
extern const char* const about_xpm[];
// The splash screen's background: 344 x 240, 59 colours.
extern const char* const splash_xpm[];
// The application icon, "APP_ICON", at its two sizes.
extern const char* const app_icon_16_xpm[];
extern const char* const app_icon_32_xpm[];

namespace resources
{
// The application icon "APP_ICON", with its 16 x 16 and 32 x 32 images, for
// the main and the help windows.
wxIconBundle AppIcon();
} // namespace resources
