// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/filehistory.h>

class wxMenu;

// The drawings and pictures last opened or saved, newest first, shown in a
// menu and kept in the user's configuration folder
// ($XDG_CONFIG_HOME/mandoro/mandoro.conf) from one run to the next. Every
// change is written at once, so a program that ends badly loses none.
class RecentFiles
{
public:
    static constexpr int MaxFiles = 9;
    // The menu items' ids: FirstId for the newest, then one up for each.
    static constexpr int FirstId = wxID_FILE1;

    // Shows the files kept so far in the menu, which must outlive this.
    explicit RecentFiles(wxMenu* menu);
    ~RecentFiles();
    RecentFiles(const RecentFiles&) = delete;
    RecentFiles& operator=(const RecentFiles&) = delete;

    // Puts the file first, or moves it there.
    void Add(const wxString& path);
    void Remove(const wxString& path);
    size_t Count() const { return m_history.GetCount(); }
    // The file of the menu item with the id; empty for another id.
    wxString PathOf(int id) const;

private:
    void Keep();

    wxFileHistory m_history;
};
