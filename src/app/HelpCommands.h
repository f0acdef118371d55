// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "info/HelpBox.h"

#include <wx/weakref.h>

class wxWindow;

// The Help menu.
class HelpCommands
{
public:
    explicit HelpCommands(wxWindow* parent) : m_parent(parent) {}

    void Help();
    void About();

private:
    wxWindow* m_parent;
    // The help window while it is open; it destroys itself when closed.
    wxWeakRef<HelpBox> m_helpBox;
};
