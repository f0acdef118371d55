// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

class Document;
class wxString;
class wxWindow;

// The one question that puts the drawing at stake, whichever command asks.
namespace DiscardQuestion
{
// True when the drawing holds no unsaved work, when the user agrees to lose
// it, or when the user chose to save it first and save (given, it returns
// true once the drawing is in its file) saved it. Without save, only the
// choice to lose the work or keep it is offered.
bool MayDiscard(wxWindow* parent, const Document& document, const std::function<bool()>& save = {});
// For a change that clears even a saved drawing: asked always, under the
// caption; true when the user answered Yes.
bool Ask(wxWindow* parent, const wxString& caption);
} // namespace DiscardQuestion
