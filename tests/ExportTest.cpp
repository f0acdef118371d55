// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export: the dialog of its choices, typed into with the real
// keyboard, and the command from the menu to the written file.

#include "CancelClicker.h"
#include "LogCapture.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "PictureFileDialogExpectation.h"
#include "app/ExportDialog.h"
#include "support/FullDisk.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/mstream.h>
#include <wx/stattext.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>

namespace test
{
// What the export dialog showed.
struct SeenExportDialog
{
    wxString file;
    wxString size;
    bool transparencyOpen = false;
    bool transparent = false;
    int shown = 0;
};
} // namespace test

// Answers the export dialog: types a size into its field and sets the
// transparency as a click would, then closes it with OK or Cancel. A size
// the dialog would refuse fails the test, since its OK button would not
// close it.
template <> class wxExpectModal<ExportDialog> : public wxExpectModalBase<ExportDialog>
{
public:
    // size empty: as shown; transparent -1: as shown, else off (0) or on (1).
    explicit wxExpectModal(const wxString& size = "", int transparent = -1, int id = wxID_OK,
                           test::SeenExportDialog* seen = nullptr)
        : m_size(size), m_transparent(transparent), m_id(id), m_seen(seen)
    {
    }

protected:
    int OnInvoked(ExportDialog* dialog) const override
    {
        wxCheckBox* box = dialog->GetTransparencyBox();
        if (m_seen)
        {
            auto* file = dynamic_cast<wxStaticText*>(wxWindow::FindWindowByName("file", dialog));
            m_seen->file = file ? file->GetLabel() : wxString();
            m_seen->size = dialog->GetSizeField()->GetValue();
            m_seen->transparencyOpen = box->IsEnabled();
            m_seen->transparent = box->GetValue();
            ++m_seen->shown;
        }
        if (!m_size.empty())
            dialog->GetSizeField()->SetValue(m_size);
        if (m_transparent >= 0)
        {
            EXPECT_TRUE(box->IsEnabled()) << "a closed box cannot be clicked";
            if (box->IsEnabled())
                box->SetValue(m_transparent == 1);
        }
        if (m_id == wxID_OK)
        {
            EXPECT_NE(dialog->ChosenSize(), 0) << "the dialog refuses " << m_size;
        }
        return m_id;
    }

private:
    wxString m_size;
    int m_transparent;
    int m_id;
    test::SeenExportDialog* m_seen;
};

namespace
{
using Format = KaleidoscopeExport::Format;
const std::string PngSignature("\x89PNG\r\n\x1a\n", 8);
const std::string JpegSignature("\xFF\xD8\xFF", 3);
constexpr graphics::Argb BorderArgb = 0xFF3060C0;
constexpr uid_t NobodyId = 65534;

// The picture in a PNG or JPEG file, read by the toolkit.
wxImage Decode(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    wxMemoryInputStream in(bytes.data(), bytes.size());
    return wxImage(in);
}

// The picture scaled down by a whole factor, each pixel the average of its
// box.
wxImage BoxDown(const wxImage& image, int factor)
{
    const int w = image.GetWidth() / factor, h = image.GetHeight() / factor;
    wxImage down(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c)
            {
                int sum = 0;
                for (int dy = 0; dy < factor; ++dy)
                    for (int dx = 0; dx < factor; ++dx)
                        sum += image.GetData()[3 * ((y * factor + dy) * image.GetWidth() +
                                                    x * factor + dx) +
                                               c];
                down.GetData()[3 * (y * w + x) + c] =
                    static_cast<unsigned char>((sum + factor * factor / 2) / (factor * factor));
            }
    return down;
}

// The share of pixels that differ by more than tolerance in some channel.
double FarShare(const wxImage& a, const wxImage& b, int tolerance)
{
    if (a.GetSize() != b.GetSize())
        return 1;
    const long pixels = long(a.GetWidth()) * a.GetHeight();
    long far = 0;
    for (long i = 0; i < pixels; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.GetData()[3 * i + c]) - int(b.GetData()[3 * i + c])) > tolerance)
            {
                ++far;
                break;
            }
    return double(far) / double(pixels);
}

