// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/ColorCommands.h"

#include "app/ColorGrid.h"
#include "app/DiscardQuestion.h"
#include "app/FrameParts.h"
#include "drawing/Document.h"
#include "graphics/Argb.h"

#include <wx/colordlg.h>
#include <wx/frame.h>
#include <wx/translation.h>

namespace
{
// Only marked for translation here; the look-up happens at _() in BackgroundColor, when the
// caption is needed.
const char* const ChangeColorCaption = wxTRANSLATE("Change color");
}

bool ColorCommands::ChooseColor(const wxColour& initial, wxColour& chosen)
{
    wxColourData data;
    data.SetChooseFull(true);
    data.SetColour(initial);
    // Until a dialog has first been confirmed, these are default-constructed colours, which
    // wxWidgets counts as invalid.
    for (int i = 0; i < CustomColorCount; ++i)
        data.SetCustomColour(i, m_customColors[i]);

    wxColourDialog dialog(m_parts.frame, &data);
    // Leaving here on cancel also drops custom colours edited in the dialog, since they are copied
    // back only below.
    if (dialog.ShowModal() != wxID_OK)
        return false;

    const wxColourData result = dialog.GetColourData();
    chosen = graphics::ToColour(graphics::ToArgb(result.GetColour()));
    // Kept in the object, not in the dialog, so the pen, background and border commands all offer
    // the same custom colours next time.
    for (int i = 0; i < CustomColorCount; ++i)
        m_customColors[i] = result.GetCustomColour(i);
    return true;
}

void ColorCommands::DrawColor()
{
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_parts.document->GetPenColor()), chosen))
        SetPenColor(chosen);
}

void ColorCommands::BackgroundColor()
{
    wxColour chosen;
    // The colour comes first and the question second, so cancelling the dialog asks nothing, and
    // refusing the question leaves the document's background as it was.
    if (!ChooseColor(graphics::ToColour(m_parts.drawing->GetBackgroundColor()), chosen))
        return;
    // Always asked: a new background means a cleared drawing.
    if (!DiscardQuestion::Ask(m_parts.frame, _(ChangeColorCaption)))
        return;
    m_parts.document->SetBackgroundColor(graphics::ToArgb(chosen));
}

void ColorCommands::BorderColor()
{
    wxColour chosen;
    if (ChooseColor(graphics::ToColour(m_parts.document->GetBorderColor()), chosen))
        m_parts.document->SetBorderColor(graphics::ToArgb(chosen));
}

void ColorCommands::SetPenColor(const wxColour& colour)
{
    // The indicator follows the document.
    m_parts.document->SetPenColor(graphics::ToArgb(colour));
}
