// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/Document.h"
#include "drawing/Drawing.h"

#include <wx/event.h>
#include <wx/timer.h>

#include <memory>
#include <string>

class RecoveryStore;
struct FrameParts;

// Keeps a recovery copy of the window's drawing while it has unsaved
// changes, so that work survives a program that did not end cleanly, and
// offers at start the copies such programs left behind.
//
// The copy is written once the drawing has been left alone for a moment:
// the window's thread only takes the document's values, the store encodes
// and writes them on a thread of its own. A drawing saved, replaced or
// discarded (the document unmodified again) loses its copy at once.
class RecoveryKeeper : public wxEvtHandler
{
public:
    // How long the drawing stays unchanged before its copy is written.
    static constexpr int QuietMilliseconds = 2000;

    // Copies go into the folder; an empty folder, or one that cannot be
    // made, keeps none (the program runs on without).
    RecoveryKeeper(FrameParts& parts, const std::string& folder);
    ~RecoveryKeeper() override;

    // The drawing was saved or discarded: the copy goes now.
    void Settled();
    // Asks about each copy left by a program that is gone, newest first,
    // until the user takes one back: Yes restores that drawing as unsaved
    // work, No removes the copy, a box closed without either asks no more.
    // True when a drawing was restored.
    bool OfferLeftBehind();

    // Hands the drawing over to be written now: all the window's thread does
    // for a copy.
    void KeepNow();

    // Whether a copy waits for the drawing to be left alone.
    bool IsPending() const { return m_timer.IsRunning(); }
    // The store of this window's copy, for the tests; null when there is none.
    RecoveryStore* GetStore() const { return m_store.get(); }

private:
    void OnTimer(wxTimerEvent& event);
    void OnDrawingChanged(Drawing::Change change);
    void OnDocumentChanged(Document::Change change);
    // Something the copy holds has changed: a copy is written after a quiet
    // moment, put off again by each change when putOff.
    void Touch(bool putOff);
    bool Restore(const std::string& copy);

    FrameParts& m_parts;
    std::unique_ptr<RecoveryStore> m_store;
    wxTimer m_timer;
    Drawing::Connection m_connection;
    Document::Connection m_documentConnection;
    // Whether a copy was handed over since the drawing was last settled.
    bool m_hasCopy = false;
    // What the store has of the drawing already: the strokes before this
    // one (the last is handed over again each time, as an Undo and the
    // stroke after it may replace it), and the pictures.
    size_t m_strokesKept = 0;
    bool m_picturesKept = false;
    // The drawing as the last change left it, to tell an Undo, which
    // changes no stroke, from a clear.
    size_t m_strokeCount = 0;
    bool m_undone = false;
};
