// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "kaleidoscope/ScopeSettings.h"

#include <functional>
#include <string>
#include <vector>

class Drawing;

// The kaleidoscope as vectors: the wedge's content (the background or the
// picture, and every stroke as a path) written once, and laid once for each
// slice with its turn, mirror and clip, in the renderer's own layout. The
// document is size x size pixels (for PDF, pixels of 0.75 point) and its
// drawing units are those of the canvas.
namespace export_vectors
{
// Told the share of the work done; false stops the export, which then
// returns false with the error left empty.
using Progress = std::function<bool(double done)>;

bool Svg(const Drawing& drawing, const ScopeSettings& settings, int size, bool transparentOutside,
         const Progress& progress, std::vector<unsigned char>& bytes, std::string& error);
bool Pdf(const Drawing& drawing, const ScopeSettings& settings, int size, bool transparentOutside,
         const Progress& progress, std::vector<unsigned char>& bytes, std::string& error);
} // namespace export_vectors
