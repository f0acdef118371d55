#pragma once

#include <cstdint>

namespace graphics
{

// Start-up and shut-down of the drawing layer. Cairo keeps no global state that
// needs either, but the program brackets its drawing with them so that the life
// of the layer is visible in one place (the main window's constructor and
// destructor).
class Platform
{
public:
    // Returns the token that Shutdown takes back.
    static std::uintptr_t Startup();
    static void Shutdown(std::uintptr_t token);

    // Whether a Startup has not yet been matched by its Shutdown.
    static bool IsRunning();
};

} // namespace graphics
