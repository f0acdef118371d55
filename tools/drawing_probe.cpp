// Draws on the running program's canvas through the X server's test
// extension, as a hand on the mouse does, and watches the canvas and the
// kaleidoscope on the screen (their pixels, read back from the X server): how
// long after a move each of them shows it, and how often each changes while
// the pointer keeps moving. Used by scripts/measure-drawing.sh.
//
//   mandoro-drawing-probe latency X Y [moves]
//   mandoro-drawing-probe stream X Y [seconds] [milliseconds between moves]
//
// X, Y: the screen position of the canvas's top-left corner; the kaleidoscope
// lies beside it. The pointer moves inside the wedge of the starting rotation
// (straight up from the centre, 16 slices), so every move adds to both views.

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/XTest.h>
#include <sys/ipc.h>
#include <sys/shm.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

constexpr int PictureSize = 300;
// From the canvas's left edge to the kaleidoscope's.
constexpr int ScopeOffset = 302;
// The wedge runs from 270 to 292.5 degrees; the moves keep inside it.
constexpr double WedgeLeft = 273, WedgeRight = 289;
// A view counts as settled once it has not changed for this long.
constexpr double QuietMs = 80;
constexpr double GiveUpMs = 2000;

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point t)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// One view's pixels, read through shared memory, and whether they changed
// since the last look.
class Watched
{
public:
    Watched(Display* display, int x, int y) : m_display(display), m_x(x), m_y(y)
    {
        const int screen = DefaultScreen(display);
        m_image =
            XShmCreateImage(display, DefaultVisual(display, screen), DefaultDepth(display, screen),
                            ZPixmap, nullptr, &m_shm, PictureSize, PictureSize);
        m_shm.shmid =
            shmget(IPC_PRIVATE, m_image->bytes_per_line * m_image->height, IPC_CREAT | 0600);
        m_shm.shmaddr = m_image->data = static_cast<char*>(shmat(m_shm.shmid, nullptr, 0));
        m_shm.readOnly = False;
        XShmAttach(display, &m_shm);
        XSync(display, False);
        // Removed now, it goes away with the last of us to detach.
        shmctl(m_shm.shmid, IPC_RMID, nullptr);
        Changed();
    }
    ~Watched()
    {
        XShmDetach(m_display, &m_shm);
        XDestroyImage(m_image);
        shmdt(m_shm.shmaddr);
    }

    bool Changed()
    {
        XShmGetImage(m_display, DefaultRootWindow(m_display), m_image, m_x, m_y, AllPlanes);
        const size_t size = size_t(m_image->bytes_per_line) * m_image->height;
        if (m_last.size() == size && std::memcmp(m_last.data(), m_image->data, size) == 0)
            return false;
        m_last.assign(m_image->data, m_image->data + size);
        return true;
    }

private:
    Display* m_display;
    int m_x, m_y;
    XImage* m_image = nullptr;
    XShmSegmentInfo m_shm{};
    std::vector<char> m_last;
};

class Probe
{
public:
    Probe(Display* display, int x, int y)
        : m_display(display), m_x(x), m_y(y), m_canvas(display, x, y),
          m_scope(display, x + ScopeOffset, y)
    {
    }

    // The point of move k on a path that zigzags across the wedge while its
    // radius grows by step each move, so that every move inks new pixels.
    void MoveTo(int k, double radius0, double step)
    {
        const double r = radius0 + step * k;
        const double a = (k % 2 ? WedgeRight : WedgeLeft) * M_PI / 180;
        XTestFakeMotionEvent(m_display, -1, m_x + int(std::lround(150 + r * std::cos(a))),
                             m_y + int(std::lround(150 + r * std::sin(a))), 0);
        XFlush(m_display);
    }

