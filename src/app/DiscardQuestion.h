// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

class Document;
class wxString;
class wxWindow;

// The one question that puts the drawing at stake, whichever command asks.
namespace DiscardQuestion
{
// True when the drawing holds no unsaved work, or when the user agrees to
// lose it.
bool MayDiscard(wxWindow* parent, const Document& document);
// For a change that clears even a saved drawing: asked always, under the
// caption; true when the user answered Yes.
bool Ask(wxWindow* parent, const wxString& caption);
} // namespace DiscardQuestion
