// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DocumentState.h"
#include "drawing/Drawing.h"
#include "graphics/Argb.h"

#include <functional>
#include <memory>
#include <string>

// All a drawing is, in one place: the strokes with their undo, the
// background (in the Drawing it owns), the wedge the kaleidoscope is cut
// with, the pen of the strokes to come, the border colour, the file it was
// last saved to and whether it changed since. Every view and panel reads it
// and changes it through it, and hears of every change from it.
class Document
{
public:
    // The canvas's side in pixels, the size every picture comes in at.
    static constexpr int CanvasSize = 300;

    enum class Change
    {
        Strokes,   // ink, a stroke's end, undo, the background or a picture
        Wedge,     // the slice count or the rotation
        Pen,       // the pen's colour or width
        Border,    // the border colour
        Name,      // the file name or the modified flag
        Everything // the whole document was replaced
    };
    using Listener = std::function<void(Change)>;

    // Keeps a listener for as long as it lives.
    class Connection
    {
    public:
        Connection() = default;
        ~Connection();
        Connection(Connection&& other) noexcept;
        Connection& operator=(Connection&& other) noexcept;
        Connection(const Connection&) = delete;
        Connection& operator=(const Connection&) = delete;

    private:
        friend class Document;
        struct Listeners;
        Connection(std::weak_ptr<Listeners> listeners, int id);

        std::weak_ptr<Listeners> m_listeners;
        int m_id = 0;
    };

    // A new drawing on white with the start values of the window: 16
    // slices, rotation 0, a red pen 4 pixels wide, the grey border.
    explicit Document(int canvasSize = CanvasSize);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // The listener hears of every change after it has been made. A change
    // of the strokes is heard twice over: as Drawing::Change by whoever
    // listens to the drawing, and here as Change::Strokes.
    [[nodiscard]] Connection Listen(Listener listener);

    Drawing& GetDrawing() { return m_drawing; }
    const Drawing& GetDrawing() const { return m_drawing; }

    // The wedge. The slice count is one of SliceRenderer::SliceCounts; the
    // rotation is the Rotation slider's value, 0 to 360, 0 putting the
    // wedge's first edge straight up.
    int GetSliceCount() const { return m_sliceCount; }
    int GetRotation() const { return m_rotation; }
    // The wedge's first edge in whole degrees clockwise from +x (270 is
    // straight up), as the kaleidoscope is cut.
    int GetStartAngle() const;
    // The wedge's width in degrees.
    float GetSweepAngle() const { return static_cast<float>(360.0 / m_sliceCount); }
    // How the drawing is looked at, not what was drawn: neither marks the
    // drawing modified, so auto-rotation and a slider never bring up the
    // question before a drawing is replaced.
    void SetSliceCount(int count);
    void SetRotation(int degrees);

    // The pen of the strokes to come, in canvas pixels. Choosing a pen
    // changes nothing drawn, so it does not mark the drawing modified.
    graphics::Argb GetPenColor() const { return m_penColor; }
    float GetPenWidth() const { return m_penWidth; }
    void SetPenColor(graphics::Argb color);
    void SetPenWidth(float width);

    // Painted over everything outside the kaleidoscope's circle; like the
    // wedge, not a change of the drawing.
    graphics::Argb GetBorderColor() const { return m_borderColor; }
    void SetBorderColor(graphics::Argb color);

    // Clears the drawing onto the colour. The flag stays as it was: what was
    // drawn is gone (the user agreed to that), and nothing new is drawn yet.
    void SetBackgroundColor(graphics::Argb color);
    // Hides the last stroke, or brings it back; a change of the drawing.
    void Undo();

    // The file the drawing was last saved to or opened from; empty for one
    // never saved.
    const std::string& GetFileName() const { return m_fileName; }
    void SetFileName(const std::string& path);

    // Whether the drawing changed since it was last saved or opened. Set by
    // every stroke and undo; only whoever saves or replaces the drawing
    // clears it.
    bool IsModified() const { return m_modified; }
    void SetModified(bool modified);

    // Everything the drawing file keeps, as plain values.
    DocumentState State() const;
    // Replaces everything State gives with the state's values, as opening a
    // file does: the undo of the last stroke is the state's, nothing before
    // it can be undone, and the drawing counts as unmodified. File name
    // stays: whoever restores knows where the state came from.
    void Restore(const DocumentState& state);

private:
    void Notify(Change change);
    void OnDrawingChanged(Drawing::Change change);
    void SetWedge(int count, int degrees);

    Drawing m_drawing;
    Drawing::Connection m_drawingConnection;
    int m_sliceCount = 16;
    int m_rotation = 0;
    graphics::Argb m_penColor = 0xFFFF0000;
    float m_penWidth = 4.0f;
    graphics::Argb m_borderColor = graphics::BorderGrey;
    std::string m_fileName;
    bool m_modified = false;
    std::shared_ptr<Connection::Listeners> m_listeners;
};
