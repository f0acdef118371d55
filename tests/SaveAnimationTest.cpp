// SPDX-License-Identifier: GPL-3.0-or-later
// Save Animation: the written files decoded frame by frame (GIF through
// giflib and the toolkit, WebP through libwebp's demuxer), compared with what
// the view shows at each rotation; a real click on the progress dialog's
// Cancel; a disk that fills up.

#include "CancelClicker.h"
#include "MainWindowTest.h"
#include "MessageBoxExpectation.h"
#include "PictureFileDialogExpectation.h"
#include "animation/AnimationFile.h"
#include "export/KaleidoscopeExport.h"
#include "kaleidoscope/Scope.h"
#include "support/AnimationReader.h"
#include "support/FullDisk.h"
#include "widgets/ValueLabel.h"

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/log.h>
#include <wx/progdlg.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/thread.h>
#include <wx/uiaction.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace
{

constexpr int StartRotation = 300;
const wxColour Border(0x30, 0x60, 0xC0);

using Animation = test::DecodedAnimation;

Animation DecodeGif(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    return test::DecodeGif(bytes.data(), bytes.size());
}

Animation DecodeWebp(const std::string& path)
{
    const std::string bytes = test::ReadBytes(path);
    return test::DecodeWebp(bytes.data(), bytes.size());
}

using test::Closeness;
using test::Compare;

// Banding shows in the average colour of small areas, which dithering keeps
// and a coarse palette alone shifts: the mean error of 4 x 4 block averages.
double BlockAverageError(const wxImage& a, const wxImage& b)
{
    constexpr int Block = 4;
    double total = 0;
    int blocks = 0;
    for (int by = 0; by + Block <= a.GetHeight(); by += Block)
        for (int bx = 0; bx + Block <= a.GetWidth(); bx += Block)
        {
            for (int c = 0; c < 3; ++c)
            {
                int sa = 0, sb = 0;
                for (int y = by; y < by + Block; ++y)
                    for (int x = bx; x < bx + Block; ++x)
                    {
                        sa += a.GetData()[3 * (y * a.GetWidth() + x) + c];
                        sb += b.GetData()[3 * (y * b.GetWidth() + x) + c];
                    }
                total += std::abs(sa - sb) / double(Block * Block);
            }
            ++blocks;
        }
    return total / (blocks * 3);
}

// Measured: the GIF's frames are within 0.25 on average, the lossy WebP's
// within 2 with under 1% of pixels far off; the view one degree on is 3 on
// average and nearly 3% far off, and must not pass.
bool Matches(const Closeness& c)
{
    return test::CloseEnough(c);
}

// Records what the program logs while it lives.
class RecordingLog : public wxLog
{
public:
    RecordingLog() : m_previous(wxLog::SetActiveTarget(this)) {}
    ~RecordingLog() override { wxLog::SetActiveTarget(m_previous); }
    std::vector<wxString> messages;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { messages.push_back(text); }

private:
    wxLog* m_previous;
};

class SaveAnimation : public test::MainWindowTest
{
protected:
    // Two strokes, so that the wedge shows something at every rotation, and
    // the Rotation slider at the turn's start.
    void DrawAndTurn()
    {
        ASSERT_NO_FATAL_FAILURE(test::DrawStrokeAndWaitForScope(Frame()));
        ASSERT_NO_FATAL_FAILURE(test::DrawStroke(Frame(), wxPoint(150, 40), wxPoint(190, 140)));
        test::Scroll(Frame()->GetSliders()->GetRotationSlider(), StartRotation);
        ASSERT_TRUE(test::WaitFor([&] {
            return Frame()->GetDocument().GetStartAngle() == test::StartAngleFor(StartRotation);
        }));
        // Let the last stroke reach the kaleidoscope image too.
        test::Pump(150);
    }

    void Save(const std::string& path, int answer = wxID_OK, test::SeenFileDialog* seen = nullptr,
              std::function<void()> chosen = {})
    {
        wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_ANIMATION),
                      wxExpectModal<PictureFileDialog>(path, answer, seen, std::move(chosen)));
    }

    // The view as the screen shows it with the Rotation slider at rotation.
    wxImage ViewAt(int rotation)
    {
        Frame()->GetDocument().SetRotation(rotation);
        wxBitmap view(300, 300, -1);
        Frame()->GetScope()->RenderTo(view);
        return view.ConvertToImage();
    }

    test::TempDir m_dir;
};

