// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"
#include "graphics/Image.h"
#include "graphics/Pen.h"

#include <wx/bitmap.h>
#include <wx/control.h>

class Scope;
class wxDC;
class wxEraseEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxRect;

// The round picture the user draws on. A pie-shaped wedge of it shows
// plainly; the rest of the circle lies under a light veil and the outside is
// dark grey. The picture is kept in two layers, the background and the most
// recent stroke, so that the last stroke can be hidden and shown again.
class Canvas : public wxControl
{
public:
    // image: the starting background layer, W x H (square); its size is the
    // size of every layer.
    Canvas(wxWindow* parent, wxWindowID id, const wxBitmap& image, const wxPoint& pos,
           const wxSize& size, long style);
    ~Canvas() override;

    // Nothing here answers the keyboard, so the focus never rests here: a
    // click leaves it where it was, and Tab passes by.
    bool AcceptsFocus() const override { return false; }

    // The kaleidoscope view to feed; set before the first stroke or rotation.
    void SetScope(Scope* scope);

    // Records the slice count and repaints; the kaleidoscope follows at the
    // next SetRotation.
    void SetSlices(int count);
    // Turns the wedge to a Rotation slider value (0 to 360), repaints and has
    // the Scope rebuild and repaint at once, with every segment drawn so far.
    void SetRotation(int degrees);

    void SetPenWidth(float width);
    void SetPenColor(graphics::Argb argb);
    graphics::Argb GetPenColor() const { return m_pen.color; }
    void SetImageBackground(graphics::Argb argb) { m_imageBackground = argb; }
    graphics::Argb GetImageBackground() const { return m_imageBackground; }

    // Set by every stroke segment; only the main window clears it.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }

    // Empties the drawing: no stroke, the background layer in the background
    // colour. Repaints; the kaleidoscope follows at the next SetRotation.
    void ClearImage();
    // Replaces the drawing by the picture stretched to the canvas size. A
    // picture that is not valid leaves the cleared canvas. Repaints; the
    // kaleidoscope follows at the next SetRotation.
    void SetImage(const wxBitmap& picture);
    // Hides the last stroke, or brings it back if hidden.
    void Undo();
    // The canvas image: background with the last stroke over it, without the
    // veil and the border.
    const wxBitmap& GetImage();

    float GetStartAngle() const { return m_startAngle; }
    float GetSweepAngle() const { return m_sweepAngle; }
    int GetSlices() const { return m_sliceCount; }
    float GetPenWidth() const { return m_pen.width; }
    bool IsUndone() const { return m_undone; }
    bool IsDrawing() const { return m_drawing; }
    // Whether the canvas waits for the screen's next frame: while a stroke's
    // segments come, and for one frame after the last. Idle, it never does.
    bool IsUpdatePending() const { return m_frameCallback != 0; }

protected:
    wxSize DoGetBestSize() const override;

private:
    void DrawTo(int x, int y);
    // Every change of the layers goes through here: it counts up m_generation
    // and has the whole canvas repainted.
    void LayersChanged();
    // Rebuilds and repaints the kaleidoscope for the segments drawn since it
    // last did, if any.
    void ShowPendingSegments();
    // Has OnFrame run at the screen's next frame, unless it is due already.
    void RequestFrame();
    // Run by the toolkit's frame clock before it paints a frame: shows the
    // segments drawn since the last frame; returns whether to run again at
    // the next one.
    bool OnFrame();
    static int FrameTick(GtkWidget* widget, struct _GdkFrameClock* clock, void* canvas);
    void CommitStroke();
    void ResetStrokeLayer();
    void ComposeImage();
    // Rebuilds the kaleidoscope for the layers and the wedge as they are.
    void RebuildScope();
    // The pictures the view is cut from, for the layers as they are: both
    // with the border over everything outside the circle, one with the whole
    // circle veiled.
    void BuildViewPictures();
    // The area of the view from the veiled picture, with the wedge from the
    // clear one.
    void DrawView(const wxRect& area);
    // The part of the view a wedge from start through sweep degrees can
    // change: the box round it, with a margin for the smoothed edges.
    wxRect WedgeBox(float start, float sweep) const;
    void EndStroke();
    // Brings m_view up to date with the layers and the wedge.
    void UpdateView();

    void OnPaint(wxPaintEvent& event);
    void OnEraseBackground(wxEraseEvent& event);
    void OnMotion(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event);
    void OnLeftUp(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    bool m_needsScopeUpdate = false;
    bool m_captured = false;
    bool m_drawing = false;
    bool m_undone = false;
    bool m_modified = false;
    int m_sliceCount = 4;
    float m_startAngle = 270.0f;
    float m_sweepAngle = 30.0f;
    int m_lastX = 0, m_lastY = 0;
    graphics::Argb m_imageBackground = 0xFFFFFFFF;
    graphics::Pen m_pen;
    wxBitmap m_backgroundLayer;
    wxBitmap m_strokeLayer;
    wxBitmap m_undoStore;
    wxBitmap m_image;
    // The picture as painted (layers, veil and border), kept between paints
    // and redrawn only after the layers or the wedge changed: every change of
    // the layers counts up m_generation.
    wxBitmap m_view;
    graphics::Image m_clearView{0, 0};
    graphics::Image m_veiledView{0, 0};
    unsigned m_generation = 0;
    unsigned m_viewGeneration = ~0u;
    // The generation m_image was composed from.
    unsigned m_imageGeneration = ~0u;
    // The generation of the picture the scope was given last.
    unsigned m_scopeGeneration = ~0u;
    float m_viewStartAngle = 0.0f;
    float m_viewSweepAngle = 0.0f;
    // The frame clock's callback while one is registered, else 0.
    unsigned m_frameCallback = 0;
    Scope* m_scope = nullptr;
};
