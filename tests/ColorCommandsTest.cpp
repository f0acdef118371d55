// The colour commands of the real main window, each answered through the
// real colour dialog. wxTEST_DIALOG stops the dialog from running its own
// loop, so the answer is put where the dialog reads it back: into its native
// GTK colour selection and the palette setting that holds the custom colours.

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"

#include "graphics/Argb.h"
#include "scope/Scope.h"

#include <gtest/gtest.h>

#include <wx/colordlg.h>
#include <wx/msgdlg.h>
#include <wx/panel.h>
#include <wx/stattext.h>
#include <wx/testing.h>

#include <gtk/gtk.h>

#include <functional>
#include <vector>

namespace
{

// What a colour dialog offered when it opened.
struct Offered
{
    wxColour colour;
    std::vector<wxColour> customColors;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
GtkColorSelection* SelectionOf(wxColourDialog* dialog)
{
    return GTK_COLOR_SELECTION(gtk_color_selection_dialog_get_color_selection(
        GTK_COLOR_SELECTION_DIALOG(dialog->GetHandle())));
}

std::vector<wxColour> PaletteOf(GtkColorSelection* selection)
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
void SetPalette(GtkColorSelection* selection, const std::vector<wxColour>& colours)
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

} // namespace

// Answers a wxColourDialog: records what it offered, picks a colour and adds
// custom colours as a user would, then closes it with OK or Cancel.
template <> class wxExpectModal<wxColourDialog> : public wxExpectModalBase<wxColourDialog>
{
public:
    wxExpectModal(int answer, const wxColour& pick, std::vector<wxColour> customColors = {},
                  Offered* offered = nullptr, double alpha = 1.0)
        : m_answer(answer), m_pick(pick), m_customColors(std::move(customColors)),
          m_offered(offered), m_alpha(alpha)
    {
    }

protected:
    int OnInvoked(wxColourDialog* dialog) const override
    {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        GtkColorSelection* selection = SelectionOf(dialog);
        if (m_offered)
        {
            GdkRGBA shown;
            gtk_color_selection_get_current_rgba(selection, &shown);
            m_offered->colour = wxColour(shown);
            m_offered->customColors = PaletteOf(selection);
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
            std::vector<wxColour> palette = PaletteOf(selection);
            palette.insert(palette.end(), m_customColors.begin(), m_customColors.end());
            SetPalette(selection, palette);
        }
#pragma GCC diagnostic pop
        return m_answer;
    }

private:
    int m_answer;
    wxColour m_pick;
    std::vector<wxColour> m_customColors;
    Offered* m_offered;
    double m_alpha;
};

namespace
{

const wxColour Red(255, 0, 0);
const wxColour Blue(0, 0, 255);
const wxColour Teal(0, 128, 128);
const wxColour Olive(128, 128, 0);
const wxColour Pink(255, 192, 203);
const wxColour Border(169, 169, 169);

class ColorCommandsTest : public test::MainWindowTest
{
public:
    using MainWindowTest::Frame;

    // Through the menu bar's own item, so that a command missing from the menu
    // fails here.
    void Command(int id) { ASSERT_TRUE(Frame()->ProcessCommand(id)); }

    Canvas* TheCanvas() const { return Frame()->GetCanvas(); }

    std::vector<wxColour> CustomColors() const
    {
        std::vector<wxColour> colours;
        for (int i = 0; i < MainWindow::CustomColorCount; ++i)
            colours.push_back(Frame()->GetCustomColor(i));
        return colours;
    }

    wxColour IndicatorColor() const { return Frame()->GetColorIndicator()->GetBackgroundColour(); }
};

TEST_F(ColorCommandsTest, DrawColorSetsTheNextStrokeAndTheIndicator)
{
    const wxPoint first(170, 70);
    const wxPoint second(185, 90);
    DrawDot(first, Red);

    Offered offered;
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, &offered));
    EXPECT_EQ(offered.colour, Red) << "the dialog opens on the pen colour";
    EXPECT_EQ(TheCanvas()->GetPenColor(), graphics::ToArgb(Teal));
    EXPECT_EQ(IndicatorColor(), Teal) << "the indicator shows the pen colour";