class Export : public test::MainWindowTest
{
protected:
    // The dialog shown on its own, not modal, with the keyboard in its size
    // field as the dialog puts it there.
    // Two strokes, a border colour of its own, and the wedge turned.
    void Draw()
    {
        ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(150, 40), wxPoint(190, 140)));
        Frame()->GetDocument().SetBorderColor(BorderArgb);
        Frame()->GetDocument().SetRotation(20);
        ASSERT_TRUE(test::WaitFor([&] {
            return !Frame()->GetKaleidoscopeUpdater().IsUpdatePending() &&
                   ScopeSettings::Of(Frame()->GetDocument()).startAngle == 290;
        }));
    }

    // File > Export, answered by the file dialog and the export dialog.
    void ExportAs(const wxExpectModal<PictureFileDialog>& file,
                  const wxExpectModal<ExportDialog>& choices)
    {
        wxTEST_DIALOG(SendCommand(MainWindow::ID_EXPORT), file, choices);
    }

    // The kaleidoscope as Save Scope writes it.
    wxImage SavedScope()
    {
        wxBitmap view(300, 300, -1);
        Frame()->GetScope()->RenderTo(view);
        return view.ConvertToImage();
    }

    test::TempDir m_dir;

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
        // The refusal, if not the one that quotes what was typed.
        const char* refusal = nullptr;
    } cases[] = {
        {"600", 600},
        {"300", 300},
        {"8192", 8192},
        {" 2400 ", 2400},
        {"0700", 700},
        {"299", 0},
        {"8193", 0},
        {"0", 0},
        {"-600", 0},
        {"1200.5", 0},
        {"1e3", 0},
        {"12OO", 0},
        {"100000000000", 0},
        {"", 0, "Mandoro needs a size to export at."},
        {"   ", 0, "Mandoro needs a size to export at."},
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
                      c.refusal ? wxString(c.refusal)
                                : wxString::Format("Mandoro cannot export at a size of \"%s\".",
                                                   c.typed));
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

