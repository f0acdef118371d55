// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace test
{

// While one of these lives, modal dialogs that no wxTEST_DIALOG expects are
// shown for real instead of being failed and cancelled; for tests about what
// showing a dialog does to the program.
class RealDialogScope
{
public:
    RealDialogScope();
    ~RealDialogScope();
    RealDialogScope(const RealDialogScope&) = delete;
    RealDialogScope& operator=(const RealDialogScope&) = delete;
};

} // namespace test
