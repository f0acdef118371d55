// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class wxKeyEvent;

namespace info
{
// Whether the key closes an information window: Escape, as in the toolkit's
// own dialogs, or Ctrl+W, as a desktop's document windows close.
bool IsCloseKey(const wxKeyEvent& event);
} // namespace info
