// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

struct FrameParts;

// The Edit menu.
class EditCommands
{
public:
    explicit EditCommands(FrameParts& parts) : m_parts(parts) {}

    void Undo();
    void Copy();
    void Paste();

private:
    FrameParts& m_parts;
};
