/*
 * Tests two ways of choosing a ring from a frame of projected rings: by a ray through the pointer,
 * and by closeness to the middle of the view. Both return the ring's index in the frame, or -1
 * when nothing qualifies. The rings are written by hand, with world and screen positions given
 * separately.
 */
#include "UI/Performance/GenomePicking.h"

#include <gtest/gtest.h>

namespace
{
using namespace orvane::performance;

// Nothing ties the screen position to the world centre, so a test can set them against each other.
// The world radius is always 0.5.
GenomePickRing ring (const char* label, HelixVector centre, float screenX, float screenY, float screenRadius = 20.0f, float depth = 5.0f)
{
    GenomePickRing r;
    r.label = label;
    r.worldCentre = centre;
    r.outerRadius = 0.5f;
    r.screenX = screenX;
    r.screenY = screenY;
    r.screenRadius = screenRadius;
    r.viewDepth = depth;
    return r;
}

/** A camera at the origin looking down -z (identity view) over a 200 x 100 viewport. */
GenomePickFrame frameOf (std::vector<GenomePickRing> rings)
{
    GenomePickFrame frame;
    frame.viewportWidth = 200;
    frame.viewportHeight = 100;
    for (int i = 0; i < 4; ++i)
        frame.modelView[(size_t) (i * 5)] = 1.0f;
    // The terms 1 and 2 suit the 2:1 viewport. A centre at x = 3 and depth 5 lies 3 / 5 = 0.6 of
    // the half width from the middle, so at 100 + 60 = 160 px, as the ring "aside" has it.
    frame.projection[0] = 1.0f;
    frame.projection[5] = 2.0f;
    frame.rings = std::move (rings);
    return frame;
}
} // namespace

TEST (GenomePicking, TheNearestRingAlongTheRayUnderThePointerWins)
{
    // Both on the central ray; the far one's screen centre is nearer the pointer.
    const auto frame = frameOf ({ ring ("far", { 0, 0, -5 }, 100, 50), ring ("near", { 0, 0, -3 }, 112, 50),
                                  ring ("aside", { 3, 0, -5 }, 160, 50) });
    const juce::Point<float> page (400, 200); // twice the viewport: the point is scaled down

    struct Case
    {
        juce::Point<float> at;
        int expected;
    };
    // Page points are halved first, so { 200, 100 } is the middle of the viewport. Both central
    // rings have the same viewDepth, so the near one wins through its world centre.
    for (const auto& c : { Case { { 200, 100 }, 1 }, Case { { 320, 100 }, 2 }, Case { { 200, 10 }, -1 }, Case { { 390, 190 }, -1 } })
        EXPECT_EQ (pickRingAt (frame, c.at, page), c.expected) << c.at.toString();

    // A sphere the ray meets whose projected centre is too far from the pointer is skipped.
    auto offScreen = frameOf ({ ring ("moved", { 0, 0, -5 }, 100 + 28.5f, 50) });
    EXPECT_EQ (pickRingAt (offScreen, { 200, 100 }, page), 0) << "within 1.45 x 20 px";
    // The limit is 1.45 x 20 = 29 px. Going from 28.5 to 29.5 px crosses it while the sphere still
    // lies on the ray.
    offScreen.rings[0].screenX = 100 + 29.5f;
    EXPECT_EQ (pickRingAt (offScreen, { 200, 100 }, page), -1);

    auto flat = frame;
    flat.projection[5] = 0.0f;
    EXPECT_EQ (pickRingAt (flat, { 200, 100 }, page), -1) << "no focal term, no ray";
}

TEST (GenomePicking, TheNearestVisibleRingIsCentredInFrontAndNotTiny)
{
    struct Case
    {
        const char* why;
        std::vector<GenomePickRing> rings;
        int expected;
    };
    // World centres are all alike here, so the screen fields and the depth decide. The tiny ring
    // loses although it is exactly central and the big one is 50 px away; on a tie the lower index
    // stays.
    const Case cases[] = {
        { "behind the camera loses to any ring in front", { ring ("behind", {}, 100, 50, 20, -0.5f), ring ("edge", {}, 190, 95) }, 1 },
        { "closer to the centre wins", { ring ("off", {}, 160, 50), ring ("centre", {}, 105, 50) }, 1 },
        { "a tiny ring pays for its size", { ring ("tiny", {}, 100, 50, 4), ring ("big", {}, 150, 50, 20) }, 1 },
        { "outside the viewport pays extra", { ring ("outside", {}, 210, 50), ring ("inside", {}, 20, 90) }, 1 },
        { "the first on a tie", { ring ("a", {}, 120, 50), ring ("b", {}, 80, 50) }, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (pickNearestVisibleRing (frameOf (c.rings), nullptr), c.expected) << c.why;

    // The filter turns away the ring that would otherwise win. A null filter, as above, lets every
    // ring take part.
    const auto frame = frameOf ({ ring ("centre", {}, 100, 50), ring ("kept", {}, 150, 50) });
    EXPECT_EQ (pickNearestVisibleRing (frame, [] (const GenomePickRing& r) { return r.label == "kept"; }), 1);
    EXPECT_EQ (pickNearestVisibleRing (frameOf ({}), nullptr), -1);
}
