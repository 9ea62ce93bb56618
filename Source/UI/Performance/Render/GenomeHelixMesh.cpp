/*
 * Generates the vertices and triangle indices of a double helix with its backbones, filaments,
 * rungs, ornaments and note rings. The build first lays frames along a curved axis, then places
 * both strands around them, and everything after that reads those two arrays by frame index.
 * Backbones and filaments are swept as long ring strips into one mesh, while rungs and note rings
 * are put together from short tubes into another. A separate step sorts finished indices by the
 * render pass that needs them. Ring placement can be asked for later, and it uses the same
 * formulas as the build so that both agree.
 */
#include "GenomeHelixMesh.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvane::performance
{
namespace
{
    using V = HelixVector;

    constexpr float pi = 3.14159265358979323846f;
    constexpr float twoPi = 2.0f * pi;
    // Vectors no longer than this have no usable direction and are replaced by the caller's
    // fallback.
    constexpr float normaliseEpsilon = 1.0e-6f;
    // The cross product of two unit tangents has the sine of their angle as its length. Below this
    // value the frame is not turned, because the rotation axis would be mostly rounding noise.
    constexpr float transportEpsilon = 1.0e-5f;
    constexpr float tangentStep = 1.0f / 512.0f;
    // The hash is spread over 0 to 1, so about 46 percent of inputs come out as 1.
    constexpr float glintThreshold = 0.54f;
    constexpr int maxNoteRings = 64;

    // A note ring: 32 capped tubes of 6 segments and 6 capped contacts of 7.
    constexpr size_t noteRingVertices = 32 * (2 * 6 + 2) + 6 * (2 * 7 + 2);
    // A capped tube takes 6 indices per segment for its wall and 3 per segment for each cap, so 12
    // in all. That makes 2304 + 504 = 2808 indices and 448 + 96 = 544 vertices a ring. These
    // figures only size the reservation, but they should follow any change to appendNoteRing or
    // hasCaps.
    constexpr size_t noteRingIndices = 32 * (12 * 6) + 6 * (12 * 7);

    V operator+ (V a, V b) noexcept { return { a.x + b.x, a.y + b.y, a.z + b.z }; }
    V operator- (V a, V b) noexcept { return { a.x - b.x, a.y - b.y, a.z - b.z }; }
    V operator- (V a) noexcept { return { -a.x, -a.y, -a.z }; }
    V operator* (V a, float k) noexcept { return { a.x * k, a.y * k, a.z * k }; }
    V operator* (float k, V a) noexcept { return a * k; }
    float dot (V a, V b) noexcept { return a.x * b.x + a.y * b.y + a.z * b.z; }
    V cross (V a, V b) noexcept { return { a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x }; }
    float length (V a) noexcept { return std::sqrt (dot (a, a)); }

    // The fallback is returned as given, so it has to be a unit vector already where the caller
    // needs one.
    V normalise (V a, V fallback) noexcept
    {
        const auto l = length (a);
        return l > normaliseEpsilon ? a * (1.0f / l) : fallback;
    }

    V lerp (V a, V b, float f) noexcept { return a * (1.0f - f) + b * f; }

    // The component of v perpendicular to the unit axis, normalised.
    V perpendicularComponent (V v, V axis, V fallback) noexcept
    {
        return normalise (v - axis * dot (v, axis), fallback);
    }

    // Rodrigues' rotation formula. The axis must have unit length, otherwise the result is scaled
    // as well as turned.
    V rotateAbout (V v, V unitAxis, float angle) noexcept
    {
        const auto c = std::cos (angle), s = std::sin (angle);
        return v * c + cross (unitAxis, v) * s + unitAxis * (dot (unitAxis, v) * (1.0f - c));
    }

    float glintOf (uint32_t hashInput) noexcept
    {
        return hashUnit (hashInput) > glintThreshold ? 1.0f : 0.0f;
    }

    V axisPoint (float s) noexcept
    {
        // With s from 0 to 1, x runs evenly from -1.2 to 1.2 while y and z swing in slow waves. As
        // x always grows, neighbouring points never coincide and the tangent is always defined.
        return { 2.4f * s - 1.2f,
                 0.18f * std::sin (twoPi * (0.9f * s + 0.08f)) + 0.06f * std::sin (twoPi * (2.1f * s - 0.19f)),
                 0.34f * std::sin (twoPi * (0.66f * s - 0.05f)) + 0.18f * (s - 0.5f) };
    }

    V axisTangent (float s) noexcept
    {
        // A central difference whose ends are held within 0 to 1. At s = 0 it becomes one-sided,
        // from 0 to 1/512.
        return normalise (axisPoint (std::min (s + tangentStep, 1.0f)) - axisPoint (std::max (s - tangentStep, 0.0f)), { 1, 0, 0 });
    }

    GenomeMeshVertex makeVertex (V position, V normal, V tangent, float u, float v, float s01, float strand, float baseType,
                                 HelixMaterialRole role) noexcept
    {
        return { { position.x, position.y, position.z }, { normal.x, normal.y, normal.z }, { tangent.x, tangent.y, tangent.z },
                 { u, v }, s01, strand, baseType, (float) role };
    }

    bool hasCaps (HelixMaterialRole role) noexcept
    {
        // There is no default case, so a compiler can warn when a new role is not sorted into
        // either group. Tubes of the second group stay open at both ends.
        switch (role)
        {
            case HelixMaterialRole::dark:
            case HelixMaterialRole::band:
            case HelixMaterialRole::socket:
            case HelixMaterialRole::microRotor:
            case HelixMaterialRole::microSpoke:
            case HelixMaterialRole::microContact:
            case HelixMaterialRole::microCoil:
            case HelixMaterialRole::microHexMark:
                return true;
            case HelixMaterialRole::backbone:
            case HelixMaterialRole::legacy:
            case HelixMaterialRole::core:
            case HelixMaterialRole::glass:
            case HelixMaterialRole::rail:
            case HelixMaterialRole::bio:
            case HelixMaterialRole::cyanNerve:
            case HelixMaterialRole::amberNerve:
            case HelixMaterialRole::plasma:
                break;
        }

        return false;
    }

    /** Everything one rung's pieces share. */
    struct RungBuilder
    {
        // The builder holds references to the caller's lists, so it must not outlive them. All its
        // pieces are appended to these two lists.
        std::vector<GenomeMeshVertex>& vertices;
        std::vector<uint32_t>& indices;
        float r;          // rung radius
        float s01, glint;

        void tube (V p0, V p1, float radius, int segments, HelixMaterialRole role, float strand, float baseType) const
        {
            appendTubeSegment (vertices, indices, p0, p1, radius, segments, s01, baseType, role, strand);
        }

        // Strand 0 or 1 marks a piece belonging to one strand, and the default 2 marks one shared
        // by the whole rung. The glint is passed on in the vertex's base type slot.
        void tube (V p0, V p1, float radius, int segments, HelixMaterialRole role, float strand = 2.0f) const
        {
            tube (p0, p1, radius, segments, role, strand, glint);
        }

        // Places six short rods parallel to the axis at the corners of a hexagon, one every 60
        // degrees. The three directions are normalised here, and v is rebuilt from the other two
        // if it has no length.
        void hexMark (V centre, V axis, V u, V v, float ringRadius, float rodRadius, float halfLength, float strand) const
        {
            axis = normalise (axis, { 1, 0, 0 });
            u = normalise (u, { 0, 1, 0 });
            v = normalise (v, cross (axis, u));

            for (int i = 0; i < 6; ++i)
            {
                const auto point = centre + ringRadius * (std::sin (pi * (float) i / 3.0f) * v + std::cos (pi * (float) i / 3.0f) * u);
                tube (point - axis * halfLength, point + axis * halfLength, rodRadius, 6, HelixMaterialRole::microHexMark, strand);
            }
        }

        void microCoil (V start, V end, V axis, V u, V v, float coilTurns, float strand) const
        {
            // About 14 straight pieces make one turn, with at least 24 in all: 6 turns take 84
            // pieces and 7 take 98.
            const auto count = std::max (24, (int) (14.0f * coilTurns));
            // This is the curve's own point at angle 0, where the cosine is 1 and the sine 0, so
            // the first piece starts exactly on the coil.
            auto previous = start + 0.5f * r * u;

            for (int i = 1; i <= count; ++i)
            {
                const auto mu = (float) i / (float) count;
                const auto angle = twoPi * coilTurns * mu;
                const auto point = lerp (start, end, mu) + 0.5f * r * (std::cos (angle) * u + std::sin (angle) * v);
                tube (previous, point, 0.07f * r, 6, HelixMaterialRole::microCoil, strand);
                previous = point;
            }

            // A short, wide contact closes the coil at each end.
            for (const auto& at : { start, end })
                tube (at - axis * (0.105f * r), at + axis * (0.105f * r), 0.62f * r, 10, HelixMaterialRole::microContact, strand);
        }

        void ornamentA (V x, V y, V axis, V u, V v, float coilTurns, float strand) const
        {
            // The glass sleeve covers 20 to 80 percent of the stretch and the coil 28 to 72
            // percent, so the coil stays inside lengthwise. Its outer reach of 0.57 r and its
            // contacts of 0.62 r also fit within the sleeve's 0.82 r.
            const auto from = lerp (x, y, 0.2f), to = lerp (x, y, 0.8f);
            tube (from, to, 0.82f * r, 18, HelixMaterialRole::glass, strand);

            for (const auto& at : { from, to })
                tube (at - axis * (0.12f * r), at + axis * (0.12f * r), 0.98f * r, 12, HelixMaterialRole::microContact, strand);

            tube (from, to, 0.12f * r, 8, HelixMaterialRole::microSpoke, strand);
            microCoil (lerp (x, y, 0.28f), lerp (x, y, 0.72f), axis, u, v, coilTurns, strand);
        }

        void ornamentB (V centre, V axis, V u, V v, float phase, float k, float strand) const
        {
            // Here l is half the thickness of the main disc. The narrower contact is 1.35 times as
            // long and shows on both faces, while the core is shorter and lies inside the disc.
            // The factor k scales all parts together.
            const auto l = 0.105f * r * k;
            tube (centre - axis * l, centre + axis * l, 0.72f * r * k, 14, HelixMaterialRole::microRotor, strand);
            tube (centre - axis * (1.35f * l), centre + axis * (1.35f * l), 0.48f * r * k, 12, HelixMaterialRole::microContact, strand);
            tube (centre - axis * (0.55f * l), centre + axis * (0.55f * l), 0.22f * r * k, 10, HelixMaterialRole::core, strand);

            // Each rod runs right through the centre, so three rods 120 degrees apart show as six
            // arms 60 degrees apart.
            for (int i = 0; i < 3; ++i)
            {
                const auto angle = twoPi * (float) i / 3.0f + phase;
                const auto e = normalise (std::cos (angle) * u + std::sin (angle) * v, u);
                tube (centre - e * (0.54f * r * k), centre + e * (0.54f * r * k), 0.055f * r * k, 6, HelixMaterialRole::microSpoke, strand);
            }

            hexMark (centre, axis, u, v, 0.58f * r * k, 0.045f * r * k, 0.04f * r * k, strand);
        }

        void ornamentC (V centre, V axis, V side, V third, float phase, float k, float strand) const
        {
            // Two discs lie side by side with centres 1.45 times the big radius apart. Their radii
            // add up to 1.92 times it, so they overlap.
            const auto big = 0.56f * r * k, offset = 0.725f * big, f = 0.095f * r * k;
            const auto a1 = centre - side * offset, a2 = centre + side * offset;
            tube (a1 - axis * f, a1 + axis * f, big, 14, HelixMaterialRole::microRotor, strand);
            tube (a2 - axis * f, a2 + axis * f, 0.92f * big, 14, HelixMaterialRole::microRotor, strand);
            tube (a1, a2, 0.065f * r * k, 6, HelixMaterialRole::microSpoke, strand);
            tube (a1 + side * (0.7f * big), a2 - side * (0.7f * big), 0.06f * r * k, 6, HelixMaterialRole::microContact, strand);

            for (int i = 0; i < 4; ++i)
            {
                const auto gamma = (float) i * pi / 2.0f + phase;
                const auto e1 = normalise (std::cos (gamma) * side + std::sin (gamma) * third, side);
                tube (a1 - e1 * (0.55f * big), a1 + e1 * (0.55f * big), 0.045f * r * k, 6, HelixMaterialRole::microSpoke, strand);
            }

            for (int i = 0; i < 4; ++i)
            {
                // The phase enters with a minus sign, so as it grows these spokes turn against
                // those of the first disc. The 0.36 sets them at a different starting angle.
                const auto gamma = 0.36f - ((float) i * pi / 2.0f + phase);
                const auto e2 = normalise (std::cos (gamma) * side + std::sin (gamma) * third, side);
                tube (a2 - e2 * (0.5f * big), a2 + e2 * (0.5f * big), 0.042f * r * k, 6, HelixMaterialRole::microSpoke, strand);
            }
        }
    };

    void appendRung (const HelixMeshSettings& settings, std::vector<GenomeMeshVertex>& vertices, std::vector<uint32_t>& indices,
                     V p, V q, const HelixSpineFrame& frame, const HelixStrandSample& sample, int rungSegments, float s01,
                     float glint, int rung)
    {
        // The segment count doubles as the level of detail: further pieces appear from 8, 10, 20
        // and 30 upwards. The minimum of 4 is the same one appendTubeSegment applies.
        const auto m = rungSegments < 5 ? 4 : rungSegments;
        const auto r = settings.rungRadius;
        const RungBuilder b { vertices, indices, r, s01, glint };
        // Positions along the rung are given as fractions, 0 at p on strand A's side and 1 at q on
        // strand B's.
        const auto F = [&] (float f) { return lerp (p, q, f); };

        const auto axis = normalise (q - p, { 1, 0, 0 });
        // The side direction is the helix tangent with its part along the rung removed. If the two
        // are parallel nothing remains, and a direction square to the rung is taken instead.
        const auto side0 = perpendicularComponent (frame.tangent, axis, normalise (cross (axis, { 0, 1, 0 }), { 0, 0, 1 }));
        const auto third0 = normalise (cross (axis, side0), frame.normal);

        // Each rung is twisted about its own axis by up to 0.1 radians at low detail or 0.21
        // otherwise. The hash takes only the rung number, so the twist is the same in every build,
        // whatever the seed.
        const auto beta = (hashUnit ((uint32_t) rung * 193u + 17u) - 0.5f) * (m < 8 ? 0.2f : 0.42f);
        const auto side = normalise (std::cos (beta) * side0 + std::sin (beta) * third0, side0);
        const auto third = normalise (cross (axis, side), third0);

        // Plasma, core and glass are nested at 0.28, 0.46 and 0.92 r. The glass runs from 13 to 87
        // percent, so its ends disappear into the dark sleeves, which reach to 17 and from 83
        // percent.
        b.tube (F (0.18f), F (0.82f), 0.46f * r, m, HelixMaterialRole::core);
        b.tube (F (0.2f), F (0.8f), 0.28f * r, m, HelixMaterialRole::plasma);
        b.tube (F (0.13f), F (0.87f), 0.92f * r, m, HelixMaterialRole::glass);
        b.tube (F (0.03f), F (0.17f), 1.55f * r, m, HelixMaterialRole::dark);
        b.tube (F (0.83f), F (0.97f), 1.55f * r, m, HelixMaterialRole::dark);

        const auto halfBand = (m < 10 ? 0.36f : 0.42f) * r;

        // Five bands, evenly 12 percent apart and centred on the rung's middle. At 1.08 r they
        // stand just proud of the glass.
        for (const auto f : { 0.28f, 0.40f, 0.52f, 0.64f, 0.76f })
            b.tube (F (f) - axis * halfBand, F (f) + axis * halfBand, 1.08f * r, m, HelixMaterialRole::band);

        b.tube (p - axis * (0.62f * r), p + axis * (0.62f * r), 1.95f * r, m, HelixMaterialRole::socket, 0.0f);
        b.tube (q - axis * (0.62f * r), q + axis * (0.62f * r), 1.95f * r, m, HelixMaterialRole::socket, 1.0f);

        if (m >= 8)
        {
            // Thin tubes get half the roundness: 14 segments become 7, and never fewer than 4.
            const auto mh = std::max (4, m / 2);

            for (const auto sign : { 1.0f, -1.0f })
                b.tube (F (0.18f) + side * (sign * 1.45f * r), F (0.82f) + side * (sign * 1.45f * r), 0.22f * r, mh, HelixMaterialRole::rail);

            if (m > 9)
                for (const auto sign : { 1.0f, -1.0f })
                    b.tube (F (0.18f) + third * (sign * 1.18f * r), F (0.82f) + third * (sign * 1.18f * r), 0.16f * r, mh, HelixMaterialRole::rail);

            // The link stops 0.35 backbone radii short of the strand's centre line, which is
            // inside the backbone tube, so no gap shows at the joint.
            b.tube (p, sample.strandA - sample.directionA * (0.35f * settings.backboneRadius), 0.72f * r, mh, HelixMaterialRole::socket, 0.0f);
            b.tube (q, sample.strandB - sample.directionB * (0.35f * settings.backboneRadius), 0.72f * r, mh, HelixMaterialRole::socket, 1.0f);
        }

        // With makeHelixMeshSettings the highest tier has 10 segments at scale 1 and 20 at scale
        // 2, so the detail below appears only when the scale is raised.
        if (m < 20)
            return;

        // The detail decoration along the rung.
        const auto h = 4.0f * pi * s01 + 0.37f * (float) rung;
        // Ornament A takes the middle stretch from 30 to 70 percent. Its sleeve therefore covers
        // 38 to 62 percent of the rung and its coil about 41 to 59 percent.
        b.ornamentA (F (0.3f), F (0.7f), axis, side, third, m >= 30 ? 7.0f : 6.0f, 2.0f);

        if (m >= 30)
        {
            // Two B ornaments sit on opposite sides of the rung and a C ornament on the third
            // direction. Their angles come from h, which changes with the position along the helix
            // and the rung number, so neighbouring rungs don't look alike.
            b.ornamentB (F (0.42f) + side * (1.62f * r), axis, side, third, 0.73f * h, 0.58f, 2.0f);
            b.ornamentB (F (0.58f) - side * (1.62f * r), axis, side, third, 0.91f * h + 0.8f, 0.58f, 2.0f);
            b.ornamentC (F (0.5f) + third * (1.45f * r), axis, side, third, h, 0.52f, 2.0f);
        }

        for (const auto sign : { 1.0f, -1.0f })
            b.tube (F (0.2f) + side * (sign * 0.95f * r), F (0.8f) + side * (sign * 0.95f * r), 0.08f * r, 7, HelixMaterialRole::microSpoke);

        if (m >= 30)
            b.hexMark (F (0.62f), axis, side, third, 0.72f * r, 0.052f * r, 0.045f * r, 2.0f);

        // The contacts lie in mirrored pairs, and the outer pair covers the ends of the glass
        // tube.
        for (const auto f : { 0.13f, 0.21f, 0.79f, 0.87f })
            b.tube (F (f) - axis * (0.14f * r), F (f) + axis * (0.14f * r), 1.3f * r, 12, HelixMaterialRole::microContact);

        // The decoration at each end: P on strand A, then Q on strand B.
        const auto u = hashUnit ((uint32_t) rung * 1193u + 271u);
        // The end pieces are tilted by up to 0.12 radians either way. The same hash value also
        // sets the starting angle of the ornament B at each end.
        const auto tau = (u - 0.5f) * 0.24f;
        const auto tilted = normalise (std::cos (tau) * side + std::sin (tau) * third, side);
        const auto across = normalise (cross (axis, tilted), third);
        const auto seg = m < 30 ? 14 : 18;

        // One loop serves both ends. The sign makes out point away from the rung, against the axis
        // at p and along it at q, so the second stack is the mirror image of the first.
        for (const auto& [end, sign, strand] : { std::tuple { p, -1.0f, 0.0f }, std::tuple { q, 1.0f, 1.0f } })
        {
            const auto out = axis * sign;
            const auto base = end + out * (0.18f * r);
            b.tube (base - out * (0.16f * r), base + out * (0.16f * r), 1.78f * r, seg, HelixMaterialRole::microContact, strand);
            b.tube (base - out * (0.28f * r), base - out * (0.14f * r), 1.3f * r, seg, HelixMaterialRole::microRotor, strand);
            b.tube (base + out * (0.12f * r), base + out * (0.26f * r), 1.08f * r, seg, HelixMaterialRole::microContact, strand);
            b.hexMark (base + out * (0.05f * r), out, tilted, across, 1.36f * r, 0.066f * r, 0.052f * r, strand);

            // Adding the strand number shifts the angle by one radian at q, so the two ends
            // differ.
            if (m > 29)
                b.ornamentB (base + out * (0.44f * r), out, tilted, across, u * twoPi + strand, 1.0f, strand);
        }
    }

    NoteRingPlacement placeNoteRing (const HelixMeshSettings& settings, const HelixSpineFrame& frame, const HelixStrandSample& sample)
    {
        // These are the same two end points that buildGenomeHelixMesh computes for a rung, so the
        // centre lies halfway along it. If one formula changes the other must too, or rings would
        // leave their rungs.
        const auto reach = settings.helixRadius * settings.rungReach;
        const auto a = frame.position + sample.directionA * reach;
        const auto b = frame.position + sample.directionB * reach;
        NoteRingPlacement placement;
        placement.valid = true;
        placement.centre = (a + b) * 0.5f;
        placement.axis = normalise (b - a, { 1, 0, 0 });
        placement.u = perpendicularComponent (frame.tangent, placement.axis, normalise (cross (placement.axis, { 0, 1, 0 }), { 0, 0, 1 }));
        placement.v = normalise (cross (placement.axis, placement.u), frame.normal);
        return placement;
    }

    void appendNoteRing (const HelixMeshSettings& settings, std::vector<GenomeMeshVertex>& vertices,
                         std::vector<uint32_t>& indices, const HelixSpineFrame& frame, const HelixStrandSample& sample,
                         int ringIndex)
    {
        // The ring stands square to the rung with a radius of 4.15 r, well outside the rung's own
        // tubes.
        const auto r = settings.rungRadius;
        const auto placement = placeNoteRing (settings, frame, sample);
        const auto centre = placement.centre, axis = placement.axis, u = placement.u, v = placement.v;
        const auto e = 4.15f * r;
        // The ring's number travels in the base type slot as 64 plus the index, so ring 3 carries
        // 67. Other geometry built here has 0 or 1 in that slot, which keeps note rings
        // recognisable.
        const RungBuilder builder { vertices, indices, r, frame.s, 64.0f + (float) ringIndex };

        const auto pointAt = [&] (float angle) { return centre + e * (std::cos (angle) * u + std::sin (angle) * v); };

        // The circle is drawn as 32 straight chords. The last one ends at a full turn, where the
        // first began.
        for (int k = 0; k < 32; ++k)
            builder.tube (pointAt (twoPi * (float) k / 32.0f), pointAt (twoPi * (float) (k + 1) / 32.0f), 0.115f * r, 6,
                          HelixMaterialRole::microHexMark);

        for (int k = 0; k < 6; ++k)
        {
            // Six contacts sit on the circle 60 degrees apart. They point along the rung and so
            // cross the ring's plane.
            const auto point = centre + e * normalise (std::cos (pi * (float) k / 3.0f) * u + std::sin (pi * (float) k / 3.0f) * v, u);
            builder.tube (point - axis * (0.46f * r), point + axis * (0.46f * r), 0.155f * r, 7, HelixMaterialRole::microContact);
        }
    }
} // namespace

//==============================================================================
float hashUnit (uint32_t x) noexcept
{
    // Shifts and multiplications mix the bits, with unsigned overflow wrapping as intended. Only
    // the low 24 bits are kept, which a float holds exactly, so the result is at least 0 and
    // always below 1. An input of 0 gives 0.
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return (float) (x & 0xFFFFFFu) / 16777216.0f;
}

int helixRungCount (const HelixMeshSettings& settings) noexcept
{
    // Ten base pairs a turn over 2.5 turns make 25 rungs. Very short helices still get 8.
    return std::max (8, (int) std::round (settings.basePairsPerTurn * settings.turns));
}

HelixMeshSettings makeHelixMeshSettings (int qualityTier, float levelOfDetailScale, int32_t seed, int32_t noteRungCount)
{
    static constexpr int baseSamples[] { 144, 192, 256, 320 };
    static constexpr int baseBackbone[] { 8, 12, 14, 18 };
    static constexpr int baseRung[] { 6, 8, 8, 10 };

    // Both inputs are clamped before use: the tier because it indexes the tables, the scale
    // because the factors below assume at least 1.
    const auto q = (size_t) std::clamp (qualityTier, 0, 3);
    const auto a = std::clamp (levelOfDetailScale, 1.0f, 3.6f);

    HelixMeshSettings settings;
    // Samples grow more slowly than the scale: tier 2 at scale 2 gives 1.85 * 256, rounded to 474.
    // The upper limits take hold at the top, where tier 3 at 3.6 would ask for 1027 samples and
    // gets 768.
    settings.samples = std::clamp ((int) std::round ((1.0f + 0.85f * (a - 1.0f)) * (float) baseSamples[q]), 96, 768);
    settings.backboneSegments = std::clamp ((int) std::round ((float) baseBackbone[q] * a), 6, 48);
    settings.rungSegments = std::clamp ((int) std::round ((float) baseRung[q] * a), 5, 36);
    settings.seed = seed;
    settings.noteRungCount = noteRungCount;
    return settings;
}

// Joins consecutive rings of equal size into a tube wall, two triangles to each quad. The rings
// must lie one after another in the vertex list from baseIndex on. Fewer than two rings add
// nothing.
void appendRingStrip (std::vector<uint32_t>& indices, int rings, int segments, uint32_t baseIndex)
{
    if (rings < 2)
        return;

    for (int ring = 0; ring < rings - 1; ++ring)
        for (int k = 0; k < segments; ++k)
        {
            // The last column connects back to the first, so a ring needs no doubled vertex. With
            // 4 segments and base 0, k = 3 gives the triangles 3, 7, 4 and 3, 4, 0.
            const auto next = (k + 1) % segments;
            const auto lo = baseIndex + (uint32_t) (ring * segments + k);
            const auto loNext = baseIndex + (uint32_t) (ring * segments + next);
            const auto up = lo + (uint32_t) segments, upNext = loNext + (uint32_t) segments;
            indices.insert (indices.end(), { lo, up, upNext, lo, upNext, loNext });
        }
}

// Appends one straight tube: a ring of vertices at each end with normals pointing outwards, the
// wall between them, and discs at both ends if the role calls for them. That is 2 * segments
// vertices, plus 2 with caps.
void appendTubeSegment (std::vector<GenomeMeshVertex>& vertices, std::vector<uint32_t>& indices, HelixVector p0,
                        HelixVector p1, float radius, int segments, float s01, float baseType, HelixMaterialRole role,
                        float strand)
{
    segments = segments < 5 ? 4 : segments;
    const auto axis = normalise (p1 - p0, { 1, 0, 0 });
    // A tube parallel to y has no cross product with y, so z serves as its side direction.
    const auto side = normalise (cross (axis, { 0, 1, 0 }), { 0, 0, 1 });
    const auto up = normalise (cross (axis, side), { 0, 1, 0 });
    // Read before the list grows, because the indices are absolute. This is what lets many tubes
    // share one pair of lists.
    const auto base = (uint32_t) vertices.size();

    vertices.resize (base + (size_t) (2 * segments));

    for (int k = 0; k < segments; ++k)
    {
        const auto angle = twoPi * (float) k / (float) segments;
        const auto direction = normalise (std::sin (angle) * up + std::cos (angle) * side, side);
        const auto u = (float) k / (float) segments;
        vertices[base + (size_t) k] = makeVertex (p0 + direction * radius, direction, axis, u, 0.0f, s01, strand, baseType, role);
        vertices[base + (size_t) (segments + k)] = makeVertex (p1 + direction * radius, direction, axis, u, 1.0f, s01, strand, baseType, role);
    }

    appendRingStrip (indices, 2, segments, base);

    if (! hasCaps (role))
        return;

    // The caps reuse the wall's ring vertices, so only the two centre points are new.
    const auto ring0 = base, ring1 = base + (uint32_t) segments;
    const auto centre0 = (uint32_t) vertices.size();
    vertices.push_back (makeVertex (p0, -axis, axis, 0.5f, 0.0f, s01, strand, baseType, role));
    const auto centre1 = (uint32_t) vertices.size();
    vertices.push_back (makeVertex (p1, axis, axis, 0.5f, 1.0f, s01, strand, baseType, role));

    for (int k = 0; k < segments; ++k)
    {
        const auto next = (uint32_t) ((k + 1) % segments);
        // The caps face opposite ways, so their corners run in opposite order.
        indices.insert (indices.end(), { centre0, ring0 + next, ring0 + (uint32_t) k });
        indices.insert (indices.end(), { centre1, ring1 + (uint32_t) k, ring1 + next });
    }
}

// Groups whole triangles by pass, so that each pass can draw a single range. A triangle needed by
// several passes is copied into each of them, so the result can be longer than the input. One that
// no pass keeps is left out.
PassOrderedIndices orderIndicesByMaterialPass (const std::vector<GenomeMeshVertex>& vertices,
                                               const std::vector<uint32_t>& indices, bool backbone)
{
    // The passes (bits 0, 1, 2) that keep a role, as the backbone and rung shaders test it.
    auto passesOf = [backbone] (int role) -> unsigned
    {
        // Value 6 has bits 1 and 2 set, so roles 9 and 10 are drawn in both the second and the
        // third pass. The role numbers here are the enum's values as stored in the vertices, and
        // must change together with the enum and the shaders.
        if (backbone)
            return role == 0 || role == 8 ? 1u : role == 9 || role == 10 ? 6u : 0u;
        switch (role)
        {
            case 1: case 4: case 5: case 6: case 7: case 11: case 12: case 13: case 14: case 15: return 1u;
            case 2: case 3: return 2u;
            case 16: return 4u;
            default: return 0u;
        }
    };

    // A pixel's role is interpolated between the corners' roles and kept within half a role
    // of a whole one, so every whole role in that range may show.
    std::array<std::vector<uint32_t>, 3> byPass;
    // One or two indices left over at the end form no triangle and are ignored.
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        auto low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
        for (size_t corner = 0; corner < 3; ++corner)
        {
            const auto index = indices[t + corner];
            // An index beyond the vertex list counts as role 0 instead of being read.
            const auto role = index < vertices.size() ? vertices[index].aMaterialRole : 0.0f;
            low = std::min (low, role);
            high = std::max (high, role);
        }
        unsigned passes = 0;
        // If all corners have role 9, only 9 is tested, as the range is 8.5 to 9.5. Corners of
        // roles 1 and 3 give 1, 2 and 3, so a rung triangle like that goes into the first two
        // passes.
        for (auto role = (int) std::ceil (low - 0.5f); (float) role <= high + 0.5f && role <= 16; ++role)
            passes |= passesOf (role);
        for (size_t pass = 0; pass < 3; ++pass)
            if ((passes & (1u << pass)) != 0)
                byPass[pass].insert (byPass[pass].end(), indices.begin() + (std::ptrdiff_t) t, indices.begin() + (std::ptrdiff_t) t + 3);
    }

    PassOrderedIndices ordered;
    for (size_t pass = 0; pass < 3; ++pass)
    {
        // Start and count are measured in indices, not triangles or bytes. Triangles keep their
        // original order within a pass.
        ordered.first[pass] = ordered.indices.size();
        ordered.count[pass] = byPass[pass].size();
        ordered.indices.insert (ordered.indices.end(), byPass[pass].begin(), byPass[pass].end());
    }
    return ordered;
}