// From the menu command to the file: the type the name's extension asks
// for, or the filter's for a name without one, at the size chosen; scaled
// down, the picture is the kaleidoscope that Save Scope writes.
TEST_F(Export, WritesTheTypeTheNameAsksForAtTheSizeChosen)
{
    ASSERT_NO_FATAL_FAILURE(Draw());
    const wxImage scope = SavedScope();
    const struct
    {
        const char* given;
        int filter; // -1: as the dialog shows it
        const char* size;
        const char* written;
        const char* type;
        std::string signature;
        int decodedSize; // 0: not decoded here
        std::string holds = "";
    } cases[] = {
        {"k.png", -1, "600", "k.png", "PNG", PngSignature, 600},
        {"k.JPG", -1, "1200", "k.JPG", "JPEG", JpegSignature, 1200},
        {"plain", 2, "300", "plain.webp", "WebP", "RIFF", 0},
        // Read back by other programs in the export's own tests; here, the
        // size it declares.
        {"v.svg", -1, "2400", "v.svg", "SVG", "<?xml", 0, "width=\"2400\" height=\"2400\""},
        {"d.Pdf", -1, "4800", "d.Pdf", "PDF", "%PDF-", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        test::SeenFileDialog seenFile;
        test::SeenExportDialog seen;
        wxExpectModal<PictureFileDialog> file(m_dir.File(c.given), wxID_OK, &seenFile);
        ExportAs(c.filter >= 0 ? file.WithFilter(c.filter) : file,
                 wxExpectModal<ExportDialog>(c.size, -1, wxID_OK, &seen));

        EXPECT_EQ(seenFile.title, "Export...");
        EXPECT_EQ(seen.file, wxString::Format("File: %s (%s)", c.written, c.type));
        const std::string path = m_dir.File(c.written);
        const std::string bytes = test::ReadBytes(path);
        ASSERT_EQ(bytes.substr(0, c.signature.size()), c.signature);
        EXPECT_NE(bytes.find(c.holds), std::string::npos) << c.holds;
        if (!c.decodedSize)
            continue;
        const wxImage picture = Decode(path);
        ASSERT_TRUE(picture.IsOk());
        EXPECT_EQ(picture.GetWidth(), c.decodedSize);
        EXPECT_EQ(picture.GetHeight(), c.decodedSize);
        if (std::string(c.type) == "PNG")
        {
            // Measured: 0.5 % of the pixels off by more than 24 levels, on
            // the strokes' anti-aliased edges; 0.03 % by more than 48.
            EXPECT_LE(FarShare(BoxDown(picture, c.decodedSize / 300), scope, 24), 0.01);
            EXPECT_EQ(test::PixelAt(picture, 0, 0), wxColour(0x30, 0x60, 0xC0))
                << "the border colour outside the circle";
        }
    }
    EXPECT_EQ(test::Listing(m_dir.Path()),
              (std::vector<std::string>{"d.Pdf", "k.JPG", "k.png", "plain.webp", "v.svg"}));
}

// The next export offers what the last one chose: the file type in the file
// dialog, the size, and the transparency as the user last set it, kept
// through an export to JPEG, which has none.
TEST_F(Export, OffersTheLastChoicesAgain)
{
    ASSERT_NO_FATAL_FAILURE(Draw());
    const struct
    {
        const char* given;
        const char* written;
        int filterShown;
        const char* sizeShown;
        bool transparencyOpen;
        bool transparentShown;
        const char* size;
        int transparent;
    } steps[] = {
        {"a.png", "a.png", 0, "1200", true, false, "600", 1},
        {"b.jpg", "b.jpg", 0, "600", false, false, "", -1},
        {"c", "c.jpg", 1, "600", false, false, "400", -1},
        {"d.png", "d.png", 1, "400", true, true, "", -1},
    };
    for (const auto& step : steps)
    {
        SCOPED_TRACE(step.given);
        test::SeenFileDialog seenFile;
        test::SeenExportDialog seen;
        ExportAs(wxExpectModal<PictureFileDialog>(m_dir.File(step.given), wxID_OK, &seenFile),
                 wxExpectModal<ExportDialog>(step.size, step.transparent, wxID_OK, &seen));
        EXPECT_EQ(seenFile.filter, step.filterShown);
        EXPECT_EQ(seen.size, step.sizeShown);
        EXPECT_EQ(seen.transparencyOpen, step.transparencyOpen);
        EXPECT_EQ(seen.transparent, step.transparentShown);

        const wxImage picture = Decode(m_dir.File(step.written));
        ASSERT_TRUE(picture.IsOk());
        const int size = *step.size ? std::atoi(step.size) : std::atoi(step.sizeShown);
        EXPECT_EQ(picture.GetWidth(), size);
        // The corner is outside the circle.
        const bool transparent =
            step.transparencyOpen &&
            (step.transparent == 1 || (step.transparent < 0 && step.transparentShown));
        EXPECT_EQ(picture.HasAlpha() && picture.GetAlpha(0, 0) == 0, transparent);
    }
}

// A name typed without extension gets the type's: a file of that name is
// replaced only when the user says so, and otherwise the file dialog comes
// back.
TEST_F(Export, AddedExtensionAsksBeforeReplacing)
{
    ASSERT_NO_FATAL_FAILURE(Draw());
    const std::string old = "an older export, replaced only when asked";
    for (const int answer : {wxID_YES, wxID_NO})
    {
        SCOPED_TRACE(answer == wxID_YES ? "replace" : "keep");
        test::TempDir dir;
        const std::string path = dir.File("k.png");
        std::ofstream(path, std::ios::binary) << old;
        test::Asked asked;
        test::SeenFileDialog seen;
        if (answer == wxID_YES)
        {
            wxTEST_DIALOG(SendCommand(MainWindow::ID_EXPORT),
                          wxExpectModal<PictureFileDialog>(dir.File("k"), wxID_OK, &seen),
                          test::ExpectMessageBox(wxID_YES, &asked),
                          wxExpectModal<ExportDialog>("600"));
            EXPECT_EQ(Decode(path).GetWidth(), 600);
        }
        else
        {
            wxTEST_DIALOG(SendCommand(MainWindow::ID_EXPORT),
                          wxExpectModal<PictureFileDialog>(dir.File("k"), wxID_OK, &seen),
                          test::ExpectMessageBox(wxID_NO, &asked),
                          wxExpectModal<PictureFileDialog>(dir.File("k"), wxID_CANCEL, &seen));
            EXPECT_EQ(test::ReadBytes(path), old);
        }
        EXPECT_EQ(asked.count, 1);
        EXPECT_EQ(asked.message,
                  "A file named \"k.png\" already exists. Do you want to replace it?");
        EXPECT_EQ(asked.caption, "Export...");
        EXPECT_TRUE(asked.style & wxNO_DEFAULT) << "keeping the file is the default";
        EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{"k.png"});
    }
}

