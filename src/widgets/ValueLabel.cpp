// SPDX-License-Identifier: GPL-3.0-or-later

#include "widgets/ValueLabel.h"

#include "widgets/PaintBackground.h"

#include <wx/colour.h>
#include <wx/dcclient.h>
#include <wx/font.h>
#include <wx/fontutil.h>
#include <wx/graphics.h>
#include <wx/string.h>
#include <wx/window.h>

#include <pango/pangocairo.h>

#include <string>
#include <vector>

// Every number of the label's range laid out once, a paragraph each, in one
// layout. Laying out even three digits (splitting the text into runs, shaping
// each) costs more than the rest of an auto-rotation step's label repaint, and
// each step shows a number not shown before; a paragraph comes out exactly as
// the same text laid out alone.
class ValueLabel::NumberLines
{
public:
    NumberLines(cairo_t* cr, const PangoFontDescription* font, int lowest, int highest)
        : m_font(pango_font_description_copy(font)), m_layout(pango_cairo_create_layout(cr)),
          m_options(TargetOptions(cr))
    {
        cairo_get_matrix(cr, &m_matrix);
        pango_layout_set_font_description(m_layout, m_font);
        std::string text;
        for (int n = lowest; n <= highest; ++n)
        {
            if (n > lowest)
                text += '\n';
            text += std::to_string(n);
        }
        pango_layout_set_text(m_layout, text.data(), static_cast<int>(text.size()));
        // Laid out here, once; a list would be walked at every repaint.
        for (GSList* line = pango_layout_get_lines_readonly(m_layout); line; line = line->next)
            m_lines.push_back(static_cast<PangoLayoutLine*>(line->data));
    }

    ~NumberLines()
    {
        cairo_font_options_destroy(m_options);
        g_object_unref(m_layout);
        pango_font_description_free(m_font);
    }

    NumberLines(const NumberLines&) = delete;
    NumberLines& operator=(const NumberLines&) = delete;

    // Whether the lines are those that font on the target of cr would give.
    // Pango's own check on a context would lay them all out again at every
    // repaint, as the toolkit gives each one a new target.
    bool Fit(cairo_t* cr, const PangoFontDescription* font) const
    {
        if (!pango_font_description_equal(m_font, font))
            return false;
        cairo_matrix_t matrix;
        cairo_get_matrix(cr, &matrix);
        if (matrix.xx != m_matrix.xx || matrix.yx != m_matrix.yx || matrix.xy != m_matrix.xy ||
            matrix.yy != m_matrix.yy)
            return false;
        cairo_font_options_t* options = TargetOptions(cr);
        const bool same = cairo_font_options_equal(options, m_options);
        cairo_font_options_destroy(options);
        return same;
    }

    // Draws the line of paragraph index with its top at y = 0 and the
    // layout's left edge at x = 0, where the whole text laid out alone would
    // be drawn.
    void Draw(cairo_t* cr, int index) const
    {
        PangoLayoutLine* line = m_lines[static_cast<std::size_t>(index)];
        PangoRectangle logical;
        pango_layout_line_get_extents(line, nullptr, &logical);
        cairo_move_to(cr, 0, -pango_units_to_double(logical.y));
        pango_cairo_show_layout_line(cr, line);
    }

private:
    // The font options the text is laid out with: the target's, with those
    // set on cr over them.
    static cairo_font_options_t* TargetOptions(cairo_t* cr)
    {
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_surface_get_font_options(cairo_get_target(cr), options);
        cairo_font_options_t* set = cairo_font_options_create();
        cairo_get_font_options(cr, set);
        cairo_font_options_merge(options, set);
        cairo_font_options_destroy(set);
        return options;
    }

    PangoFontDescription* m_font;
    PangoLayout* m_layout;
    cairo_font_options_t* m_options;
    cairo_matrix_t m_matrix;
    // The layout's own, a paragraph each.
    std::vector<PangoLayoutLine*> m_lines;
};

namespace
{
void SetSource(cairo_t* cr, const wxColour& colour)
{
    cairo_set_source_rgba(cr, colour.Red() / 255.0, colour.Green() / 255.0, colour.Blue() / 255.0,
                          colour.Alpha() / 255.0);
}
} // namespace

ValueLabel::ValueLabel(wxWindow* parent, const wxString& widest, const wxFont& font, int lowest,
                       int highest)
    : wxGenericStaticText(parent, wxID_ANY, widest, wxDefaultPosition, wxDefaultSize,
                          wxST_NO_AUTORESIZE, "staticText"),
      m_lowest(lowest), m_highest(highest)
{
    SetFont(font);
    // Its own colours spare each paint a look-up in the theme.
    SetOwnForegroundColour(parent->GetForegroundColour());
    SetOwnBackgroundColour(parent->GetBackgroundColour());
    // It paints its own background: the toolkit would otherwise set up a
    // second device context at each repaint only to offer an erase event.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    // The best size of the widest text becomes the least size too, so that
    // the sizer keeps it whatever the label shows later.
    SetInitialSize(GetBestSize());
    // Bound after the generic label's own handler, so it runs first.
    Bind(wxEVT_PAINT, &ValueLabel::OnPaint, this);
}

ValueLabel::~ValueLabel() = default;

void ValueLabel::OnPaint(wxPaintEvent& event)
{
    const wxString label = GetLabel();
    cairo_t* cr = GTKPaintContext();
    const wxNativeFontInfo* info = GetFont().GetNativeFontInfo();
    const PangoFontDescription* font = info ? info->description : nullptr;
    long n = 0;
    if (IsEnabled() && cr && font && label.ToLong(&n) && n >= m_lowest && n <= m_highest &&
        label == std::to_wstring(n))
    {
        // A number of the range, as at every step of auto-rotation: straight
        // onto the window, without a device context to set up.
        if (!m_numbers || !m_numbers->Fit(cr, font))
            m_numbers = std::make_unique<NumberLines>(cr, font, m_lowest, m_highest);
        cairo_save(cr);
        const wxSize size = GetClientSize();
        SetSource(cr, GetBackgroundColour());
        cairo_rectangle(cr, 0, 0, size.x, size.y);
        cairo_fill(cr);
        SetSource(cr, GetForegroundColour());
        m_numbers->Draw(cr, static_cast<int>(n - m_lowest));
        cairo_restore(cr);
        return;
    }
    {
        wxPaintDC dc(this);
        widgets::PaintBackground(*this, dc);
        wxGraphicsContext* gc = dc.GetGraphicsContext();
        if (IsEnabled() && gc)
        {
            // One line at the top left, where the generic label puts it.
            // Straight through the graphics context: the DC's own DrawText
            // measures the text again for a bounding box nobody reads.
            if (!label.empty())
                gc->DrawText(label, 0, 0);
            return;
        }
    }
    // The generic label draws the disabled look over the background.
    event.Skip();
}