    DrawDot(second, Teal);
    EXPECT_TRUE(test::Near(CanvasPixel(first), Red)) << test::Describe(CanvasPixel(first));
}

TEST_F(ColorCommandsTest, IndicatorDialogSetsPenAndIndicator)
{
    wxStaticText* indicator = Frame()->GetColorIndicator();
    const wxPoint centre(indicator->GetClientSize().x / 2, indicator->GetClientSize().y / 2);
    Offered offered;
    wxTEST_DIALOG(test::Click(indicator, centre),
                  wxExpectModal<wxColourDialog>(wxID_OK, Olive, {}, &offered));
    EXPECT_EQ(offered.colour, Red);
    EXPECT_EQ(TheCanvas()->GetPenColor(), graphics::ToArgb(Olive));
    EXPECT_EQ(IndicatorColor(), Olive);
    test::Pump(30);
    const wxImage shown = test::Screenshot(indicator);
    EXPECT_TRUE(test::Near(test::PixelAt(shown, centre.x, centre.y), Olive))
        << test::Describe(test::PixelAt(shown, centre.x, centre.y));
    DrawDot(wxPoint(170, 70), Olive);
}

TEST_F(ColorCommandsTest, DrawColorOffersTheSwatchJustClicked)
{
    wxWindow* green = Frame()->GetColorGridPanel()->GetChildren()[9]; // row 2, column 4
    test::Click(green, wxPoint(10, 10));
    ASSERT_TRUE(test::WaitFor([this] { return TheCanvas()->GetPenColor() == 0xFF008000u; }));
    Offered offered;
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_CANCEL, wxColour(), {}, &offered));
    EXPECT_EQ(offered.colour, wxColour(0, 128, 0));
}

// Cancel changes nothing, whatever was picked and added in the dialog.
TEST_F(ColorCommandsTest, CancelChangesNothing)
{
    const struct
    {
        const char* name;
        std::function<void(ColorCommandsTest&)> open;
    } commands[] = {
        {"Draw Color", [](ColorCommandsTest& t) { t.Command(MainWindow::ID_DRAW_COLOR); }},
        {"Border Color", [](ColorCommandsTest& t) { t.Command(MainWindow::ID_BORDER_COLOR); }},
        {"Background Color",
         [](ColorCommandsTest& t) { t.Command(MainWindow::ID_BACKGROUND_COLOR); }},
        {"indicator",
         [](ColorCommandsTest& t) {
             test::Click(t.Frame()->GetColorIndicator(), {90, 6});
         }},
    };
    const wxPoint dot(170, 70);
    DrawDot(dot, Red);
    const std::vector<wxColour> customs = CustomColors();
    for (const auto& command : commands)
    {
        SCOPED_TRACE(command.name);
        wxTEST_DIALOG(command.open(*this),
                      wxExpectModal<wxColourDialog>(wxID_CANCEL, Blue, {Pink}));
        EXPECT_EQ(TheCanvas()->GetPenColor(), 0xFFFF0000u);
        EXPECT_EQ(TheCanvas()->GetImageBackground(), 0xFFFFFFFFu);
        EXPECT_EQ(Frame()->GetScope()->GetBorderColor(), graphics::ToArgb(Border));
        EXPECT_EQ(IndicatorColor(), Red);
        EXPECT_EQ(CustomColors(), customs);
        EXPECT_TRUE(test::Near(CanvasPixel(dot), Red));
    }
}

TEST_F(ColorCommandsTest, CustomColorsCarryOverOnlyOnOk)
{
    Offered offered;
    wxTEST_DIALOG(Command(MainWindow::ID_BORDER_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Blue, {Pink}, &offered));
    EXPECT_TRUE(offered.customColors.empty()) << "no custom colour before any dialog";
    EXPECT_EQ(Frame()->GetCustomColor(0), Pink);

    // Offered again in the next dialog, which adds one more and is cancelled.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_CANCEL, Teal, {Olive}, &offered));
    EXPECT_EQ(offered.customColors, std::vector<wxColour>{Pink});
    EXPECT_FALSE(Frame()->GetCustomColor(1).IsOk());

    // The cancelled one is not offered.
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, &offered));
    EXPECT_EQ(offered.customColors, std::vector<wxColour>{Pink});
}