// A long export shows its progress; Cancel there, with a real click, or in
// either dialog leaves no file, and any old one as it was.
TEST_F(Export, CancelLeavesNoFileAndAnOldOneAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(Draw());
    const std::string old = "an older export, not to be touched";
    const struct
    {
        const char* name;
        bool oldFile;
        int fileAnswer;
        int choicesAnswer;
    } cases[] = {
        {"progress dialog, new file", false, wxID_OK, wxID_OK},
        {"progress dialog, old file", true, wxID_OK, wxID_OK},
        {"export dialog", true, wxID_OK, wxID_CANCEL},
        {"file dialog", true, wxID_CANCEL, wxID_CANCEL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("big.png");
        if (c.oldFile)
            std::ofstream(path, std::ios::binary) << old;
        SendCommand(MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());

        test::CancelClicker clicker(1);
        wxExpectModal<PictureFileDialog> file(path, c.fileAnswer);
        if (c.fileAnswer == wxID_CANCEL)
        {
            wxTEST_DIALOG(SendCommand(MainWindow::ID_EXPORT), file);
        }
        else
        {
            ExportAs(file, wxExpectModal<ExportDialog>("8192", -1, c.choicesAnswer));
        }

        EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());
        if (c.choicesAnswer == wxID_OK)
        {
            EXPECT_GE(clicker.ClickedAt(), 1) << "no progress dialog to cancel";
            EXPECT_LT(clicker.ClickedAt(), 999) << "not mid-way";
        }
        if (c.oldFile)
        {
            EXPECT_EQ(test::ReadBytes(path), old);
        }
        EXPECT_EQ(test::Listing(dir.Path()),
                  c.oldFile ? std::vector<std::string>{"big.png"} : std::vector<std::string>{});
        EXPECT_TRUE(Frame()->IsEnabled());
    }
}

// A failed write says which file and why, and leaves the old one as it was.
TEST_F(Export, FailureSaysWhatAndWhyAndKeepsTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(Draw());
    const std::string old(4096, 'o');
    const struct
    {
        const char* name;
        std::function<std::shared_ptr<void>(const std::string& dir)> refuse;
        const char* reason;
    } cases[] = {
        {"full disk", [](const std::string&) { return std::make_shared<test::FullDisk>(); },
         "there is not enough room on the disk"},
        {"read-only folder",
         [](const std::string& dir) {
             chmod(dir.c_str(), 0555);
             // Root ignores permission bits: the write goes as an ordinary
             // user's for the while.
             const bool root = geteuid() == 0;
             if (root)
                 setfsuid(NobodyId);
             return std::shared_ptr<void>(nullptr, [dir, root](void*) {
                 if (root)
                     setfsuid(0);
                 chmod(dir.c_str(), 0755);
             });
         },
         "you do not have permission to write in that folder"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("k.webp");
        std::ofstream(path, std::ios::binary) << old;
        std::shared_ptr<void> refusal;
        test::LogCapture log;
        ExportAs(wxExpectModal<PictureFileDialog>(path, wxID_OK, nullptr,
                                                  [&] { refusal = c.refuse(dir.Path()); }),
                 wxExpectModal<ExportDialog>("1200"));
        refusal.reset();
        ASSERT_EQ(log.Errors().size(), 1u) << log.AllErrors();
        EXPECT_EQ(log.Errors()[0], "Could not save \"" + path + "\": " + c.reason + ".");
        EXPECT_EQ(test::ReadBytes(path), old);
        EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{"k.webp"});
    }
}

} // namespace
