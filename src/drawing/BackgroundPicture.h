// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "graphics/Argb.h"
#include "graphics/Image.h"

class wxImage;

// An opened or pasted picture as a drawing's background: stretched to size x
// size and flattened onto the background colour, so that the background stays
// opaque. An image that is not valid gives an empty (0 x 0) image.
graphics::Image BackgroundPicture(const wxImage& picture, graphics::Argb background, int size);

// The picture flattened onto the background colour at its own size, for the
// drawing to stretch to whatever size it is drawn at. An image that is not
// valid gives an empty (0 x 0) image.
graphics::Image FlattenedPicture(const wxImage& picture, graphics::Argb background);
