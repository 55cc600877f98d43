/*
    Tarvex - stereo delay with effect racks.
    Copyright (C) 2026 Velmornad. GPL-3.0-or-later.
*/

#include "XSession.h"

#include "TestEnvironment.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <atomic>
#include <cstdlib>
#include <set>

namespace juce
{
    // JUCE's Linux message loop step, as its own plug-in wrappers use it:
    // dispatches what is pending and returns false when there was nothing.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    // Raised only after lastError is written, so a reader that sees a new count finds the text of
    // that error or of a later one.
    std::atomic<int> errorCount { 0 };
    juce::SpinLock errorLock;
    juce::String lastError;
    bool displayAvailable = false;

    // Xlib calls this for a protocol error and ignores the return value. Because it returns, the
    // failing call carries on and reports failure through its own result. A query on a destroyed
    // window leaves "BadWindow (invalid Window parameter) (request 3)", for example.
    int countError (Display* display, XErrorEvent* event)
    {
        char text[128] = {};
        XGetErrorText (display, event->error_code, text, (int) sizeof (text));

        {
            const juce::SpinLock::ScopedLockType lock (errorLock);
            lastError = juce::String (text) + " (request " + juce::String ((int) event->request_code) + ")";
        }

        ++errorCount;
        return 0;
    }

    /** The tests' own connection, opened on first use. */
    Display* getDisplay()
    {
        // Evaluated once, so initialise() must have run before the first call: an earlier one
        // would fix the result at null for the rest of the run. XOpenDisplay (nullptr) reads the
        // DISPLAY that initialise() sets.
        static Display* display = displayAvailable ? XOpenDisplay (nullptr) : nullptr;
        return display;
    }

    // Succeeds only for exactly one 32-bit CARDINAL. An absent property comes back with format 0
    // and no data, and value is then left as it was.
    bool readCardinal (Display* display, Window window, Atom property, unsigned long& value)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;

        const bool ok = XGetWindowProperty (display, window, property, 0, 1, False, XA_CARDINAL,
                                            &type, &format, &count, &after, &data) == Success
                        && data != nullptr && format == 32 && count == 1;
        // Xlib hands over format-32 items as longs, which take 8 bytes on 64-bit Linux, hence the
        // cast to unsigned long and not to a 32-bit type.
        if (ok)
            value = *reinterpret_cast<unsigned long*> (data);

        // Xlib can allocate data even when the checks above fail, so it is freed whatever ok says.
        if (data != nullptr)
            XFree (data);

        return ok;
    }

    // Adds each child before that child's own descendants, and leaves out the starting window. A
    // root holding A (with a child A1) and B gives A, A1, B.
    void collect (Display* display, Window window, juce::Array<unsigned long>& result)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        // A window can vanish between its parent's query and its own. Its branch is then skipped,
        // and the error shows up in the count.
        if (XQueryTree (display, window, &root, &parent, &children, &count) == 0)
            return;

        for (unsigned int i = 0; i < count; ++i)
        {
            result.add (children[i]);
            collect (display, children[i], result);
        }

        if (children != nullptr)
            XFree (children);
    }
}

void XSession::initialise()
{
    // XInitThreads has to come before other Xlib calls. The error handler set next is
    // process-wide, so errors on JUCE's connection are counted along with those on the tests' own.
    XInitThreads();
    XSetErrorHandler (countError);

    // A variable that is set but empty counts as not set.
    if (const char* name = std::getenv ("TARVEX_WINDOW_DISPLAY"); name != nullptr && *name != 0)
    {
        setenv ("DISPLAY", name, 1);
        displayAvailable = true;
    }
    else
    {
        setenv ("DISPLAY", TestEnvironment::noDisplay, 1); // unset, JUCE would take ":0.0"
    }
}

bool XSession::hasDisplay()
{
    return displayAvailable && getDisplay() != nullptr;
}

int XSession::getErrorCount()
{
    return errorCount.load();
}

juce::String XSession::getLastError()
{
    const juce::SpinLock::ScopedLockType lock (errorLock);
    return lastError;
}

void XSession::pump (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

// The condition is tested at least once, even with a timeout of zero or less, and only after the
// queue has been drained, so it sees the effect of all pending messages.
bool XSession::pumpUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) juce::jmax (0, timeoutMilliseconds);

    for (;;)
    {
        while (juce::dispatchNextMessageOnSystemQueue (true))
        {
        }

        if (condition())
            return true;

        if (juce::Time::getMillisecondCounter() >= end)
            return false;

        // Yields the processor between rounds, which gives other programs and the X server time to
        // respond.
        juce::Thread::sleep (2);
    }
}