// The seed affects only the glints and the last value of each node. Positions depend on the other
// settings alone, so changing the seed leaves the shape as it was.
void buildGenomeHelixMesh (const HelixMeshSettings& settings, GenomeHelixMesh& mesh)
{
    // Cleared, not replaced: a rebuild into the same mesh reuses its storage.
    for (auto* list : { &mesh.backboneVertices, &mesh.rungVertices })
        list->clear();

    for (auto* list : { &mesh.backboneIndices, &mesh.rungIndices })
        list->clear();

    mesh.nodes.clear();
    mesh.frames.clear();
    mesh.strandSamples.clear();

    // These minimums also cover settings that were filled in by hand. With at least 16 samples,
    // the divisions by n - 1 can't meet a zero.
    const auto n = std::max (16, settings.samples);
    const auto c = std::max (6, settings.backboneSegments);
    // Converted to unsigned first, so negative and large seeds wrap around in a defined way.
    const auto seedHash = (uint32_t) settings.seed * 6271u;

    // The axis with parallel-transport frames.
    mesh.frames.reserve ((size_t) n);
    const auto t0 = axisTangent (0.0f);
    // The starting normal comes from y, or from z when the axis starts almost parallel to y and
    // the projection would nearly vanish.
    const V reference = std::abs (t0.y) > 0.92f ? V { 0, 0, 1 } : V { 0, 1, 0 };
    auto normal = normalise (reference - t0 * dot (reference, t0), { 0, 1, 0 });
    auto previousTangent = t0;

    for (int i = 0; i < n; ++i)
    {
        const auto s = n > 1 ? (float) i / (float) (n - 1) : 0.0f;
        const auto t = axisTangent (s);
        const auto rotationAxis = cross (previousTangent, t);

        // The normal is carried along by the smallest turn that takes the previous tangent to this
        // one. Picking a new normal at each sample could make it jump, and both strands would
        // twist with it. In the first round the tangents are equal, so nothing turns.
        if (length (rotationAxis) > transportEpsilon)
            normal = rotateAbout (normal, normalise (rotationAxis, { 0, 0, 1 }),
                                  std::atan2 (length (rotationAxis), std::clamp (dot (previousTangent, t), -1.0f, 1.0f)));

        // Removes the small part along the tangent that rounding leaves behind, which would
        // otherwise build up over hundreds of samples.
        normal = normalise (normal - t * dot (normal, t), { 0, 1, 0 });
        const auto binormal = normalise (cross (t, normal), { 0, 0, 1 });
        mesh.frames.push_back ({ axisPoint (s), t, normal, binormal, s });
        previousTangent = t;
    }

    // The strands.
    const auto phaseStep = settings.turns * twoPi / (float) (n - 1) * (settings.rightHanded ? 1.0f : -1.0f);
    // The groove is the angle by which strand B leads strand A around the axis. The step above
    // spreads the turns over n - 1 intervals: 2 turns over 145 samples are 5 degrees each,
    // negative for a left-handed helix.
    const auto groove = settings.grooveDegrees * pi / 180.0f;
    mesh.strandSamples.reserve ((size_t) n);

    for (int i = 0; i < n; ++i)
    {
        const auto& f = mesh.frames[(size_t) i];
        const auto angleA = (float) i * phaseStep + settings.phase;
        const auto angleB = angleA + groove;
        const auto dA = normalise (std::cos (angleA) * f.normal + std::sin (angleA) * f.binormal, f.normal);
        const auto dB = normalise (std::cos (angleB) * f.normal + std::sin (angleB) * f.binormal, f.normal);
        mesh.strandSamples.push_back ({ f.position + dA * settings.helixRadius, f.position + dB * settings.helixRadius, dA, dB,
                                        angleA, angleB, f.s });
    }

    // Backbones, then the filaments, into the backbone mesh.
    const auto filamentSegments = [c] { const auto fs = std::min (c / 2, 8); return fs < 6 ? 5 : fs; }();
    // Filaments have half the backbone's segments, held between 5 and 8: 8 gives 5, 12 gives 6 and
    // 18 gives 8. The reservation is exact for two backbones and four filaments: n = 144 and c = 8
    // need 144 * 36 = 5184 vertices.
    mesh.backboneVertices.reserve ((size_t) (n * (2 * c + 4 * filamentSegments)));
    mesh.backboneIndices.reserve ((size_t) ((n - 1) * 6 * (2 * c + 4 * filamentSegments)));

    for (int strand = 0; strand < 2; ++strand)
    {
        const auto base = (uint32_t) mesh.backboneVertices.size();

        for (int i = 0; i < n; ++i)
        {
            const auto& f = mesh.frames[(size_t) i];
            const auto& sample = mesh.strandSamples[(size_t) i];
            // The second strand's tangent is reversed, so the two run in opposite directions as in
            // DNA. The rings are still stored in order of rising s for both.
            const auto t = strand == 0 ? f.tangent : -f.tangent;
            const auto d = strand == 0 ? sample.directionA : sample.directionB;
            const auto centre = strand == 0 ? sample.strandA : sample.strandB;
            const auto w = normalise (cross (t, d), { 0, 1, 0 });
            // One value serves a whole ring. It depends on the frame and the seed but not on the
            // strand, so both backbones light up at the same places.
            const auto glint = glintOf ((uint32_t) i * 9781u + seedHash);

            for (int k = 0; k < c; ++k)
            {
                const auto angle = twoPi * (float) k / (float) c;
                const auto ring = normalise (std::sin (angle) * w + std::cos (angle) * d, d);
                mesh.backboneVertices.push_back (makeVertex (centre + ring * settings.backboneRadius, ring, t, (float) k / (float) c,
                                                             f.s, f.s, (float) strand, glint, HelixMaterialRole::backbone));
            }
        }

        appendRingStrip (mesh.backboneIndices, n, c, base);
    }

    struct Filament
    {
        // The radius is a share of the backbone's. The turns count how often the filament winds
        // around its strand over the full length, with the sign giving the direction. The gap is
        // an absolute distance, and the id shifts the waves and the glints so that filaments
        // differ.
        int strand;
        float radiusFactor, turns, phase, gap;
        HelixMaterialRole role;
        int id;
    };

    // Each strand carries one cyan and one thinner amber filament. The pairs on the two strands
    // wind in opposite directions.
    static constexpr Filament filaments[] {
        { 0, 0.185f, 0.22f, 3.3415928f, 0.0008f, HelixMaterialRole::cyanNerve, 301 },
        { 1, 0.185f, -0.18f, 2.9615927f, 0.0008f, HelixMaterialRole::cyanNerve, 401 },
        { 0, 0.13f, 0.58f, 4.1615925f, 0.0004f, HelixMaterialRole::amberNerve, 701 },
        { 1, 0.13f, -0.54f, 2.1815927f, 0.0004f, HelixMaterialRole::amberNerve, 801 },
    };

    for (const auto& filament : filaments)
    {
        const auto base = (uint32_t) mesh.backboneVertices.size();
        const auto radius = filament.radiusFactor * settings.backboneRadius;
        const auto e = (float) filament.id;

        for (int i = 0; i < n; ++i)
        {
            const auto& f = mesh.frames[(size_t) i];
            const auto& sample = mesh.strandSamples[(size_t) i];
            const auto centre = filament.strand == 0 ? sample.strandA : sample.strandB;
            const auto d = filament.strand == 0 ? sample.directionA : sample.directionB;
            const auto t = filament.strand == 0 ? f.tangent : -f.tangent;
            const auto side = normalise (cross (f.tangent, d), f.binormal);
            // The angle around the strand is a steady winding plus a wobble of 0.18 radians that
            // repeats three times along the length.
            const auto alpha = 0.18f * std::sin (twoPi * (3.0f * f.s + 0.071f * e)) + filament.turns * twoPi * f.s + filament.phase;
            const auto out = normalise (std::cos (alpha) * d + std::sin (alpha) * side, d);
            // The centre lies 0.72 radii above the backbone's surface, plus the gap. The tube's
            // own radius never falls below 0.84 of the nominal one, so apart from the small gap it
            // sinks partly into the backbone and doesn't float over it.
            const auto filamentCentre = centre + out * (filament.gap + settings.backboneRadius + 0.72f * radius);
            // Seven gentle swellings along the length vary the thickness by 16 percent either way.
            const auto localRadius = radius * (1.0f + 0.16f * std::sin (twoPi * (7.0f * f.s + 0.137f * e)));
            const auto q = normalise (cross (t, out), { 0, 1, 0 });
            const auto glint = glintOf ((uint32_t) (filament.id + i) * 9781u + seedHash);

            for (int k = 0; k < filamentSegments; ++k)
            {
                const auto angle = twoPi * (float) k / (float) filamentSegments;
                const auto direction = normalise (std::cos (angle) * out + std::sin (angle) * q, out);
                mesh.backboneVertices.push_back (makeVertex (filamentCentre + direction * localRadius, direction, t,
                                                             (float) k / (float) filamentSegments, f.s, f.s, (float) filament.strand,
                                                             glint, filament.role));
            }
        }

        appendRingStrip (mesh.backboneIndices, n, filamentSegments, base);
    }

    // Rungs, nodes and note rings.
    const auto rungs = helixRungCount (settings);
    // The count is limited to 64, so the markers from appendNoteRing stay between 64 and 127.
    const auto noteRings = std::clamp (settings.noteRungCount, 0, maxNoteRings);
    const auto noteStart = firstNoteRingRung (rungs, noteRings);
    const auto reach = settings.helixRadius * settings.rungReach;
    mesh.nodes.reserve ((size_t) (2 * rungs));

    for (int j = 0; j < rungs; ++j)
    {
        // noteRingPlacement finds its frame through the same function, which is why a ring asked
        // for later matches the one built here.
        const auto m = rungFrameIndex (j, rungs, n);
        const auto& frame = mesh.frames[(size_t) m];
        const auto& sample = mesh.strandSamples[(size_t) m];
        // The same formula as for the backbones, so a rung has the glint of the backbone rings at
        // its frame.
        const auto glint = glintOf (seedHash + (uint32_t) m * 9781u);
        const auto p = frame.position + sample.directionA * reach;
        const auto q = frame.position + sample.directionB * reach;

        appendRung (settings, mesh.rungVertices, mesh.rungIndices, p, q, frame, sample, settings.rungSegments, frame.s, glint, j);

        // Every rung has the same pieces: the first one tells how much all of them take.
        if (j == 0)
        {
            // This must come before the first note ring is added. At this point the lists hold
            // exactly one rung, and a ring in them would be multiplied by the number of rungs.
            mesh.rungVertices.reserve (mesh.rungVertices.size() * (size_t) rungs + (size_t) noteRings * noteRingVertices);
            mesh.rungIndices.reserve (mesh.rungIndices.size() * (size_t) rungs + (size_t) noteRings * noteRingIndices);
        }

        // Rings occupy one unbroken run of rungs and are numbered from its start. If more rings
        // are asked for than there are rungs, the loop simply ends first.
        if (j >= noteStart && j < noteStart + noteRings)
            appendNoteRing (settings, mesh.rungVertices, mesh.rungIndices, frame, sample, j - noteStart);

        // Every seventh rung has a larger node: rungs 0, 7 and 14 on strand A, and 3, 10 and 17 on
        // strand B.
        const auto radiusA = (j % 7 == 0 ? 4.8f : 3.2f) * settings.backboneRadius;
        const auto radiusB = (j % 7 == 3 ? 4.8f : 3.2f) * settings.backboneRadius;
        // Nodes are stored in pairs, so rung j has its strand A node at 2 * j and its strand B
        // node at 2 * j + 1.
        mesh.nodes.push_back ({ { sample.strandA.x, sample.strandA.y, sample.strandA.z }, radiusA, frame.s, 0.0f, glint,
                                hashUnit ((uint32_t) m * 31u + (uint32_t) settings.seed) });
        mesh.nodes.push_back ({ { sample.strandB.x, sample.strandB.y, sample.strandB.z }, radiusB, frame.s, 1.0f, glint,
                                hashUnit ((uint32_t) m * 47u + (uint32_t) settings.seed) });
    }
}

