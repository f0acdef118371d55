// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/ColorGrid.h"

#include "widgets/ColorButton.h"

#include <wx/colour.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
// The current-colour indicator, red like the starting pen colour.
const wxSize IndicatorSize(180, 12);
const wxColour StartingColor(255, 0, 0);
constexpr int Margin = 5;

// 4 rows of 6 swatches, filled row by row.
constexpr int Rows = 4;
constexpr int Columns = 6;
constexpr int Gap = 1;
const wxSize GridMinSize(180, 98);
// The swatches are made with a style that names no border, so the toolkit
// sets them in its default control frame, which the wxNO_BORDER set right
// after does not take away: the frame parts the cells of the grid. Made
// borderless instead, each swatch fills its whole cell and its focus mark
// moves out by the frame's width.
constexpr long SwatchCreationStyle = 4;
// clang-format off
const wxColour SwatchColors[Rows * Columns] = {
    {255,0,0},     {255,128,0},   {255,255,0},   {0,255,0},     {0,0,255},     {128,0,128},
    {220,22,0},    {239,132,24},  {255,255,128}, {0,128,0},     {0,0,160},     {255,0,255},
    {255,192,192}, {255,224,192}, {255,255,192}, {130,171,105}, {135,206,235}, {255,192,255},
    {128,64,0},    {150,100,0},   {215,143,0},   {0,0,0},       {128,128,128}, {255,255,255}};
// clang-format on
} // namespace

ColorGrid::ColorGrid(wxWindow* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "panel")
{
    SetBackgroundStyle(wxBG_STYLE_SYSTEM);

    m_indicator = new wxStaticText(this, wxID_ANY, wxEmptyString, wxDefaultPosition, IndicatorSize,
                                   0, "staticText");
    m_indicator->SetBackgroundColour(StartingColor);
    m_indicator->Bind(wxEVT_LEFT_UP, &ColorGrid::OnIndicator, this);

    m_swatches = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                             wxTAB_TRAVERSAL | wxNO_BORDER, "panel");
    auto* grid = new wxGridSizer(Rows, Columns, Gap, Gap);
    grid->SetMinSize(GridMinSize);
    for (const wxColour& colour : SwatchColors)
    {
        auto* swatch = new ColorButton(m_swatches, wxID_ANY, wxEmptyString, colour,
                                       wxDefaultPosition, wxDefaultSize, SwatchCreationStyle);
        swatch->SetWindowStyleFlag(wxNO_BORDER);
        grid->Add(swatch, 1, wxEXPAND, 0);
        // Bound after the swatch's own handlers, so it runs first and, not
        // passing the release on, keeps the swatch's pressed frame until the
        // mouse leaves.
        swatch->Bind(wxEVT_LEFT_UP, &ColorGrid::OnSwatch, this);
        // So the click a swatch sends comes from the keyboard alone.
        swatch->Bind(wxEVT_BUTTON, &ColorGrid::OnSwatchKey, this);
    }
    m_swatches->SetSizer(grid, true);
    grid->SetSizeHints(m_swatches);
    m_swatches->Fit();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_indicator, 0, wxTOP | wxLEFT, Margin);
    column->Add(m_swatches, 0, wxTOP | wxLEFT, Margin);
    SetSizer(column, true);
    column->SetSizeHints(this);
}

ColorGrid::~ColorGrid() = default;

void ColorGrid::ShowColor(const wxColour& colour)
{
    m_indicator->SetBackgroundColour(colour);
    m_indicator->Refresh();
}

void ColorGrid::OnIndicator(wxMouseEvent&)
{
    if (onIndicatorClicked)
        onIndicatorClicked();
}

void ColorGrid::OnSwatch(wxMouseEvent& event)
{
    auto* swatch = static_cast<wxWindow*>(event.GetEventObject());
    // The toolkit hands the release to the swatch that saw the press even
    // when the pointer has left it; a colour is taken only over the swatch.
    if (!wxRect(swatch->GetClientSize()).Contains(event.GetPosition()))
    {
        event.Skip();
        return;
    }
    Pick(swatch->GetBackgroundColour());
}

void ColorGrid::OnSwatchKey(wxCommandEvent& event)
{
    Pick(static_cast<wxWindow*>(event.GetEventObject())->GetBackgroundColour());
}

void ColorGrid::Pick(const wxColour& colour)
{
    if (onColorPicked)
        onColorPicked(colour);
}