TEST_F(SaveAnimation, WritesOneWholeTurnFromTheCurrentRotation)
{
    ASSERT_NO_FATAL_FAILURE(DrawAndTurn());
    Frame()->GetDocument().SetBorderColor(0xFF3060C0);
    Frame()->GetScope()->Refresh();
    ASSERT_TRUE(test::WaitFor(
        [&] { return test::PixelAt(test::Screenshot(Frame()->GetScope()), 0, 0) == Border; }));

    const struct
    {
        const char* given;
        const char* written;
        Animation (*decode)(const std::string&);
    } cases[] = {
        {"turn.gif", "turn.gif", DecodeGif},
        {"turn.WebP", "turn.WebP", DecodeWebp},
        // No extension: the first file type of the dialog, GIF; no file of
        // that name yet, so nothing is asked.
        {"plain", "plain.gif", DecodeGif},
    };

    std::vector<Animation> animations;
    test::SeenFileDialog seen;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.given);
        const wxBitmap drawing = test::Snapshot(test::CanvasBitmapOf(Frame()));
        const wxImage kaleidoscope = test::ScopeImageOf(Frame());
        const wxImage shown = test::Screenshot(Frame()->GetScope());

        Save(m_dir.File(c.given), wxID_OK, &seen);

        // Everything as it was: the drawing, the kaleidoscope image, the
        // view on screen, the slider and the wedge.
        EXPECT_TRUE(test::ImagesMatch(drawing, test::CanvasBitmapOf(Frame())));
        EXPECT_TRUE(test::ImagesMatch(kaleidoscope, test::ScopeImageOf(Frame())));
        // The progress dialog may have covered the view: once it is gone, the
        // view shows what it showed before.
        test::WaitFor(
            [&] { return bool(test::ImagesMatch(shown, test::Screenshot(Frame()->GetScope()))); });
        EXPECT_TRUE(test::ImagesMatch(shown, test::Screenshot(Frame()->GetScope())));
        EXPECT_EQ(Frame()->GetSliders()->GetRotationSlider()->GetValue(), StartRotation);
        EXPECT_EQ(Frame()->GetSliders()->GetRotationLabel()->GetLabel(), "300");
        EXPECT_EQ(Frame()->GetDocument().GetStartAngle(), test::StartAngleFor(StartRotation));
        EXPECT_TRUE(Frame()->IsEnabled());

        const Animation animation = c.decode(m_dir.File(c.written));
        ASSERT_EQ(animation.frames.size(), 360u);
        EXPECT_EQ(animation.loopCount, 0) << "loops for ever";
        EXPECT_EQ(std::count(animation.delaysMs.begin(), animation.delaysMs.end(), 60), 360);
        animations.push_back(animation);
    }
    EXPECT_EQ(seen.title, "Save Animation...");
    EXPECT_EQ(seen.wildcard, "GIF files (*.gif)|*.gif;*.GIF|WebP files (*.webp)|*.webp;*.WEBP");
    EXPECT_EQ(seen.shown, 3);
    EXPECT_EQ(wxImage::GetImageCount(m_dir.File("turn.gif"), wxBITMAP_TYPE_GIF), 360)
        << "the toolkit's own reader sees every frame";

    // Frame k is the view at rotation 300 + k, past 359 round to 0.
    for (int k : {0, 90, 359})
    {
        SCOPED_TRACE("frame " + std::to_string(k));
        const wxImage expected = ViewAt((StartRotation + k) % 360);
        for (size_t a = 0; a < animations.size(); ++a)
        {
            SCOPED_TRACE(cases[a].given);
            const Closeness closeness = Compare(animations[a].frames[k], expected);
            EXPECT_TRUE(Matches(closeness)) << closeness;
        }
    }
    // The comparison tells rotations apart, down to one degree.
    for (int k : {1, 90})
    {
        const Closeness turned = Compare(ViewAt(StartRotation), ViewAt((StartRotation + k) % 360));
        EXPECT_FALSE(Matches(turned)) << k << " degrees on: " << turned;
    }
}