juce::Rectangle<int> XSession::getScreenBounds (unsigned long window)
{
    auto* display = getDisplay();
    XWindowAttributes attributes {};

    if (display == nullptr || window == 0 || XGetWindowAttributes (display, (Window) window, &attributes) == 0)
        return {};

    int x = 0, y = 0;
    Window child = 0;
    // The position in the attributes is relative to the parent, so the window's own origin is
    // translated to root coordinates instead.
    XTranslateCoordinates (display, (Window) window, attributes.root, 0, 0, &x, &y, &child);
    return { x, y, attributes.width, attributes.height };
}

// Walks from the window up to the root and intersects with each ancestor on the way. A 400 x 300
// window inside a 300 x 200 parent with the same origin yields 300 x 200. The root itself is not
// intersected, so parts beyond the screen's edge remain.
juce::Rectangle<int> XSession::getUnclippedBounds (unsigned long window)
{
    auto* display = getDisplay();
    auto area = getScreenBounds (window);

    for (Window current = (Window) window; display != nullptr && ! area.isEmpty();)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display, current, &root, &parent, &children, &count) == 0)
            return {};

        if (children != nullptr)
            XFree (children);

        if (parent == 0 || parent == root)
            break;

        area = area.getIntersection (getScreenBounds (parent));
        current = parent;
    }

    return area;
}

juce::String XSession::getName (unsigned long window)
{
    auto* display = getDisplay();
    char* name = nullptr;

    if (display == nullptr || window == 0 || XFetchName (display, (Window) window, &name) == 0 || name == nullptr)
        return {};

    const auto result = juce::String::fromUTF8 (name);
    XFree (name);
    return result;
}

std::pair<juce::Rectangle<int>, juce::Rectangle<int>> XSession::getSizeLimits (unsigned long window)
{
    auto* display = getDisplay();
    XSizeHints hints {};
    long supplied = 0;

    if (display == nullptr || window == 0 || XGetWMNormalHints (display, (Window) window, &hints, &supplied) == 0)
        return {};

    // A size field means something only when its flag is set. The limits are carried as rectangles
    // at the origin, least size first.
    return { (hints.flags & PMinSize) != 0 ? juce::Rectangle<int> (hints.min_width, hints.min_height) : juce::Rectangle<int>(),
             (hints.flags & PMaxSize) != 0 ? juce::Rectangle<int> (hints.max_width, hints.max_height) : juce::Rectangle<int>() };
}

bool XSession::isViewable (unsigned long window)
{
    auto* display = getDisplay();
    XWindowAttributes attributes {};

    return display != nullptr && window != 0
           && XGetWindowAttributes (display, (Window) window, &attributes) != 0
           && attributes.map_state == IsViewable;
}

juce::Array<unsigned long> XSession::getDescendants (unsigned long window)
{
    juce::Array<unsigned long> result;

    if (auto* display = getDisplay())
        collect (display, (Window) window, result);

    return result;
}

