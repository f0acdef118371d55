// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/MainApp.h"

#include "app/MainWindow.h"
#include "files/PictureFile.h"

#include <wx/strconv.h>

bool MainApp::OnInit()
{
    // The command line has been read by main(), before the toolkit started,
    // so wxApp::OnInit, which would read it again, is not called.
    PictureFile::AddImageHandlers();

    auto* frame = new MainWindow("Mandoro");
    SetTopWindow(frame);
    // Work a program that did not end cleanly left behind is offered first;
    // a file named on the command line then replaces it only if the user
    // agrees, as Open would.
    const bool restored = frame->OfferRecovery();
    // A picture that cannot be read is reported as Open reports it, once the
    // window is up, and the canvas stays empty.
    if (!m_pictureFile.empty() && (!restored || frame->MayDiscard()))
        frame->OpenFile(wxString(m_pictureFile.c_str(), *wxConvFileName));
    frame->Show(true);
    return true;
}
