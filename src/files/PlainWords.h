// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/string.h>

// The reason behind a failed system call (errno), in words a user
// understands, for reading a file or writing one.
wxString PlainWords(int error, bool writing);

// Tells the user, through the log, that the file at path could not be saved
// and why (error is the errno).
void ReportSaveFailure(const wxString& path, int error);
