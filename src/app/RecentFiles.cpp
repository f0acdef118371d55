// SPDX-License-Identifier: GPL-3.0-or-later

#include "app/RecentFiles.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/utils.h>

#include <memory>

namespace
{
const char* const ConfigName = "mandoro";
const char* const HistoryGroup = "/RecentFiles";

// $XDG_CONFIG_HOME/mandoro/mandoro.conf, else under ~/.config.
wxFileName ConfigFile()
{
    wxString folder;
    if (!wxGetEnv("XDG_CONFIG_HOME", &folder) || !wxIsAbsolutePath(folder))
        folder = wxFileName::GetHomeDir() + "/.config";
    return wxFileName(folder + "/" + ConfigName, wxString(ConfigName) + ".conf");
}

// The user's settings file, read afresh each time: another copy of the
// program may have written it meanwhile.
std::unique_ptr<wxFileConfig> OpenConfig()
{
    auto config =
        std::make_unique<wxFileConfig>(ConfigName, wxEmptyString, ConfigFile().GetFullPath(),
                                       wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
    config->SetPath(HistoryGroup);
    return config;
}
} // namespace

RecentFiles::RecentFiles(wxMenu* menu) : m_history(MaxFiles, FirstId)
{
    m_history.UseMenu(menu);
    m_history.Load(*OpenConfig());
}

RecentFiles::~RecentFiles() = default;

void RecentFiles::Add(const wxString& path)
{
    m_history.AddFileToHistory(path);
    Keep();
}

void RecentFiles::Remove(const wxString& path)
{
    for (size_t i = 0; i < m_history.GetCount(); ++i)
        if (m_history.GetHistoryFile(i) == path)
        {
            m_history.RemoveFileFromHistory(i);
            break;
        }
    Keep();
}

wxString RecentFiles::PathOf(int id) const
{
    const int index = id - FirstId;
    if (index < 0 || size_t(index) >= m_history.GetCount())
        return wxEmptyString;
    return m_history.GetHistoryFile(size_t(index));
}

void RecentFiles::Keep()
{
    const std::unique_ptr<wxFileConfig> config = OpenConfig();
    // The file is written beside itself first, into a folder that may not
    // be there yet.
    wxFileName::Mkdir(ConfigFile().GetPath(), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // Save writes the files it has, not the end of a longer list kept before.
    config->DeleteGroup(HistoryGroup);
    config->SetPath(HistoryGroup);
    m_history.Save(*config);
    config->Flush();
}
