// SPDX-License-Identifier: GPL-3.0-or-later

#include "kaleidoscope/ScopeSettings.h"

#include "drawing/Document.h"

// The result is a snapshot: later changes to the document don't reach it, so each render takes
// another.
ScopeSettings ScopeSettings::Of(const Document& document)
{
    ScopeSettings settings(document.GetSliceCount(), document.GetStartAngle());
    settings.borderColor = document.GetBorderColor();
    return settings;
}
