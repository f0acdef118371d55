// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/translation.h>

// The release, and the words that go with it wherever the program names it
// (the about box, --version). The version and the home page are build
// settings. The notice is in English as written; the about box and
// --version show it translated.
namespace info
{
constexpr const char* Version = MANDORO_VERSION;
constexpr const char* Copyright = wxTRANSLATE("Copyright (C) 2026 The Mandoro developers");
constexpr const char* HomePage = MANDORO_WEB_SITE_URL;
} // namespace info
