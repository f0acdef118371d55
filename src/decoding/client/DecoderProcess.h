// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "decoding/DecodeResult.h"
#include "drawing/DocumentState.h"

#include <wx/image.h>
#include <wx/string.h>

#include <cstddef>

// Decodes a picture in a process of its own, mandoro-decode, started for
// each picture: whatever the bytes make a decoder do happens there, under
// limits on memory and time, and the drawing survives a crash, a picture
// built to exhaust memory or one that takes for ever. The answer is checked
// as strictly as the bytes were: the process is as untrusted as its input.
//
// The window goes on (painting, timers) while the process works, but takes
// no input; a decoding that lasts over half a second brings up a progress
// window (DecodeProgress) whose Cancel ends the process.
class DecoderProcess
{
public:
    struct Outcome
    {
        DecodeResult result = DecodeResult::Damaged;
        // Decoded: the picture stretched to the size asked for.
        wxImage image;
        // Decoded: the picture at up to 2400 pixels on a side (its own size
        // where smaller, its proportions kept), for drawing at more than the
        // canvas's size; not valid if the process sent none.
        wxImage large;
        // The size the picture's header gives, where it was read.
        unsigned width = 0;
        unsigned height = 0;
        // Unreadable: why, in plain words.
        wxString reason;
    };

    // Decodes the picture in data (BMP, GIF, JPEG or PNG, recognised by
    // content) and stretches it to fit, which must be at most 4096 pixels on
    // a side. A picture larger than the limits is refused from its header,
    // before any process starts. Shows the busy cursor while it waits.
    static Outcome Decode(const void* data, size_t size, const wxSize& fit);

    // The same with the decoding program and the time it is given named:
    // for trying out how a misbehaving decoder is handled.
    static Outcome Decode(const void* data, size_t size, const wxSize& fit, const wxString& decoder,
                          int timeoutMs);

    // Decodes the picture in the file at path. Only a regular file is read,
    // and by the process, not here: a named pipe, a device or a socket is
    // refused before anything is read from it.
    static Outcome DecodeFile(const wxString& path, const wxSize& fit);
    static Outcome DecodeFile(const wxString& path, const wxSize& fit, const wxString& decoder,
                              int timeoutMs);

    // A drawing file read.
    struct DrawingOutcome
    {
        DecodeResult result = DecodeResult::Damaged;
        // Decoded, a drawing of ours: all of it.
        DocumentState state;
        // Decoded, another program's OpenRaster file: its merged image is
        // in picture and large, as Outcome's image and large.
        bool pictureOnly = false;
        wxImage picture;
        wxImage large;
        // Why it was refused, in plain words (Explain's), without a full
        // stop; empty where it was read or cancelled.
        wxString reason;
    };

    // Reads the drawing file at path in the decoding process. Another
    // program's OpenRaster file gives its merged image, stretched to fit as
    // Decode does. A file made by a newer version of Mandoro, a damaged or
    // hostile one are refused with the reason; nothing is changed.
    // fit is the canvas's size.
    static DrawingOutcome DecodeDrawingFile(const wxString& path,
                                            const wxSize& fit = wxSize(300, 300));
    static DrawingOutcome DecodeDrawingFile(const wxString& path, const wxSize& fit,
                                            const wxString& decoder, int timeoutMs);
    // The same from the file's bytes in memory.
    static DrawingOutcome DecodeDrawing(const void* data, size_t size, const wxSize& fit,
                                        const wxString& decoder, int timeoutMs);

    // Whether the file at path is an OpenRaster file, by its first bytes
    // (a zip whose first entry is OpenRaster's mime type, stored), whatever
    // it is called.
    static bool IsDrawingFile(const wxString& path);

    // Why there is no picture, in plain words for the user, without a full
    // stop (for example "it is not a BMP, GIF, JPEG or PNG picture"); empty
    // for a cancelled decoding.
    static wxString Explain(const Outcome& outcome);

    // The decoding program: beside the running program (as in the build
    // folder), or in ../libexec/mandoro/ from it (as installed). Empty if
    // neither is there.
    static wxString FindDecoder();

private:
    struct Request;
    // A drawing is asked for where drawing is given; its answer goes there
    // and outcome has the result alone.
    static void Run(const Request& request, Outcome& outcome, DrawingOutcome* drawing = nullptr);
};
