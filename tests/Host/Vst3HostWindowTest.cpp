#include "Support/MessagePump.h"
#include "Support/TestSandbox.h"
#include "HostSupport.h"
#include "UI/Performance/Gl/VirtualDisplay.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <cstdlib>
#include <utility>
#include <vector>

/*  The plug-in's view in a real window, the way a host shows it: the hosted editor on a private
    X server, with the plug-in's own window embedded in the host's. The host sees only that
    window, so the checks talk to it as a musician does: the server's pointer moved and clicked
    over the plug-in's window, and what it shows read back from the server.
*/
namespace
{
/** The view is shown at half size: the cycles check what the plug-in keeps and frees, and a
    quarter of the pixels keeps each fade's frames cheap on a busy machine.
*/
constexpr float viewScale = 0.5f;

/** A point or an area of the editor at scale 1, where the view shows it. */
constexpr int scaled (int v) { return (int) ((float) v * viewScale); }

/** The editor's size at scale 1 with the macro panel open. */
constexpr int editorWidth = scaled (1340), editorHeight = scaled (832);

/** The header's preset name: a click there opens the preset browser. */
constexpr int presetNameX = scaled (925), presetNameY = scaled (20);

/** Outside the browser's panel (40 pixels in from the editor's edges) but inside its overlay:
    a release there closes the browser.
*/
constexpr int outsidePanelX = scaled (12), outsidePanelY = scaled (600);

/** The header's page tabs: still while the pointer is away from them (the page under them
    animates), and dimmed by the browser's veil while it shows.
*/
const juce::Rectangle<int> probeArea (scaled (18), scaled (6), scaled (632), scaled (28));

/** How long the checks wait for what the view should show before they fail: far beyond what the
    slowest, busiest machine needs, so only a view that never shows it fails.
*/
constexpr int settleLimitMs = 120000;

/** A click whose effect has not begun after this long (the probe area has not changed at all)
    was lost by the server and is repeated, at most clickAttempts times in all.
*/
constexpr int lostClickMs = 10000;
constexpr int clickAttempts = 4;

/** The host's connection to the server, for finding the plug-in's window and talking to it. */
struct XConnection
{
    Display* display = XOpenDisplay (nullptr);

    ~XConnection()
    {
        if (display != nullptr)
            XCloseDisplay (display);
    }

    /** The deepest window under `top` of exactly the given size: the plug-in's own view. */
    Window findWindowOfSize (Window top, int width, int height) const
    {
        Window found = 0;
        int foundDepth = -1;
        std::vector<std::pair<Window, int>> pending { { top, 0 } };

        while (! pending.empty())
        {
            const auto [w, depth] = pending.back();
            pending.pop_back();

            XWindowAttributes attributes {};

            if (XGetWindowAttributes (display, w, &attributes) == 0)
                continue;

            if (depth > foundDepth && attributes.width == width && attributes.height == height
                && attributes.map_state == IsViewable)
            {
                found = w;
                foundDepth = depth;
            }

            Window root = 0, parent = 0, *children = nullptr;
            unsigned int count = 0;

            if (XQueryTree (display, w, &root, &parent, &children, &count) != 0)
            {
                for (unsigned int i = 0; i < count; ++i)
                    pending.emplace_back (children[i], depth + 1);

                if (children != nullptr)
                    XFree (children);
            }
        }

        return foundDepth > 0 ? found : 0;
    }

    /** The pointer moved to a point of the window, then a press and a release of its first
        button there, made by the server as a mouse makes them. Each event is in the server's
        hands before the next is made; the plug-in's messages run between them, as they would
        between a musician's movements. Whether the click took effect is for the caller to see.
    */
    void click (Window w, int x, int y) const
    {
        int rootX = 0, rootY = 0;
        Window child = 0;
        XTranslateCoordinates (display, w, DefaultRootWindow (display), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent (display, -1, rootX, rootY, CurrentTime);
        XSync (display, False);
        orvane::test::pumpMessagesUntil ([] { return false; }, 40);

        for (const auto press : { True, False })
        {
            XTestFakeButtonEvent (display, Button1, press, CurrentTime);
            XSync (display, False);
            orvane::test::pumpMessagesUntil ([] { return false; }, 40);
        }
    }

    /** The window's pixels in the area, as 0xRRGGBB values. */
    std::vector<unsigned long> grab (Window w, juce::Rectangle<int> area) const
    {
        std::vector<unsigned long> pixels;
        auto* image = XGetImage (display, w, area.getX(), area.getY(), (unsigned) area.getWidth(), (unsigned) area.getHeight(),
                                 AllPlanes, ZPixmap);

        if (image == nullptr)
            return pixels;

        pixels.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
                pixels.push_back (XGetPixel (image, x, y) & 0xffffff);

        XDestroyImage (image);
        return pixels;
    }
};

/** The mean difference of two grabs per colour channel, 0..255; 255 when they cannot be compared. */
double meanDifference (const std::vector<unsigned long>& a, const std::vector<unsigned long>& b)
{
    if (a.empty() || a.size() != b.size())
        return 255.0;

    double sum = 0.0;

    for (size_t i = 0; i < a.size(); ++i)
        for (int shift : { 0, 8, 16 })
            sum += std::abs ((int) ((a[i] >> shift) & 0xff) - (int) ((b[i] >> shift) & 0xff));

    return sum / (3.0 * (double) a.size());
}

struct HostWindowFixture : ::testing::Test
{
    static void SetUpTestSuite() { display = new orvane::test::VirtualDisplay(); }
    static void TearDownTestSuite() { delete display; display = nullptr; }

