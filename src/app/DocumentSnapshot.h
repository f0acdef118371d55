// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DocumentState.h"

struct FrameParts;

// The drawing the window shows, as plain values, and back.
DocumentState CaptureDocument(const FrameParts& parts);
// Shows the state in every part of the window. The drawing's modified flag
// is left to the caller.
void RestoreDocument(FrameParts& parts, const DocumentState& state);
