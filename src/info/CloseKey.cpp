// SPDX-License-Identifier: GPL-3.0-or-later

#include "info/CloseKey.h"

#include <wx/event.h>

namespace info
{
bool IsCloseKey(const wxKeyEvent& event)
{
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+W does not count; Escape ignores them.
    return event.GetKeyCode() == WXK_ESCAPE ||
           (event.GetKeyCode() == 'W' && event.GetModifiers() == wxMOD_CONTROL);
}
} // namespace info
