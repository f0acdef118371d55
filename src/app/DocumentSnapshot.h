// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DocumentState.h"

struct FrameParts;

// The drawing as the window's parts hold it now, as plain values: the
// strokes and their undo from the drawing, the wedge from the Rotation and
// Slices sliders, the pen from the canvas, the border from the kaleidoscope.
DocumentState CaptureDocument(const FrameParts& parts);

// Makes the parts hold the state: the drawing, every view, slider and the
// colour indicator show it afterwards, and Undo acts on its last stroke. The
// modified flag is left to the caller, who knows where the state came from.
// The picture, if any, must be of the drawing's size (a reader checks).
void RestoreDocument(FrameParts& parts, const DocumentState& state);
