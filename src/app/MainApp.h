// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/app.h>

#include <string>
#include <utility>

class MainApp : public wxApp
{
public:
    // file, if not empty, is opened once the main window is built, as File >
    // Open opens a file (bytes of the system's file name encoding).
    void SetPictureFile(std::string file) { m_pictureFile = std::move(file); }

    bool OnInit() override;

private:
    std::string m_pictureFile;
};
