// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/FileDrop.h"

// Passes dropped names on, refusing an empty list before the receiver runs.
bool FileDrop::OnDropFiles(wxCoord, wxCoord, const wxArrayString& files)
{
    if (files.empty())
        return false;
    m_receiver(files);
    return true;
}