int firstNoteRingRung (int rungCount, int noteRingCount) noexcept
{
    // Centres the run of rings on the helix: 25 rungs with 12 rings start at 12 - 6 = 6 and end at
    // rung 17. With more rings than rungs it starts at 0.
    return rungCount / 2 < noteRingCount / 2 ? 0 : std::min (std::max (0, rungCount - noteRingCount), rungCount / 2 - noteRingCount / 2);
}

int rungFrameIndex (int rung, int rungCount, int frameCount) noexcept
{
    // Spreads the rungs evenly from the first frame to the last: with 25 rungs and 193 frames,
    // rung 1 lands on frame 8 and rung 24 on frame 192. A single rung divides by 1 and uses frame
    // 0.
    return std::min ((int) std::round ((float) rung * (float) (frameCount - 1) / (float) std::max (rungCount - 1, 1)), frameCount - 1);
}

NoteRingPlacement noteRingPlacement (const HelixMeshSettings& settings, const GenomeHelixMesh& mesh, int rung)
{
    // The settings must be those the mesh was built with, because the rung count comes from them
    // and the frames from the mesh. Any existing rung is accepted, whether or not it carries a
    // ring.
    const auto rungs = helixRungCount (settings);
    const auto n = (int) std::min (mesh.frames.size(), mesh.strandSamples.size());

    // A rung out of range or a mesh not yet built yields a default placement, in which valid was
    // not set here.
    if (rung < 0 || rung >= rungs || n <= 0)
        return {};

    const auto m = rungFrameIndex (rung, rungs, n);
    return placeNoteRing (settings, mesh.frames[(size_t) m], mesh.strandSamples[(size_t) m]);
}

} // namespace orvane::performance
