/*
 * Builds helix meshes from settings with buildGenomeHelixMesh and measures them with
 * validateHelixTopology, whose report carries a pass flag, measured ratios and error texts. Sound
 * meshes come first, then copies spoiled in one respect at a time, then a mesh below the
 * validator's minimum size. Later tests read the vertices directly, where a role number and a base
 * type tell what a piece belongs to. The last test takes the finished index lists and checks how
 * orderIndicesByMaterialPass splits them into three passes.
 */
#include "UI/Performance/Render/GenomeHelixMesh.h"
#include "UI/Performance/Render/GenomeHelixTopology.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace
{
using namespace orvane::performance;

// Returns the mesh by value, so a test can damage or shorten its own copy without touching another
// test's.
GenomeHelixMesh build (const HelixMeshSettings& settings)
{
    GenomeHelixMesh mesh;
    buildGenomeHelixMesh (settings, mesh);
    return mesh;
}

// Puts a "|" after each error, so a comparison fixes the number and order of the errors as well as
// their wording. A report without errors gives an empty string.
std::string errorsOf (const HelixTopologyReport& report)
{
    std::string text;

    for (const auto& e : report.errors)
        text += e + "|";

    return text;
}

TEST (GenomeHelixMesh, TheRenderersSettingsPassAtEveryTierAndLevelOfDetail)
{
    for (int tier = 0; tier < 4; ++tier)
        for (const auto scale : { 1.0f, 1.6f, 2.4f, 3.0f, 3.6f })
        {
            SCOPED_TRACE ("tier " + std::to_string (tier) + " scale " + std::to_string (scale));
            const auto settings = makeHelixMeshSettings (tier, scale, 7, 12);
            const auto mesh = build (settings);
            const auto report = validateHelixTopology (mesh, settings);

            EXPECT_TRUE (report.pass) << helixTopologyReportJson (report);
            EXPECT_EQ (mesh.nodes.size(), 106u); // 53 rungs, two nodes each
            // The strands sit 144 degrees apart on a circle, so half the angle is 72. For radius R
            // the rung's midpoint lies cos 72 = 0.309 R from the axis, and the strands are 2 sin
            // 72 = 1.902 R apart.
            EXPECT_NEAR (report.maxRungMidpointRadiusRatio, std::cos (72.0 * M_PI / 180.0), 0.002);
            EXPECT_NEAR (report.minBackboneSeparationRatio, 2.0 * std::sin (72.0 * M_PI / 180.0), 0.002);
            EXPECT_NEAR (report.averageGrooveDegrees, 144.0, 0.01);
            EXPECT_EQ (mesh.frames.size(), (size_t) settings.samples);
        }
}

TEST (GenomeHelixMesh, SettingsFollowTheTierAndScale)
{
    struct Case
    {
        int tier;
        float scale;
        int samples, backbone, rung;
    };

    // Scales below 1 count as 1: tier 1 gives 192, 12 and 8 at both 0.5 and 1.0. Detail grows more
    // slowly than the scale: tier 0 at 2.4 has 315 samples, where 144 x 2.4 would be about 346.
    const Case cases[] {
        { 0, 1.0f, 144, 8, 6 },   { 1, 1.0f, 192, 12, 8 },  { 2, 1.6f, 387, 22, 13 },
        { 3, 3.6f, 768, 48, 36 }, { 1, 0.5f, 192, 12, 8 },  { 0, 2.4f, 315, 19, 14 },
    };

    for (const auto& c : cases)
    {
        const auto s = makeHelixMeshSettings (c.tier, c.scale, 1, 0);
        EXPECT_EQ (s.samples, c.samples) << c.tier << " " << c.scale;
        EXPECT_EQ (s.backboneSegments, c.backbone) << c.tier << " " << c.scale;
        EXPECT_EQ (s.rungSegments, c.rung) << c.tier << " " << c.scale;
    }

    EXPECT_EQ (helixRungCount (makeHelixMeshSettings (1, 1.0f, 1, 0)), 53);
}

// Every case must raise exactly one error, so each damage is shaped to stay inside the tolerances
// of the other checks. A changed tolerance in the validator can therefore make a case report two
// errors or none.
TEST (GenomeHelixMesh, EachCheckFailsOnAMeshDamagedForItAlone)
{
    const auto settings = makeHelixMeshSettings (1, 1.0f, 1337, 0);
    const auto good = build (settings);

    struct Case
    {
        const char* name;
        // Takes the settings too, because some checks compare the mesh with what was asked for.
        // Changing the settings alone then makes an intact mesh wrong.
        std::function<void (GenomeHelixMesh&, HelixMeshSettings&)> damage;
        std::string expected;
    };

    const Case cases[] {
        { "a twisted frame", [] (GenomeHelixMesh& m, HelixMeshSettings&)
          {
              // Shortens the binormal to 0.9 of its length without turning it, so it stays
              // perpendicular to the other two axes and its length is what fails.
              auto& b = m.frames[5].binormal;
              b = { b.x * 0.9f, b.y * 0.9f, b.z * 0.9f };
          },
          "frame orthonormality outside tolerance|" },
        { "a frame turned over",
          [] (GenomeHelixMesh& m, HelixMeshSettings&)
          {
              // Negating two axes keeps each frame orthonormal and its handedness unchanged. The
              // one break is between frames 7 and 8, where the normals suddenly point opposite
              // ways.
              for (size_t i = 8; i < m.frames.size(); ++i)
              {
                  auto& f = m.frames[i];
                  f.normal = { -f.normal.x, -f.normal.y, -f.normal.z };
                  f.binormal = { -f.binormal.x, -f.binormal.y, -f.binormal.z };
              }
          },
          "parallel transport frame continuity outside tolerance|" },
        { "a flipped handedness",
          [] (GenomeHelixMesh& m, HelixMeshSettings&)
          {
              // Reversing a single axis mirrors the frame but keeps lengths and right angles, and
              // the normals still follow one another. All frames are turned because the report
              // gives handedness as an average.
              for (auto& f : m.frames)
                  f.tangent = { -f.tangent.x, -f.tangent.y, -f.tangent.z };
          },
          "helix handedness sign does not match setting|" },
        { "a wrong phase step", [] (GenomeHelixMesh&, HelixMeshSettings& s) { s.turns = 6.0f; },
          "base-pairs-per-turn phase delta outside tolerance|" },
        { "another groove", [] (GenomeHelixMesh&, HelixMeshSettings& s) { s.grooveDegrees = 120.0f; },
          "major/minor groove asymmetry outside tolerance|" },
        { "a rung pushed outside",
          [] (GenomeHelixMesh& m, HelixMeshSettings& s)
          {
              // Puts strand A on the circle and strand B 0.6 R further along the tangent. The
              // midpoint is then about 1.04 R from the axis instead of 0.309 R, while the 0.6 R
              // between the strands is still wide enough for the separation check.
              auto& strand = m.strandSamples[9];
              const auto& p = m.frames[9].position;
              const auto& d = strand.directionA;
              const auto& t = m.frames[9].tangent;
              strand.strandA = { p.x + d.x * s.helixRadius, p.y + d.y * s.helixRadius, p.z + d.z * s.helixRadius };
              strand.strandB = { strand.strandA.x + t.x * 0.6f * s.helixRadius, strand.strandA.y + t.y * 0.6f * s.helixRadius,
                                 strand.strandA.z + t.z * 0.6f * s.helixRadius };
          },
          "rung midpoints are too exterior|" },
        { "strands pulled together",
          [] (GenomeHelixMesh& m, HelixMeshSettings& s)
          {
              auto& strand = m.strandSamples[9];
              const auto& p = m.frames[9].position;
              const auto& d = strand.directionA;
              // The strands end up 0.1 R on either side of the axis, so 0.2 R apart. Their
              // midpoint lies on the axis itself, which keeps the rung interior check content.
              const auto k = 0.1f * s.helixRadius;
              strand.strandA = { p.x + d.x * k, p.y + d.y * k, p.z + d.z * k };
              strand.strandB = { p.x - d.x * k, p.y - d.y * k, p.z - d.z * k };
          },
          "backbone separation too small|" },
        { "a point far out", [] (GenomeHelixMesh& m, HelixMeshSettings&) { m.frames[0].position.y = 3.0f; },
          "world bounds too large|" },
    };

    // The undamaged mesh has to pass first, otherwise a failure below would prove nothing about
    // the damage.
    EXPECT_TRUE (validateHelixTopology (good, settings).pass);

    for (const auto& c : cases)
    {
        // Fresh copies for each case keep one damage from adding to the next.
        auto mesh = good;
        auto asked = settings;
        c.damage (mesh, asked);
        const auto report = validateHelixTopology (mesh, asked);
        EXPECT_FALSE (report.pass) << c.name;
        EXPECT_EQ (errorsOf (report), c.expected) << c.name;
    }
}

TEST (GenomeHelixMesh, ATooShortMeshGivesOnlyThePreconditionAndItsExactReport)
{
    const auto settings = makeHelixMeshSettings (0, 1.0f, 1, 0);
    auto mesh = build (settings);
    // Both arrays are cut to the same length, so they still match and only the minimum of 16
    // samples is missed, by one.
    mesh.frames.resize (15);
    mesh.strandSamples.resize (15);

    const auto report = validateHelixTopology (mesh, settings);
    EXPECT_FALSE (report.pass);
    EXPECT_EQ (report.minBackboneSeparationRatio, 999.0f);
    EXPECT_EQ (report.minFrameLength, 1.0f);
    // Compares the whole text, so key order, indentation and number format count too: 999 is
    // written without decimals. A field added to the report has to be added here as well.
    EXPECT_EQ (helixTopologyReportJson (report),
               "{\n"
               "  \"pass\": false,\n"
               "  \"frameOrthonormalityPass\": false,\n"
               "  \"frameContinuityPass\": false,\n"
               "  \"rightHandednessPass\": false,\n"
               "  \"basePairsPerTurnPass\": false,\n"
               "  \"grooveAsymmetryPass\": false,\n"
               "  \"rungInteriorPass\": false,\n"
               "  \"strandPersistencePass\": false,\n"
               "  \"noHelixCollapsePass\": false,\n"
               "  \"boundsStabilityPass\": false,\n"
               "  \"maxFrameDotError\": 0,\n"
               "  \"minFrameLength\": 1,\n"
               "  \"minConsecutiveNormalDot\": 1,\n"
               "  \"averageHandedness\": 0,\n"
               "  \"averagePhaseDeltaRadians\": 0,\n"
               "  \"averageGrooveDegrees\": 0,\n"
               "  \"maxRungMidpointRadiusRatio\": 0,\n"
               "  \"minBackboneSeparationRatio\": 999,\n"
               "  \"maxAbsCoordinate\": 0,\n"
               "  \"errors\": [\"mesh must contain matching frame and backbone sample arrays with at least 16 samples\"]\n"
               "}");
}

TEST (GenomeHelixMesh, SmallSettingsAreRaisedAndLeftHandedMirrorsThePhase)
{
    // All three counts lie below their minimum and are raised while building: 10 samples to 16, 3
    // backbone segments to 6 and 2 rung segments to 4.
    HelixMeshSettings settings;
    settings.samples = 10;
    settings.backboneSegments = 3;
    settings.rungSegments = 2;
    const auto mesh = build (settings);

    EXPECT_EQ (mesh.frames.size(), 16u);
    // Two backbones of 6 per ring, four filaments of 5 (half of 6 is below 6).
    EXPECT_EQ (mesh.backboneVertices.size(), 16u * (2 * 6 + 4 * 5));

    // Rung pieces with 2 segments are built with 4: the first piece (the open core) has 8 vertices.
    EXPECT_EQ (mesh.rungVertices[0].aMaterialRole, (float) HelixMaterialRole::core);
    // Vertex 8 opens the second piece. A different minimum, or a cap on the core, would move that
    // boundary and show another role here.
    EXPECT_EQ (mesh.rungVertices[8].aMaterialRole, (float) HelixMaterialRole::plasma);

    settings.rightHanded = false;
    // Only the samples are enlarged; the segment counts stay at 3 and 2, so the validator also
    // sees rings whose size was raised.
    settings.samples = 64;
    const auto left = build (settings);
    const auto report = validateHelixTopology (left, settings);
    EXPECT_TRUE (report.pass) << helixTopologyReportJson (report);
    EXPECT_LT (report.averageHandedness, 0.0f);
    // Left-handed means the angle falls from sample to sample. The offset from strand A to strand
    // B is not mirrored and stays at +144 degrees.
    EXPECT_LT (left.strandSamples[1].angleA, left.strandSamples[0].angleA);
    EXPECT_NEAR (left.strandSamples[5].angleB - left.strandSamples[5].angleA, 144.0 * M_PI / 180.0, 1.0e-5);
}

TEST (GenomeHelixMesh, RungDetailGrowsWithTheSegmentsAndCapsOnlyTheShortParts)
{
    // Finds the first rung by comparing aS01 exactly with that of the first vertex, which works
    // because the pieces of a rung share the same value. The second result is the vertex count of
    // all rungs, not just the first.
    const auto rolesOfFirstRung = [] (int rungSegments)
    {
        auto settings = makeHelixMeshSettings (1, 1.0f, 1, 0);
        settings.rungSegments = rungSegments;
        std::vector<GenomeMeshVertex> vertices;
        std::vector<uint32_t> indices;
        const auto mesh = build (settings);
        std::set<int> roles;

        for (const auto& v : mesh.rungVertices)
            if (v.aS01 == mesh.rungVertices.front().aS01)
                roles.insert ((int) v.aMaterialRole);

        return std::make_pair (roles, mesh.rungVertices.size());
    };

    // Roles are compared as plain numbers, so reordering HelixMaterialRole breaks these sets.
    // Eight segments add role 7 and twenty add 11 to 15.
    const std::set<int> plain { 2, 3, 4, 5, 6, 16 };
    EXPECT_EQ (rolesOfFirstRung (6).first, plain);
    EXPECT_EQ (rolesOfFirstRung (8).first, (std::set<int> { 2, 3, 4, 5, 6, 7, 16 }));
    EXPECT_EQ (rolesOfFirstRung (20).first, (std::set<int> { 2, 3, 4, 5, 6, 7, 11, 12, 13, 14, 15, 16 }));
    EXPECT_LT (rolesOfFirstRung (8).second, rolesOfFirstRung (10).second);   // the third-axis rails
    EXPECT_LT (rolesOfFirstRung (29).second, rolesOfFirstRung (30).second);  // the B and C ornaments

    for (const auto& [role, capped] : { std::pair { HelixMaterialRole::core, false }, { HelixMaterialRole::rail, false },
                                        { HelixMaterialRole::band, true }, { HelixMaterialRole::microHexMark, true } })
    {
        std::vector<GenomeMeshVertex> vertices;
        std::vector<uint32_t> indices;
        appendTubeSegment (vertices, indices, { 0, 0, 0 }, { 1, 0, 0 }, 0.1f, 8, 0.5f, 0.0f, role, 2.0f);
        // With 8 segments an open tube has two rings of 8 vertices, and 8 quads of two triangles
        // make 48 indices. Caps add one centre vertex per end and 8 triangles each, which is 2
        // more vertices and 2 x 8 x 3 = 48 more indices.
        EXPECT_EQ (vertices.size(), capped ? 18u : 16u) << (int) role;
        EXPECT_EQ (indices.size(), capped ? 48u + 48u : 48u) << (int) role;
    }
}

TEST (GenomeHelixMesh, NoteRingsNodesAndTheHash)
{
    // A ring's vertices carry 64 plus the ring's index in aBaseType, so anything below 64 is no
    // ring and subtracting 64 gives the index back.
    const auto ringIndices = [] (int count)
    {
        auto settings = makeHelixMeshSettings (1, 1.0f, 1, count);
        const auto mesh = build (settings);
        std::set<int> rings;

        for (const auto& v : mesh.rungVertices)
            if (v.aBaseType >= 64.0f)
                rings.insert ((int) v.aBaseType - 64);

        return rings;
    };

    EXPECT_TRUE (ringIndices (0).empty());
    EXPECT_EQ (ringIndices (4), (std::set<int> { 0, 1, 2, 3 }));
    const auto many = ringIndices (70); // counts as 64; 53 rungs hold rings 0..52
    EXPECT_EQ (many.size(), 53u);
    EXPECT_EQ (*many.rbegin(), 52);

    const auto mesh = build (makeHelixMeshSettings (1, 1.0f, 1, 0));
    const auto backbone = 0.0125f;

    // Rung j owns nodes 2j and 2j + 1. Every seventh rung has a large node, on the first strand at
    // 0, 7, 14 and on the second at 3, 10, 17, so one rung never has two. Large is 4.8 x 0.0125 =
    // 0.06, small 0.04.
    for (int j = 0; j < 53; ++j)
    {
        EXPECT_FLOAT_EQ (mesh.nodes[(size_t) (2 * j)].aRadius, (j % 7 == 0 ? 4.8f : 3.2f) * backbone) << j;
        EXPECT_FLOAT_EQ (mesh.nodes[(size_t) (2 * j + 1)].aRadius, (j % 7 == 3 ? 4.8f : 3.2f) * backbone) << j;
    }

    // Pins the hash for fixed inputs, including 0, which gives 0, and the largest 32-bit value.
    // Any change to its arithmetic shows up here.
    const std::pair<uint32_t, float> hashes[] {
        { 0u, 0.0f }, { 1u, 0.5373649597167969f }, { 17u, 0.6461623311042786f }, { 1337u, 0.23057788610458374f },
        { 0xFFFFFFFFu, 0.4082380533218384f }, { 8384327u, 0.8562620878219604f },
    };

    for (const auto& [input, expected] : hashes)
        EXPECT_FLOAT_EQ (hashUnit (input), expected) << input;
}

} // namespace

