#pragma once

#include <wx/app.h>

class MainWindow;

class MainApp : public wxApp
{
public:
    bool OnInit() override;
    int OnExit() override;

private:
    MainWindow* m_frame = nullptr;
};
