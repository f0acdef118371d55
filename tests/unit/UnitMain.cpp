// SPDX-License-Identifier: GPL-3.0-or-later

// Entry point of the tests that need no display: the toolkit's base alone
// (its images and their file handlers), never its windows.

#include <gtest/gtest.h>

#include <wx/image.h>
#include <wx/init.h>

#include <cstdio>

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    wxInitializer toolkit(argc, argv);
    if (!toolkit.IsOk())
    {
        std::fprintf(stderr, "cannot start the toolkit's base\n");
        return 1;
    }
    wxInitAllImageHandlers();
    return RUN_ALL_TESTS();
}
