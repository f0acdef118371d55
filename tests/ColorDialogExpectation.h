// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Answers a wxColourDialog in a test. wxTEST_DIALOG stops the dialog from
// running its own loop, so the answer is put where the dialog reads it back:
// into its native GTK colour selection and the palette setting that holds the
// custom colours.

#include <wx/colordlg.h>
#include <wx/testing.h>

#include <gtk/gtk.h>

#include <vector>

namespace test
{

// What a colour dialog offered when it opened.
struct Offered
{
    wxColour colour;
    std::vector<wxColour> customColors;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
inline GtkColorSelection* SelectionOf(wxColourDialog* dialog)
{
    return GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(
        GTK_COLOR_SELECTION_DIALOG(dialog->GetHandle())));
}

inline std::vector<wxColour> PaletteOf(GtkColorSelection* selection)
{
    gchar* text = nullptr;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(selection)), "gtk-color-palette", &text,
                 nullptr);
    std::vector<wxColour> colours;
    GdkColor* parsed = nullptr;
    gint count = 0;
    if (text && gtk_color_selection_palette_from_string(text, &parsed, &count))
    {
        for (gint i = 0; i < count; ++i)
            colours.emplace_back(parsed[i]);
        g_free(parsed);
    }
    g_free(text);
    return colours;
}

// What the palette editor of the dialog does when the user adds a custom
// colour: rewrite the palette setting.
inline void SetPalette(GtkColorSelection* selection, const std::vector<wxColour>& colours)
{
    std::vector<GdkColor> gdk;
    for (const wxColour& c : colours)
        gdk.push_back(*c.GetColor());
    gchar* text = gtk_color_selection_palette_to_string(gdk.data(), gint(gdk.size()));
    g_object_set(gtk_widget_get_settings(GTK_WIDGET(selection)), "gtk-color-palette", text,
                 nullptr);
    g_free(text);
}
#pragma GCC diagnostic pop

} // namespace test

// Answers a wxColourDialog: records what it offered, picks a colour and adds
// custom colours as a user would, then closes it with OK or Cancel.
template <> class wxExpectModal<wxColourDialog> : public wxExpectModalBase<wxColourDialog>
{
public:
    wxExpectModal(int answer, const wxColour& pick, std::vector<wxColour> customColors = {},
                  test::Offered* offered = nullptr, double alpha = 1.0)
        : m_answer(answer), m_pick(pick), m_customColors(std::move(customColors)),
          m_offered(offered), m_alpha(alpha)
    {
    }

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GtkColorSelection* selection = test::SelectionOf(dialog);
        if (m_offered)
        {
            GdkRGBA shown;
            gtk_color_selection_get_current_rgba(selection, &shown);
            m_offered->colour = wxColour(shown);
            m_offered->customColors = test::PaletteOf(selection);
        }
        if (m_pick.IsOk())
        {
            const GdkRGBA rgba = {m_pick.Red() / 255.0, m_pick.Green() / 255.0,
                                  m_pick.Blue() / 255.0, m_alpha};
            // A translucent pick needs the opacity control, which the
            // program's dialogs do not show; switched on here to prove the
            // colour is stored opaque whatever the dialog hands back.
            if (m_alpha < 1.0)
                gtk_color_selection_set_has_opacity_control(selection, TRUE);
            gtk_color_selection_set_current_rgba(selection, &rgba);
        }
        if (!m_customColors.empty())
        {
            std::vector<wxColour> palette = test::PaletteOf(selection);
            palette.insert(palette.end(), m_customColors.begin(), m_customColors.end());
            test::SetPalette(selection, palette);
        }
#pragma GCC diagnostic pop
        return m_answer;
    }

private:
    int m_answer;
    wxColour m_pick;
    std::vector<wxColour> m_customColors;
    test::Offered* m_offered;
    double m_alpha;
};
