// SPDX-License-Identifier: GPL-3.0-or-later

#include "MainWindowTest.h"

#include "graphics/Context.h"
#include "graphics/Path.h"
#include "kaleidoscope/Scope.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include <cstdint>

namespace
{

constexpr int Size = 300;

// Every pixel different from its neighbours, so that the smoothed rim of the
// circle blends the border with a different colour all the way round.
wxBitmap Noise()
{
    wxImage image(Size, Size);
    std::uint32_t state = 12345;
    unsigned char* data = image.GetData();
    for (int i = 0; i < Size * Size * 3; ++i)
    {
        state = state * 1664525u + 1013904223u;
        data[i] = static_cast<unsigned char>(state >> 24);
    }
    return wxBitmap(image, -1);
}

// The view as a direct fill of the border over the kaleidoscope makes it.
wxBitmap FilledView(const wxBitmap& kaleidoscope, graphics::Argb border)
{
    wxBitmap view(Size, Size, -1);
    wxMemoryDC dc(view);
    dc.DrawBitmap(kaleidoscope, 0, 0);
    graphics::Path path;
    path.AddRectangle(-1, -1, Size + 2, Size + 2);
    path.AddEllipse(1, 1, Size - 3, Size - 3);
    graphics::Context g(dc);
    g.SetSmoothing(graphics::Smoothing::HighQuality);
    g.FillPath(path, border);
    return view;
}

using ScopeViewTest = test::MainWindowTest;

} // namespace

// The border laid over the kaleidoscope gives what filling it there gives, in
// every border colour and after the colour changes back: to within one level
// on the smoothed rim, where laying a picture over rounds once more than the
// fill does.
TEST_F(ScopeViewTest, BorderIsWhatAFillOverTheKaleidoscopeGives)
{
    Scope* scope = Frame()->GetScope();
    Frame()->GetDocument().SetRotation(1);
    scope->Rebuild(graphics::Image::FromBitmap(Noise()));
    const wxImage kaleidoscope = test::ScopeImageOf(Frame());
    for (const graphics::Argb border :
         {graphics::BorderGrey, graphics::Argb(0xFF008080), graphics::Argb(0xFFFFFFFF),
          graphics::Argb(0xFF000000), graphics::BorderGrey})
    {
        SCOPED_TRACE(::testing::Message() << std::hex << border);
        Frame()->GetDocument().SetBorderColor(border);
        wxBitmap view(Size, Size, -1);
        scope->RenderTo(view);
        EXPECT_TRUE(test::ImagesMatch(FilledView(wxBitmap(kaleidoscope), border), view, 1));
    }
}