// A photo-like picture of smooth gradients, opened into the canvas: tens of
// thousands of colours for a GIF's 255.
TEST_F(SaveAnimation, GifOfAPhotoNeitherBandsNorFlickers)
{
    wxImage photo(300, 300);
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            photo.SetRGB(x, y, x * 255 / 299, y * 255 / 299,
                         static_cast<unsigned char>(128 + 100 * std::sin((x + y) / 60.0)));
    const std::string picture = m_dir.File("photo.png");
    ASSERT_TRUE(photo.SaveFile(picture, wxBITMAP_TYPE_PNG));
    wxTEST_DIALOG(SendCommand(wxID_OPEN), wxExpectModal<PictureFileDialog>(picture));

    Save(m_dir.File("photo.gif"));
    const Animation animation = DecodeGif(m_dir.File("photo.gif"));
    ASSERT_EQ(animation.frames.size(), 360u);
    // One palette for the whole animation: a colour cannot change from frame
    // to frame because the palette did.
    EXPECT_EQ(animation.localPalettes, 0);
    for (int k : {0, 90, 359})
    {
        SCOPED_TRACE("frame " + std::to_string(k));
        const wxImage expected = ViewAt(k);
        // Measured: under 2.2 levels; the nearest palette entries alone,
        // without dithering, are 4.3 to 4.8 off.
        EXPECT_LE(BlockAverageError(animation.frames[k], expected), 2.5);
        const Closeness closeness = Compare(animation.frames[k], expected);
        EXPECT_LE(closeness.farShare, 0.015) << closeness;
    }
}

TEST_F(SaveAnimation, CancelLeavesNoFileAndAnOldOneAsItWas)
{
    ASSERT_NO_FATAL_FAILURE(DrawAndTurn());
    const std::string old = "an older animation, not to be touched";

    const struct
    {
        const char* name;
        bool oldFile;
        int dialogAnswer;
    } cases[] = {
        {"cancelled in the progress dialog, new file", false, wxID_OK},
        {"cancelled in the progress dialog, old file", true, wxID_OK},
        {"cancelled in the file dialog", true, wxID_CANCEL},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string path = dir.File("turn.gif");
        if (c.oldFile)
            std::ofstream(path, std::ios::binary) << old;
        SendCommand(MainWindow::ID_AUTO_ROTATE);
        ASSERT_TRUE(Frame()->GetAutoRotation().IsRunning());

        test::CancelClicker clicker(60);
        Save(path, c.dialogAnswer);

        EXPECT_FALSE(Frame()->GetAutoRotation().IsRunning());
        if (c.dialogAnswer == wxID_OK)
        {
            EXPECT_GE(clicker.ClickedAt(), 60);
            EXPECT_LT(clicker.ClickedAt(), AnimationFile::FrameCount - 1) << "not mid-way";
        }
        if (c.oldFile)
        {
            EXPECT_EQ(test::ReadBytes(path), old);
        }
        EXPECT_EQ(test::Listing(dir.Path()),
                  c.oldFile ? std::vector<std::string>{"turn.gif"} : std::vector<std::string>{});
        // The window takes input again.
        EXPECT_TRUE(Frame()->IsEnabled());
    }
}

TEST_F(SaveAnimation, FullDiskReportsAndKeepsTheOldFile)
{
    ASSERT_NO_FATAL_FAILURE(DrawAndTurn());
    for (const char* name : {"turn.gif", "turn.webp"})
    {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const std::string path = dir.File(name);
        const std::string old(4096, 'o');
        std::ofstream(path, std::ios::binary) << old;

        RecordingLog log;
        std::unique_ptr<test::FullDisk> full;
        Save(path, wxID_OK, nullptr, [&] { full = std::make_unique<test::FullDisk>(); });
        full.reset();

        EXPECT_EQ(test::ReadBytes(path), old);
        EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{name});
        ASSERT_FALSE(log.messages.empty()) << "the failure was not reported";
        EXPECT_NE(log.messages.back().find(name), wxString::npos) << log.messages.back();
    }
}

