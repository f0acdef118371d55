// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Image.h"

#include <functional>
#include <string>
#include <vector>

// The file encoders of the export, from a premultiplied image in memory to
// the bytes of a whole file. Each tells the progress (0 to 1) as it goes;
// when that returns false the encoder stops and returns false with the error
// left empty. A failure returns false with the reason, in the encoding
// library's own words, in error.
namespace export_encoders
{
using Progress = std::function<bool(double done)>;

// Without alpha when opaque (every pixel must then be opaque).
bool Png(const graphics::Image& image, bool opaque, const Progress& progress,
         std::vector<unsigned char>& bytes, std::string& error);
// The image must be opaque.
bool Jpeg(const graphics::Image& image, const Progress& progress, std::vector<unsigned char>& bytes,
          std::string& error);
// Lossless. Takes the image, so that its memory goes before the encoder's
// own comes.
bool Webp(graphics::Image image, const Progress& progress, std::vector<unsigned char>& bytes,
          std::string& error);
} // namespace export_encoders