// Descends from the root, asking each window which of its children holds the pointer, until none
// does. A pointer over the bare root gives 0.
unsigned long XSession::getWindowUnderPointer()
{
    auto* display = getDisplay();

    if (display == nullptr)
        return 0;

    Window current = DefaultRootWindow (display);

    for (;;)
    {
        Window root = 0, child = 0;
        int rootX = 0, rootY = 0, x = 0, y = 0;
        unsigned int mask = 0;

        if (! XQueryPointer (display, current, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == None)
            return current == DefaultRootWindow (display) ? 0 : (unsigned long) current;

        current = child;
    }
}

juce::Array<unsigned long> XSession::findWindowsOfProcess (int pid)
{
    juce::Array<unsigned long> found;
    auto* display = getDisplay();

    if (display == nullptr)
        return found;

    const Atom pidAtom = XInternAtom (display, "_NET_WM_PID", False);

    for (auto window : getDescendants (DefaultRootWindow (display)))
    {
        unsigned long owner = 0;

        // Windows without the property fail the read and are passed over. Nested windows that
        // carry it are included, not just top-level ones.
        if (readCardinal (display, (Window) window, pidAtom, owner) && (int) owner == pid && isViewable (window))
            found.add (window);
    }

    return found;
}

// Picks the window with the largest area, so a menu or small dialogue of the same process loses to
// its main window. On a tie the first one found stays.
unsigned long XSession::findWindowOfProcess (int pid)
{
    unsigned long best = 0;
    int bestArea = 0;

    for (auto window : findWindowsOfProcess (pid))
    {
        const auto area = getScreenBounds (window);

        if (area.getWidth() * area.getHeight() > bestArea)
        {
            best = window;
            bestArea = area.getWidth() * area.getHeight();
        }
    }

    return best;
}

// True means that the message was sent, not that the window has closed; the program decides that
// when it handles the message.
bool XSession::requestClose (unsigned long window)
{
    auto* display = getDisplay();

    if (display == nullptr || window == 0)
        return false;

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = (Window) window;
    event.xclient.message_type = XInternAtom (display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long) XInternAtom (display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;

    // With an empty event mask the server delivers the event to the client that created the
    // window.
    const bool sent = XSendEvent (display, (Window) window, False, NoEventMask, &event) != 0;
    // Nothing here waits for a reply, so without the flush the request could stay in Xlib's
    // buffer.
    XFlush (display);
    return sent;
}

void XSession::redraw (juce::Rectangle<int> screenArea)
{
    auto* display = getDisplay();

    if (display == nullptr || screenArea.isEmpty())
        return;

    // No background: showing it paints nothing; taking it away exposes what is below.
    XSetWindowAttributes attributes {};
    // Keeps a window manager from decorating or moving the window, which must cover exactly the
    // given area.
    attributes.override_redirect = True;
    attributes.background_pixmap = None;

    const auto window = XCreateWindow (display, DefaultRootWindow (display), screenArea.getX(), screenArea.getY(),
                                       (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(),
                                       0, CopyFromParent, InputOutput, nullptr, // the parent's depth and visual
                                       CWOverrideRedirect | CWBackPixmap, &attributes);
    XMapRaised (display, window);
    XSync (display, False);
    XDestroyWindow (display, window);
    // On return the server has handled the removal, but the programs below may not have painted
    // yet.
    XSync (display, False);
}

void XSession::tapWhileServerHeld (juce::Point<int> p, int heldMilliseconds)
{
    auto* display = getDisplay();

    if (display == nullptr)
        return;

    // From here to the ungrab the message loop must not run: JUCE's own connection would wait for
    // a server that this thread is holding.
    XGrabServer (display);
    XSync (display, False);
    juce::Thread::sleep (heldMilliseconds);

    XTestFakeMotionEvent (display, -1, p.x, p.y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XTestFakeButtonEvent (display, 1, False, CurrentTime);
    XSync (display, False);

    XUngrabServer (display);
    // Sends the buffered ungrab at once; until it arrives, all other clients stay blocked.
    XSync (display, False);
}

juce::Image XSession::capture (juce::Rectangle<int> screenArea)
{
    auto* display = getDisplay();

    if (display == nullptr || screenArea.isEmpty())
        return {};

    // The area must lie wholly on the screen. Otherwise the server answers with BadMatch, which is
    // counted, and the result is an invalid image.
    XImage* pixels = XGetImage (display, DefaultRootWindow (display), screenArea.getX(), screenArea.getY(),
                                (unsigned int) screenArea.getWidth(), (unsigned int) screenArea.getHeight(),
                                AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return {};

    juce::Image image (juce::Image::RGB, screenArea.getWidth(), screenArea.getHeight(), false);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < screenArea.getHeight(); ++y)
        for (int x = 0; x < screenArea.getWidth(); ++x)
        {
            // The shifts fit masks of 0xff0000, 0xff00 and 0xff: a pixel of 0x336699 becomes red
            // 0x33, green 0x66 and blue 0x99.
            const auto p = XGetPixel (pixels, x, y);
            out.setPixelColour (x, y, juce::Colour ((juce::uint8) ((p & pixels->red_mask) >> 16),
                                                    (juce::uint8) ((p & pixels->green_mask) >> 8),
                                                    (juce::uint8) (p & pixels->blue_mask)));
        }

    XDestroyImage (pixels);
    return image;
}

int XSession::countColours (const juce::Image& image)
{
    std::set<juce::uint32> colours;

    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            colours.insert (image.getPixelAt (x, y).getARGB());

    return (int) colours.size();
}

int XSession::countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area,
                                    juce::Rectangle<int> except)
{
    // Only the part common to both images is compared, so an invalid image gives 0 differences;
    // callers need to check validity themselves.
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    int n = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            if (except.contains (x, y))
                continue;

            const auto p = a.getPixelAt (x, y), q = b.getPixelAt (x, y);

            // The channel differences are summed: 4 + 4 + 4 = 12 still counts as equal, 5 + 4 + 4
            // = 13 does not.
            if (std::abs (p.getRed() - q.getRed()) + std::abs (p.getGreen() - q.getGreen())
                    + std::abs (p.getBlue() - q.getBlue()) > 12)
                ++n;
        }

    return n;
}

// Returns the path whether or not anything was written. An invalid image leaves an earlier shot of
// the same name in place.
juce::File XSession::saveShot (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (TARVEX_WINDOW_SHOTS_DIR);
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");

    if (image.isValid())
    {
        // FileOutputStream appends to an existing file, so an old shot has to go first or the new
        // PNG would land behind it.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;

        if (stream.openedOk())
            png.writeImageToStream (image, stream);
    }

    return file;
}