// The encoding runs on worker threads while the frames are made on this one:
// a frame that cannot be made, a frame that cannot be encoded and a cancel
// at any point each end the whole save at once, with no file bytes and no
// thread left behind, and every frame is asked for on this thread, which
// owns the toolkit's drawing.
TEST(AnimationEncoding, StopsOnFailureOrCancelFromTheCallersThread)
{
    constexpr int Size = 24;
    using Format = AnimationFile::Format;
    using Result = AnimationFile::Result;
    const struct
    {
        const char* name;
        Format format;
        // The frame that comes out unusable, and the frames done at which
        // progress cancels; -1 for never.
        int brokenFrame;
        int cancelAt;
        Result expected;
    } cases[] = {
        {"GIF, all well", Format::Gif, -1, -1, Result::Saved},
        {"WebP, all well", Format::Webp, -1, -1, Result::Saved},
        {"GIF, a frame of the wrong size", Format::Gif, 210, -1, Result::Failed},
        {"WebP, a frame that cannot be made", Format::Webp, 300, -1, Result::Failed},
        {"GIF, cancelled while choosing the palette", Format::Gif, -1, 0, Result::Cancelled},
        {"GIF, cancelled mid-way", Format::Gif, -1, 120, Result::Cancelled},
        {"WebP, cancelled mid-way", Format::Webp, -1, 120, Result::Cancelled},
        {"WebP, cancelled when all is done", Format::Webp, -1, 360, Result::Cancelled},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool offMainThread = false;
        bool brokenMade = false, madeAfterBroken = false;
        const auto makeFrame = [&](int frame) {
            offMainThread = offMainThread || !wxIsMainThread();
            madeAfterBroken = madeAfterBroken || brokenMade;
            brokenMade = brokenMade || frame == c.brokenFrame;
            if (frame == c.brokenFrame)
                return c.format == Format::Gif ? wxImage(Size, Size + 1) : wxImage();
            // A square that moves with the frame, over a gradient.
            wxImage image(Size, Size);
            for (int y = 0; y < Size; ++y)
                for (int x = 0; x < Size; ++x)
                {
                    const bool square = (x - frame % Size + Size) % Size < 6 && y < 6;
                    image.SetRGB(x, y, square ? 255 : x * 10, square ? 0 : y * 10, frame % 256);
                }
            return image;
        };
        const auto progress = [&](int done) {
            offMainThread = offMainThread || !wxIsMainThread();
            return c.cancelAt < 0 || done < c.cancelAt;
        };
        std::vector<unsigned char> bytes;
        EXPECT_EQ(AnimationFile::Encode(c.format, makeFrame, progress, bytes), c.expected);
        EXPECT_EQ(bytes.empty(), c.expected != Result::Saved);
        EXPECT_FALSE(offMainThread);
        EXPECT_FALSE(madeAfterBroken);
    }
}

// A name typed without extension is saved with one. The file dialog asked
// about the name as typed only: a file that the added extension names is
// replaced only when the user says so, and otherwise the dialog comes back.
TEST_F(SaveAnimation, AddedExtensionAsksBeforeReplacing)
{
    const std::string old = "an older animation, replaced only when asked";
    const struct
    {
        const char* name;
        int answer;
        bool replaced;
    } cases[] = {
        {"replace", wxID_YES, true},
        {"keep, then cancel the dialog", wxID_NO, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string typed = dir.File("turn");
        const std::string path = dir.File("turn.gif");
        std::ofstream(path, std::ios::binary) << old;

        test::Asked asked;
        test::SeenFileDialog seen;
        if (c.answer == wxID_YES)
        {
            wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_ANIMATION),
                          wxExpectModal<PictureFileDialog>(typed, wxID_OK, &seen),
                          test::ExpectMessageBox(wxID_YES, &asked));
        }
        else
        {
            wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_ANIMATION),
                          wxExpectModal<PictureFileDialog>(typed, wxID_OK, &seen),
                          test::ExpectMessageBox(wxID_NO, &asked),
                          wxExpectModal<PictureFileDialog>(typed, wxID_CANCEL, &seen));
        }

        EXPECT_EQ(asked.count, 1);
        EXPECT_EQ(asked.message,
                  "A file named \"turn.gif\" already exists. Do you want to replace it?");
        EXPECT_EQ(asked.caption, "Save Animation...");
        EXPECT_TRUE(asked.style & wxYES_NO);
        EXPECT_TRUE(asked.style & wxNO_DEFAULT) << "keeping the file is the default";
        EXPECT_EQ(seen.shown, c.replaced ? 1 : 2);
        EXPECT_EQ(test::Listing(dir.Path()), std::vector<std::string>{"turn.gif"});
        if (c.replaced)
            EXPECT_EQ(DecodeGif(path).frames.size(), 360u);
        else
            EXPECT_EQ(test::ReadBytes(path), old);
    }
}

