/*
 * Counts start-ups less shut-downs; tokens rise from 1, and Shutdown ignores 0 and never takes the
 * count below zero.
 */
#include "graphics/Platform.h"

namespace graphics
{

namespace
{
std::uintptr_t g_nextToken = 1;
int g_running = 0;
} // namespace

std::uintptr_t Platform::Startup()
{
    ++g_running;
    return g_nextToken++;
}

void Platform::Shutdown(std::uintptr_t token)
{
    if (token != 0 && g_running > 0)
        --g_running;
}

bool Platform::IsRunning()
{
    return g_running > 0;
}

} // namespace graphics