    void SetUp() override
    {
        if (! display->isAvailable())
            GTEST_SKIP() << display->getProblem();
    }

    std::unique_ptr<juce::AudioPluginInstance> createInstance()
    {
        auto description = orvane::test::findOrvaneDescription (format);

        if (description == nullptr)
            return {};

        juce::String error;
        return format.createInstanceFromDescription (*description, 48000.0, 512, error);
    }

    static inline orvane::test::VirtualDisplay* display = nullptr;
    juce::ScopedJuceInitialiser_GUI gui;
    juce::VST3PluginFormat format;
};

/** Waits until the probe area stays the same for a few grabs in a row (a fade has ended) and
    returns it; empty when it never settles.
*/
std::vector<unsigned long> waitForStillPicture (const XConnection& x, Window w, int limitMs = settleLimitMs)
{
    std::vector<unsigned long> last;
    int stillGrabs = 0;

    orvane::test::pumpMessagesUntil ([&]
    {
        orvane::test::pumpMessagesUntil ([] { return false; }, 30);
        auto now = x.grab (w, probeArea);
        stillGrabs = meanDifference (now, last) < 0.01 ? stillGrabs + 1 : 0;
        last = std::move (now);
        return stillGrabs >= 3;
    }, limitMs);

    return stillGrabs >= 3 ? last : std::vector<unsigned long>();
}

/** Waits until the probe area shows exactly the picture, and says whether it did. Nearly is not
    enough: at the end of a fade the overlay still takes the clicks.
*/
bool waitForPicture (const XConnection& x, Window w, const std::vector<unsigned long>& picture, int limitMs = settleLimitMs)
{
    return orvane::test::pumpMessagesUntil ([&]
    {
        orvane::test::pumpMessagesUntil ([] { return false; }, 20);
        return meanDifference (x.grab (w, probeArea), picture) < 0.01;
    }, limitMs);
}

/** Waits until the probe area differs from the picture by more than the threshold, and says
    whether it did.
*/
bool waitForChangeFrom (const XConnection& x, Window w, const std::vector<unsigned long>& picture, double threshold,
                        int limitMs = settleLimitMs)
{
    const auto changed = [&] {
        orvane::test::pumpMessagesUntil ([] { return false; }, 20);
        return meanDifference (x.grab (w, probeArea), picture) > threshold;
    };

    return orvane::test::pumpMessagesUntil (changed, limitMs);
}

/** Clicks at the point until the probe area starts to leave the picture it shows now. On a
    loaded machine the server now and then loses a synthetic click: one that shows no effect at
    all after lostClickMs is made again and counted in `repeatedClicks`. Says whether the
    picture started to change; where it ends up is for the caller to check.
*/
bool clickUntilThePictureLeaves (const XConnection& x, Window w, int px, int py, const std::vector<unsigned long>& picture,
                                 int& repeatedClicks)
{
    for (int attempt = 0; attempt < clickAttempts; ++attempt)
    {
        if (attempt > 0)
            ++repeatedClicks;

        x.click (w, px, py);

        if (waitForChangeFrom (x, w, picture, 0.01, lostClickMs))
            return true;
    }

    return false;
}

/** Clicks at the point until the probe area shows `wanted`. A click after which the area still
    shows `untouched` exactly, lostClickMs on, was lost by the server and is made again (counted
    in `repeatedClicks`); while the area moves between the two, the wait goes on. Says whether
    the area came to show `wanted`.
*/
bool clickUntilThePictureShows (const XConnection& x, Window w, int px, int py, const std::vector<unsigned long>& wanted,
                                const std::vector<unsigned long>& untouched, int& repeatedClicks)
{
    for (int attempt = 0; attempt < clickAttempts; ++attempt)
    {
        if (attempt > 0)
            ++repeatedClicks;

        x.click (w, px, py);

        const auto clickedAt = juce::Time::getMillisecondCounter();
        bool lost = false;
        const auto shownOrLost = [&] {
            orvane::test::pumpMessagesUntil ([] { return false; }, 20);
            const auto now = x.grab (w, probeArea);

            if (meanDifference (now, wanted) < 0.01)
                return true;

            lost = meanDifference (now, untouched) < 0.01 && juce::Time::getMillisecondCounter() - clickedAt > (juce::uint32) lostClickMs;
            return lost;
        };

        if (! orvane::test::pumpMessagesUntil (shownOrLost, settleLimitMs))
            return false;

        if (! lost)
            return true;
    }

    return false;
}
} // namespace

TEST_F (HostWindowFixture, ThePresetBrowserOpensAndClosesAHundredTimesInTheHostedView)
{
    // No first-run card over the page, so the clicks reach the header and the overlay.
    juce::StringPairArray settings;
    settings.set ("onboarding.enabled.v1", "0");
    settings.set ("uiScaleGlobal", juce::String (viewScale));
    orvane::test::storeGlobalSettings (settings);

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    XConnection x;
    ASSERT_NE (x.display, nullptr);
    int repeatedClicks = 0;

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        ASSERT_EQ (editor->getWidth(), editorWidth);
        ASSERT_EQ (editor->getHeight(), editorHeight);

        editor->setTopLeftPosition (0, 0);
        editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        editor->setVisible (true);

        Window view = 0;
        const auto viewShows = [&] {
            if (auto* peer = editor->getPeer())
                view = x.findWindowOfSize ((Window) (juce::pointer_sized_uint) peer->getNativeHandle(), editorWidth, editorHeight);

            return view != 0;
        };
        orvane::test::pumpMessagesUntil (viewShows, settleLimitMs);
        ASSERT_NE (view, 0u) << "the plug-in's view never showed in the host's window";

        const auto closed = waitForStillPicture (x, view);
        ASSERT_FALSE (closed.empty()) << "the editor never settled";

        std::vector<unsigned long> open;

        // Leaks, look-and-feels still in use and timers left behind are reported by the plug-in's
        // own checks when it unloads; ctest fails the run on their messages.
        for (int round = 0; round < 100; ++round)
        {
            // The preset name is clicked until the browser starts to fade in, on open as on close
            // below: lost clicks are repeated and counted. A browser that starts to show and never
            // settles still fails.
            ASSERT_TRUE (clickUntilThePictureLeaves (x, view, presetNameX, presetNameY, closed, repeatedClicks))
                << "round " << round << ": the browser did not start to open after " << clickAttempts << " clicks (difference "
                << meanDifference (x.grab (view, probeArea), closed) << " from the editor)";

            if (open.empty())
            {
                // The first time the browser's picture is learnt: what it shows once its fade ends.
                ASSERT_TRUE (waitForChangeFrom (x, view, closed, 8.0))
                    << "the browser did not open (difference " << meanDifference (x.grab (view, probeArea), closed)
                    << " from the editor)";
                open = waitForStillPicture (x, view);
                ASSERT_GT (meanDifference (open, closed), 8.0) << "the browser did not open";
            }
            else if (round % 10 == 0)
            {
                ASSERT_TRUE (waitForPicture (x, view, open)) << "round " << round << ": the browser did not open (difference "
                                                             << meanDifference (x.grab (view, probeArea), closed) << " from the editor, "
                                                             << meanDifference (x.grab (view, probeArea), open) << " from the browser)";
            }
            else
            {
                // Between the whole cycles a musician closes it while it fades in: shown is enough.
                ASSERT_TRUE (waitForChangeFrom (x, view, closed, 2.0))
                    << "round " << round << ": the browser did not show (difference "
                    << meanDifference (x.grab (view, probeArea), closed) << " from the editor)";
            }

            // A release outside the panel closes the browser: clicked until it settles on the
            // editor's picture, and clicked again only while it stands fully shown, untouched.
            ASSERT_TRUE (clickUntilThePictureShows (x, view, outsidePanelX, outsidePanelY, closed, open, repeatedClicks))
                << "round " << round << ": the browser did not close (difference "
                << meanDifference (x.grab (view, probeArea), open) << " from the browser, "
                << meanDifference (x.grab (view, probeArea), closed) << " from the editor)";
        }
    }

    // A lost click now and then is the server's; many would be the browser's own.
    EXPECT_LE (repeatedClicks, 10);
    RecordProperty ("repeatedClicks", repeatedClicks);

    instance.reset();
}

int main (int argc, char** argv)
{
    orvane::test::TestSandbox sandbox;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