// Ctrl+M on the real keyboard opens the save dialog of the animation.
TEST_F(SaveAnimation, ControlMSavesTheAnimation)
{
    const std::string path = m_dir.File("keys.gif");
    test::MouseMove(Frame()->GetCanvas(), wxPoint(150, 150));
    Frame()->GetCanvas()->SetFocus();
    test::SeenFileDialog seen;
    wxTEST_DIALOG(
        {
            wxUIActionSimulator keys;
            keys.Char('m', wxMOD_CONTROL);
            test::WaitFor([&] { return std::filesystem::exists(path); });
        },
        wxExpectModal<PictureFileDialog>(path, wxID_OK, &seen));
    EXPECT_EQ(seen.wildcard, "GIF files (*.gif)|*.gif;*.GIF|WebP files (*.webp)|*.webp;*.WEBP");
    EXPECT_EQ(DecodeGif(path).frames.size(), 360u);
}

// A larger size chosen in the dialog: every frame drawn again from the
// strokes at that size, as the export draws the kaleidoscope, not the view's
// 300-pixel picture blown up.
TEST_F(SaveAnimation, LargerFramesAreDrawnFromTheStrokes)
{
    ASSERT_NO_FATAL_FAILURE(DrawAndTurn());
    Frame()->GetDocument().SetBorderColor(0xFF3060C0);
    // One case: 360 large frames take a while to encode (the end-to-end
    // scenario saves the largest size, as WebP).
    const struct
    {
        const char* name;
        int size;
        Animation (*decode)(const std::string&);
    } cases[] = {
        {"large.gif", 600, DecodeGif},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string path = m_dir.File(c.name);
        wxTEST_DIALOG(SendCommand(MainWindow::ID_SAVE_ANIMATION),
                      wxExpectModal<PictureFileDialog>(path).ChoosingSize(c.size));
        const Animation animation = c.decode(path);
        ASSERT_EQ(animation.frames.size(), 360u);
        EXPECT_EQ(std::count(animation.delaysMs.begin(), animation.delaysMs.end(), 60), 360);
        ASSERT_EQ(animation.frames[0].GetSize(), wxSize(c.size, c.size));

        ScopeSettings settings = ScopeSettings::Of(Frame()->GetDocument());
        settings.sliceCount = Frame()->GetDocument().GetSliceCount();
        const int start = int(test::StartAngleFor(StartRotation));
        for (int k : {0, 90})
        {
            SCOPED_TRACE("frame " + std::to_string(k));
            settings.startAngle = (start + k) % 360;
            const wxImage expected = graphics::ToWxImage(
                KaleidoscopeExport::Render(Frame()->GetDrawing(), settings, c.size, false));
            const Closeness closeness = Compare(animation.frames[k], expected);
            EXPECT_TRUE(Matches(closeness)) << closeness;
            // The view's own picture at that rotation, blown up, is not it.
            const wxImage blownUp = ViewAt((StartRotation + k) % 360).Scale(c.size, c.size);
            EXPECT_GT(Compare(animation.frames[k], blownUp).meanError, closeness.meanError);
        }
        Frame()->GetDocument().SetRotation(StartRotation);
    }
}

} // namespace
