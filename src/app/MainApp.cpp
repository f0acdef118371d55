#include "app/MainApp.h"

#include "app/MainWindow.h"
#include "output/PictureFile.h"

bool MainApp::OnInit()
{
    // The command line is deliberately not parsed: the program takes no
    // arguments, so wxApp::OnInit is not called.
    PictureFile::AddImageHandlers();

    m_frame = new MainWindow("Mandoro");
    SetTopWindow(m_frame);
    m_frame->Show(true);
    return true;
}

int MainApp::OnExit()
{
    return 0;
}
