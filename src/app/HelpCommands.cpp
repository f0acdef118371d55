// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/HelpCommands.h"

#include "info/AboutBox.h"

#include <wx/translation.h>

void HelpCommands::Help()
{
    // One help window: asked for again, the open one comes to the front, out
    // of the task bar if need be, instead of another copy of the same page.
    if (m_helpBox && !m_helpBox->IsBeingDeleted())
    {
        if (m_helpBox->IsIconized())
            m_helpBox->Iconize(false);
        m_helpBox->Raise();
        return;
    }
    m_helpBox = new HelpBox(m_parent, _("Mandoro Help"));
    m_helpBox->Show(true);
}

void HelpCommands::About()
{
    (new AboutBox(m_parent, _("About Mandoro")))->Show(true);
}