    void Button(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, 0);
        XFlush(m_display);
    }

    // Waits until neither view has changed for QuietMs.
    void WaitQuiet()
    {
        Clock::time_point still = Clock::now();
        const Clock::time_point start = Clock::now();
        while (MsSince(still) < QuietMs && MsSince(start) < 10 * GiveUpMs)
        {
            const bool canvas = m_canvas.Changed();
            const bool scope = m_scope.Changed();
            if (canvas || scope)
                still = Clock::now();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    }

    // Moves one step at a time from a settled screen and times each view.
    int Latency(int moves)
    {
        constexpr double Radius0 = 30, Step = 100.0 / 30;
        MoveTo(0, Radius0, Step);
        Button(true);
        WaitQuiet();
        std::vector<double> canvas, scope;
        int missed = 0;
        for (int k = 1; k <= moves; ++k)
        {
            MoveTo(k, Radius0, Step);
            const Clock::time_point moved = Clock::now();
            double tc = -1, ts = -1;
            while ((tc < 0 || ts < 0) && MsSince(moved) < GiveUpMs)
            {
                if (tc < 0 && m_canvas.Changed())
                    tc = MsSince(moved);
                if (ts < 0 && m_scope.Changed())
                    ts = MsSince(moved);
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
            if (tc < 0 || ts < 0)
                ++missed;
            if (tc >= 0)
                canvas.push_back(tc);
            if (ts >= 0)
                scope.push_back(ts);
            WaitQuiet();
        }
        Button(false);
        Report("move -> canvas on screen", canvas);
        Report("move -> kaleidoscope on screen", scope);
        if (missed)
            std::printf("%d of %d moves were not seen in both views within %.0f ms\n", missed,
                        moves, GiveUpMs);
        return missed ? 1 : 0;
    }

    // Moves every interval milliseconds for the given time and counts how
    // often each view changes on screen meanwhile.
    int Stream(double seconds, double intervalMs)
    {
        // About half a pixel outwards per move: the whole path stays inside
        // the wedge for 250 moves.
        const double step = std::min(0.5, 120.0 / (seconds * 1000 / intervalMs));
        constexpr double Radius0 = 20;
        MoveTo(0, Radius0, step);
        Button(true);
        WaitQuiet();
        int canvasUpdates = 0, scopeUpdates = 0, moves = 0;
        const Clock::time_point start = Clock::now();
        double nextMove = 0;
        while (MsSince(start) < seconds * 1000)
        {
            if (MsSince(start) >= nextMove)
            {
                MoveTo(++moves, Radius0, step);
                nextMove += intervalMs;
            }
            canvasUpdates += m_canvas.Changed();
            scopeUpdates += m_scope.Changed();
            // A look a millisecond catches every frame and leaves the X
            // server to the program most of the time.
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        const double elapsed = MsSince(start) / 1000;
        Button(false);
        std::printf("%d moves in %.2f s (%.0f a second)\n", moves, elapsed, moves / elapsed);
        std::printf("canvas updates on screen: %.1f a second\n", canvasUpdates / elapsed);
        std::printf("kaleidoscope updates on screen: %.1f a second\n", scopeUpdates / elapsed);
        return 0;
    }

private:
    static void Report(const char* what, std::vector<double> ms)
    {
        if (ms.empty())
        {
            std::printf("%s: never seen\n", what);
            return;
        }
        std::sort(ms.begin(), ms.end());
        const auto at = [&](double q) { return ms[size_t(q * (ms.size() - 1) + 0.5)]; };
        std::printf("%s: median %.1f ms, quartiles %.1f-%.1f ms, max %.1f ms (%zu moves)\n", what,
                    at(0.5), at(0.25), at(0.75), ms.back(), ms.size());
    }

    Display* m_display;
    int m_x, m_y;
    Watched m_canvas, m_scope;
};

int Usage()
{
    std::fprintf(stderr, "usage: mandoro-drawing-probe latency X Y [moves]\n"
                         "       mandoro-drawing-probe stream X Y [seconds] [ms between moves]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4)
        return Usage();
    const std::string mode = argv[1];
    const int x = std::atoi(argv[2]), y = std::atoi(argv[3]);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "cannot open the display\n");
        return 1;
    }
    int eventBase, errorBase, major, minor;
    Bool pixmaps;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor) ||
        !XShmQueryVersion(display, &major, &minor, &pixmaps))
    {
        std::fprintf(stderr, "the X server lacks the XTEST or MIT-SHM extension\n");
        return 1;
    }
    int result;
    {
        Probe probe(display, x, y);
        if (mode == "latency")
            result = probe.Latency(argc > 4 ? std::atoi(argv[4]) : 30);
        else if (mode == "stream")
            result =
                probe.Stream(argc > 4 ? std::atof(argv[4]) : 2, argc > 5 ? std::atof(argv[5]) : 8);
        else
            result = Usage();
    }
    XCloseDisplay(display);
    return result;
}
