// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The release, and the words that go with it wherever the program names it
// (the about box, --version). The version and the home page are build
// settings.
namespace info
{
constexpr const char* Version = MANDORO_VERSION;
constexpr const char* Copyright = "Copyright (C) 2026 The Mandoro developers";
constexpr const char* HomePage = MANDORO_WEB_SITE_URL;
} // namespace info