TEST_F(ColorCommandsTest, ChosenColourIsStoredOpaque)
{
    wxTEST_DIALOG(Command(MainWindow::ID_DRAW_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, nullptr, 0.5));
    EXPECT_EQ(TheCanvas()->GetPenColor(), 0xFF008080u);
}

TEST_F(ColorCommandsTest, BackgroundColorAnsweredYesClearsToTheColour)
{
    const wxPoint dot(170, 70);
    DrawDot(dot, Red);
    TheCanvas()->SetModified(false);
    test::Asked asked;
    wxTEST_DIALOG(Command(MainWindow::ID_BACKGROUND_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Blue, {Pink}),
                  test::ExpectMessageBox(wxID_YES, &asked));
    EXPECT_EQ(asked.message, test::DiscardQuestion);
    EXPECT_EQ(asked.caption, "Change color");
    EXPECT_EQ(TheCanvas()->GetImageBackground(), 0xFF0000FFu);
    EXPECT_EQ(Frame()->GetCustomColor(0), Pink);

    // The stroke is gone, the whole picture is the new colour, and the
    // kaleidoscope followed without waiting for a timer.
    const wxImage canvas = test::ImageOf(TheCanvas()->GetImage());
    for (const wxPoint p : {dot, wxPoint(150, 150), wxPoint(40, 150), wxPoint(150, 260)})
        EXPECT_TRUE(test::Near(test::PixelAt(canvas, p.x, p.y), Blue))
            << p.x << "," << p.y << " " << test::Describe(test::PixelAt(canvas, p.x, p.y));
    const wxImage scope = test::ImageOf(Frame()->GetScopeImage());
    EXPECT_TRUE(test::Near(test::PixelAt(scope, 150, 100), Blue))
        << test::Describe(test::PixelAt(scope, 150, 100));
}

TEST_F(ColorCommandsTest, BackgroundColorAnsweredNoKeepsTheDrawing)
{
    const wxPoint dot(170, 70);
    DrawDot(dot, Red);
    test::Asked asked;
    wxTEST_DIALOG(Command(MainWindow::ID_BACKGROUND_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Blue, {Pink}),
                  test::ExpectMessageBox(wxID_NO, &asked));
    EXPECT_EQ(asked.caption, "Change color");
    EXPECT_EQ(TheCanvas()->GetImageBackground(), 0xFFFFFFFFu);
    EXPECT_TRUE(test::Near(CanvasPixel(dot), Red));
    EXPECT_TRUE(test::Near(CanvasPixel(wxPoint(150, 150)), wxColour(255, 255, 255)));
    EXPECT_TRUE(TheCanvas()->IsModified());
    // Only the custom colours are taken over.
    EXPECT_EQ(Frame()->GetCustomColor(0), Pink);
}

TEST_F(ColorCommandsTest, BorderColorRepaintsWithoutRebuilding)
{
    Scope* scope = Frame()->GetScope();
    const wxImage before = test::ImageOf(Frame()->GetScopeImage());
    Offered offered;
    wxTEST_DIALOG(Command(MainWindow::ID_BORDER_COLOR),
                  wxExpectModal<wxColourDialog>(wxID_OK, Teal, {}, &offered));
    EXPECT_EQ(offered.colour, Border);
    EXPECT_EQ(scope->GetBorderColor(), 0xFF008080u);

    const wxImage after = test::ImageOf(Frame()->GetScopeImage());
    EXPECT_TRUE(test::ImagesMatch(after, before)) << "the kaleidoscope image was rebuilt";

    wxBitmap output(300, 300, -1);
    scope->RenderTo(output);
    const wxImage rendered = test::ImageOf(output);
    for (const wxPoint p : {wxPoint(0, 0), wxPoint(299, 0), wxPoint(0, 299), wxPoint(299, 299)})
        EXPECT_TRUE(test::Near(test::PixelAt(rendered, p.x, p.y), Teal))
            << p.x << "," << p.y << " " << test::Describe(test::PixelAt(rendered, p.x, p.y));
    // And the view on screen repainted with it.
    EXPECT_TRUE(test::WaitFor(
        [scope] { return test::Near(test::PixelAt(test::Screenshot(scope), 2, 2), Teal); }));
}

} // namespace