// The result is one index list in which first and count mark the stretch of each pass. A triangle
// can appear in several stretches, so the list may be longer than the one passed in: a backbone
// triangle of role 9 is stored for passes 1 and 2.
TEST (GenomeHelixMesh, EachMaterialPassGetsTheTrianglesItsShaderKeepsInTheMeshsOrder)
{
    // One triangle per case, its corners' roles; the passes that must draw it.
    struct Case
    {
        bool backbone;
        float roles[3];
        std::array<bool, 3> passes;
    };
    // A triangle goes to each pass that at least one corner belongs to: corners 8, 9, 9 reach pass
    // 0 through the first and passes 1 and 2 through the others. The same role can differ by mesh:
    // 2 is drawn in pass 1 on a rung and nowhere on the backbone.
    const Case cases[] = {
        { true, { 0, 0, 0 }, { true, false, false } },   { true, { 8, 8, 8 }, { true, false, false } },
        { true, { 9, 9, 9 }, { false, true, true } },    { true, { 10, 10, 10 }, { false, true, true } },
        { true, { 2, 2, 2 }, { false, false, false } },  { true, { 8, 9, 9 }, { true, true, true } },
        { false, { 1, 1, 1 }, { true, false, false } },  { false, { 15, 15, 15 }, { true, false, false } },
        { false, { 2, 2, 2 }, { false, true, false } },  { false, { 3, 3, 3 }, { false, true, false } },
        { false, { 16, 16, 16 }, { false, false, true } }, { false, { 0, 0, 0 }, { false, false, false } },
        { false, { 1, 3, 1 }, { true, true, false } },   { false, { 14, 16, 16 }, { true, false, true } },
    };

    for (const auto& c : cases)
    {
        std::vector<GenomeMeshVertex> vertices (3);
        for (size_t i = 0; i < 3; ++i)
            vertices[i].aMaterialRole = c.roles[i];
        const auto ordered = orderIndicesByMaterialPass (vertices, { 0, 1, 2 }, c.backbone);
        for (size_t pass = 0; pass < 3; ++pass)
            EXPECT_EQ (ordered.count[pass], c.passes[pass] ? 3u : 0u)
                << (c.backbone ? "backbone" : "rung") << " roles " << c.roles[0] << ", " << c.roles[1] << ", " << c.roles[2]
                << " in pass " << pass;
    }

    // On a real mesh every triangle is in exactly the passes of its role, in the mesh's order.
    const auto mesh = build (makeHelixMeshSettings (1, 1.0f, 1337, 4));
    for (const bool backbone : { true, false })
    {
        const auto& vertices = backbone ? mesh.backboneVertices : mesh.rungVertices;
        const auto& indices = backbone ? mesh.backboneIndices : mesh.rungIndices;
        const auto ordered = orderIndicesByMaterialPass (vertices, indices, backbone);
        for (size_t pass = 0; pass < 3; ++pass)
        {
            std::vector<uint32_t> expected;
            for (size_t t = 0; t < indices.size(); t += 3)
            {
                // The first corner stands for the whole triangle, which holds as long as built
                // triangles don't mix roles. A mixed one could be kept for a pass that this list
                // leaves out, and the count check would fail.
                const auto role = (int) vertices[indices[t]].aMaterialRole;
                const std::set<int> kept = backbone ? (pass == 0 ? std::set<int> { 0, 8 } : std::set<int> { 9, 10 })
                                         : pass == 0 ? std::set<int> { 1, 4, 5, 6, 7, 11, 12, 13, 14, 15 }
                                         : pass == 1 ? std::set<int> { 2, 3 }
                                                     : std::set<int> { 16 };
                if (kept.count (role) != 0)
                    expected.insert (expected.end(), indices.begin() + (std::ptrdiff_t) t, indices.begin() + (std::ptrdiff_t) t + 3);
            }
            // Must stop the test on a mismatch, because std::equal below reads as many ordered
            // indices as expected holds and checks no end on that side.
            ASSERT_EQ (ordered.count[pass], expected.size()) << (backbone ? "backbone" : "rungs") << " pass " << pass;
            EXPECT_TRUE (std::equal (expected.begin(), expected.end(), ordered.indices.begin() + (std::ptrdiff_t) ordered.first[pass]))
                << (backbone ? "backbone" : "rungs") << " pass " << pass;
            // Two empty lists would also compare equal, so this makes sure the pass had something
            // to compare.
            EXPECT_GT (ordered.count[pass], 0u);
        }
    }
}
