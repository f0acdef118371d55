// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// The help window's page: one HTML document built into the program.
extern const char HELP_PAGE[];
