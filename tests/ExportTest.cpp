// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export: the dialog of its choices, typed into with the real
// keyboard, and the command from the menu to the written file.

#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "app/ExportDialog.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/uiaction.h>

#include <string>
#include <vector>

namespace
{
using Format = KaleidoscopeExport::Format;

class Export : public test::MainWindowTest
{
protected:
    // The dialog shown on its own, not modal, with the keyboard in its size
    // field as the dialog puts it there.
    ExportDialog* ShowDialog(Format format = Format::Png,
                             const KaleidoscopeExport::Options& start = {})
    {
        auto* dialog = new ExportDialog(Frame(), "drawing.png", "PNG", format, start);
        dialog->Show();
        dialog->Raise();
        EXPECT_TRUE(test::WaitFor([&] { return dialog->IsShownOnScreen(); }));
        // No window manager gives the keyboard to a new window here.
        dialog->GetSizeField()->SetFocus();
        EXPECT_TRUE(test::WaitFor([&] { return dialog->GetSizeField()->HasFocus(); }));
        return dialog;
    }
};

// Typed into the size field and confirmed with Return: a whole number from
// 300 to 8192 closes the dialog with it; anything else is refused with a
// message, the dialog stays, and the keyboard is back in the field with the
// refused text selected, so that typing again replaces it.
TEST_F(Export, SizeFieldTakesWholeNumbersInRangeOnly)
{
    const struct
    {
        const char* typed;
        int size; // 0: refused
    } cases[] = {
        {"600", 600}, {"300", 300}, {"8192", 8192}, {" 2400 ", 2400},    {"0700", 700},
        {"299", 0},   {"8193", 0},  {"0", 0},       {"-600", 0},         {"1200.5", 0},
        {"1e3", 0},   {"12OO", 0},  {"", 0},        {"100000000000", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        ExportDialog* dialog = ShowDialog();
        wxComboBox* field = dialog->GetSizeField();
        ASSERT_EQ(field->GetValue(), "1200");
        long from = -1, to = -1;
        field->GetSelection(&from, &to);
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 4) << "the size shown is selected, to be typed over";

        wxUIActionSimulator keys;
        test::Asked asked;
        const auto typeAndConfirm = [&] {
            if (*c.typed)
                keys.Text(c.typed);
            else
                keys.Char(WXK_BACK);
            keys.Char(WXK_RETURN);
            test::WaitFor([&] { return !dialog->IsShown() || asked.count > 0; });
        };
        if (c.size)
        {
            // A message box would fail the test: nobody expects one.
            typeAndConfirm();
            EXPECT_FALSE(dialog->IsShown());
            EXPECT_EQ(dialog->GetOptions().size, c.size);
        }
        else
        {
            wxTEST_DIALOG(typeAndConfirm(), test::ExpectMessageBox(wxID_OK, &asked));
            EXPECT_EQ(asked.count, 1);
            EXPECT_EQ(asked.message,
                      wxString::Format("Mandoro cannot export at a size of \"%s\".", c.typed));
            EXPECT_EQ(asked.detail, "The size is a whole number of pixels from 300 to 8192.");
            EXPECT_EQ(asked.caption, "Export");
            EXPECT_TRUE(asked.style & wxICON_WARNING);
            EXPECT_TRUE(dialog->IsShown());
            EXPECT_TRUE(test::WaitFor([&] { return field->HasFocus(); }));
            field->GetSelection(&from, &to);
            EXPECT_EQ(from, 0);
            EXPECT_EQ(to, long(field->GetValue().length()));

            // Typed again, a good size goes through.
            keys.Text("4800");
            keys.Char(WXK_RETURN);
            EXPECT_TRUE(test::WaitFor([&] { return !dialog->IsShown(); }));
            EXPECT_EQ(dialog->GetOptions().size, 4800);
        }
        dialog->Destroy();
    }
}

// The usual sizes are offered in the field's list; the option of
// transparency is open for every type that has transparency and shown off
// and closed for JPEG, whose choice is kept for the next export all the
// same.
TEST_F(Export, TransparencyOnlyForTypesThatHaveIt)
{
    const struct
    {
        Format format;
        bool hasTransparency;
    } cases[] = {
        {Format::Png, true}, {Format::Jpeg, false}, {Format::Webp, true},
        {Format::Svg, true}, {Format::Pdf, true},
    };
    for (const auto& c : cases)
        for (bool wanted : {false, true})
        {
            SCOPED_TRACE(std::to_string(int(c.format)) + (wanted ? ", wanted" : ", not wanted"));
            KaleidoscopeExport::Options start;
            start.size = 2400;
            start.transparentOutside = wanted;
            ExportDialog dialog(Frame(), "drawing", "type", c.format, start);
            wxCheckBox* box = dialog.GetTransparencyBox();
            EXPECT_EQ(box->IsEnabled(), c.hasTransparency);
            EXPECT_EQ(box->GetValue(), c.hasTransparency && wanted);
            const KaleidoscopeExport::Options options = dialog.GetOptions();
            EXPECT_EQ(options.size, 2400);
            EXPECT_EQ(options.format, c.format);
            EXPECT_EQ(options.transparentOutside, c.hasTransparency && wanted);
            EXPECT_EQ(dialog.WantsTransparency(), wanted);
            EXPECT_EQ(wxJoin(dialog.GetSizeField()->GetStrings(), ' '), "600 1200 2400 4800");
        }

    // A click on the box changes the choice where it is open.
    ExportDialog* dialog = ShowDialog(Format::Webp);
    wxCheckBox* box = dialog->GetTransparencyBox();
    test::Click(box, wxPoint(8, box->GetClientSize().y / 2));
    EXPECT_TRUE(test::WaitFor([&] { return box->GetValue(); }));
    EXPECT_TRUE(dialog->GetOptions().transparentOutside);
    EXPECT_TRUE(dialog->WantsTransparency());
    dialog->Destroy();
}

} // namespace
