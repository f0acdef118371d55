// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/string.h>

// The help window's page: one HTML document built into the program, in the
// user's language.
wxString HelpPage();
