#include "resources/Pictures.h"

#include <wx/icon.h>

// The data files define the arrays declared in the header; including them
// after it gives them external linkage.
#include "resources/about.xpm"
#include "resources/app_icon_16.xpm"
#include "resources/app_icon_32.xpm"
#include "resources/splash.xpm"

namespace resources
{
wxIconBundle AppIcon()
{
    wxIconBundle icons;
    icons.AddIcon(wxIcon(app_icon_16_xpm));
    icons.AddIcon(wxIcon(app_icon_32_xpm));
    return icons;
}
} // namespace resources
