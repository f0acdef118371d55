// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "drawing/DocumentState.h"
#include "graphics/Image.h"

#include <vector>

// Mandoro's drawing file, an OpenRaster document (decoding/DrawingFormat.h
// says what it holds). It is read only in the decoding process
// (DecoderProcess::DecodeDrawingFile): what is here writes.
namespace DrawingFile
{
// The whole OpenRaster file for the state; merged is the kaleidoscope as the
// view shows it (what other programs show as the picture). Throws nothing;
// empty on failure.
std::vector<unsigned char> Write(const DocumentState& state, const graphics::Image& merged);
} // namespace DrawingFile
