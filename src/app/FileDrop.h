// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <wx/dnd.h>

#include <functional>
#include <utility>

// Takes files dropped on a window, from a file manager for instance, and
// hands their names on. The drop succeeds whenever it brings a name: what the
// file is worth is for the receiver to find out.
class FileDrop : public wxFileDropTarget
{
public:
    using Receiver = std::function<void(const wxArrayString& files)>;

    explicit FileDrop(Receiver receiver) : m_receiver(std::move(receiver)) {}

    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& files) override;

private:
    Receiver m_receiver;
};
