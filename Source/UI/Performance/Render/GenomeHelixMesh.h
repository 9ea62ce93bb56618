#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

/*  The geometry of the performance page's double helix, built on the CPU: a curved axis with
    parallel-transport frames, two backbone strands, four filaments winding round them, rungs
    with their ornaments, nodes at the rung ends and note rings round chosen rungs.

    The geometry does not depend on parameter values (they reach the picture through the
    shaders). Nothing here touches OpenGL: the builder returns plain vertex and index arrays
    that the renderer uploads, so it is built and tested headless. A build allocates (it runs
    when the level of detail changes, never on the audio thread); it never fails, and every
    build is measured (GenomeHelixTopology) before it is used.
*/
namespace orvane::performance
{

/** A point or direction in world units. */
struct HelixVector
{
    float x = 0.0f, y = 0.0f, z = 0.0f;
};

/** The input of one build. */
struct HelixMeshSettings
{
    int32_t samples = 224;          // along the axis; below 16 counts as 16
    int32_t backboneSegments = 12;  // around each backbone ring; below 6 counts as 6
    int32_t rungSegments = 8;       // around each rung tube; below 5 counts as 4
    float turns = 5.0f;
    float basePairsPerTurn = 10.5f;
    float helixRadius = 0.118f;
    float backboneRadius = 0.0125f;
    float rungRadius = 0.0065f;     // the unit of every rung dimension
    float rungReach = 0.7f;         // rung ends at rungReach x helixRadius from the axis
    float grooveDegrees = 144.0f;   // from strand A to strand B round the axis
    float phase = 0.0f;             // strand A at s = 0, radians
    int32_t seed = 1337;
    int32_t noteRungCount = 0;      // clamped to 0..64
    bool rightHanded = true;
};

/** The renderer's settings for a quality tier (0 Low .. 3 Ultra) and level-of-detail scale. */
HelixMeshSettings makeHelixMeshSettings (int qualityTier, float levelOfDetailScale, int32_t seed, int32_t noteRungCount);

struct HelixSpineFrame
{
    HelixVector position, tangent, normal, binormal;
    float s = 0.0f;
};

struct HelixStrandSample
{
    HelixVector strandA, strandB;
    HelixVector directionA, directionB; // unit, from the axis to each strand
    float angleA = 0.0f, angleB = 0.0f; // radians, not wrapped
    float s = 0.0f;
};

/** The material roles the shaders tell apart. */
enum class HelixMaterialRole : int
{
    backbone = 0,
    legacy = 1,
    core = 2,
    glass = 3,
    dark = 4,
    band = 5,
    socket = 6,
    rail = 7,
    bio = 8,
    cyanNerve = 9,
    amberNerve = 10,
    microRotor = 11,
    microSpoke = 12,
    microContact = 13,
    microCoil = 14,
    microHexMark = 15,
    plasma = 16
};

/** The vertex of the backbone and rung meshes; the renderer's attribute pointers depend on
    this exact layout.
*/
struct GenomeMeshVertex
{
    float aPosition[3];
    float aNormal[3];
    float aTangent[3];
    float aUv[2];
    float aS01;
    float aStrand;       // 0 strand A, 1 strand B, 2 rung body
    float aBaseType;     // glint flag 0 or 1; 64 + ring index on note rings
    float aMaterialRole;
};

static_assert (sizeof (GenomeMeshVertex) == 60);
static_assert (offsetof (GenomeMeshVertex, aNormal) == 12 && offsetof (GenomeMeshVertex, aTangent) == 24
               && offsetof (GenomeMeshVertex, aUv) == 36 && offsetof (GenomeMeshVertex, aS01) == 44
               && offsetof (GenomeMeshVertex, aStrand) == 48 && offsetof (GenomeMeshVertex, aBaseType) == 52
               && offsetof (GenomeMeshVertex, aMaterialRole) == 56);

/** One point of the node program. */
struct GenomeNodeVertex
{
    float aPosition[3];
    float aRadius;
    float aS01;
    float aStrand;
    float aBaseType;
    float aSeed; // a hash value in [0, 1)
};

static_assert (sizeof (GenomeNodeVertex) == 32);
static_assert (offsetof (GenomeNodeVertex, aRadius) == 12 && offsetof (GenomeNodeVertex, aS01) == 16
               && offsetof (GenomeNodeVertex, aStrand) == 20 && offsetof (GenomeNodeVertex, aBaseType) == 24
               && offsetof (GenomeNodeVertex, aSeed) == 28);

struct GenomeHelixMesh
{
    std::vector<GenomeMeshVertex> backboneVertices;
    std::vector<uint32_t> backboneIndices;
    std::vector<GenomeMeshVertex> rungVertices;
    std::vector<uint32_t> rungIndices;
    std::vector<GenomeNodeVertex> nodes;
    std::vector<HelixSpineFrame> frames;
    std::vector<HelixStrandSample> strandSamples;
};

/** The decorations' hash: lowbias32, then the low 24 bits as a fraction of 2^24. */
float hashUnit (uint32_t x) noexcept;

/** The number of rungs: basePairsPerTurn x turns rounded, at least 8. */
int helixRungCount (const HelixMeshSettings& settings) noexcept;

/** The first rung that carries a note ring: the rings sit round the middle of the helix. */
int firstNoteRingRung (int rungCount, int noteRingCount) noexcept;

/** The axis frame a rung is built on. */
int rungFrameIndex (int rung, int rungCount, int frameCount) noexcept;

/** Where a note ring round a rung sits: its centre, its axis (strand A to strand B) and the
    two directions of its plane. Invalid for a rung the mesh does not have.
*/
struct NoteRingPlacement
{
    bool valid = false;
    HelixVector centre, axis, u, v;
};

NoteRingPlacement noteRingPlacement (const HelixMeshSettings& settings, const GenomeHelixMesh& mesh, int rung);

/** The mesh's triangles in the order the renderer draws them: those of material pass 0
    (opaque), then pass 1 (blended), then pass 2 (additive), each pass keeping the mesh's own
    order. A pass draws only the roles its shader keeps (backbone: 0 and 8, then the nerves 9
    and 10 in passes 1 and 2; rungs: the opaque roles, then 2 and 3, then 16); a triangle whose
    corners' roles span several passes is drawn in each, so the shader still decides pixel by
    pixel and the picture is the one of drawing the whole mesh in every pass.
*/
struct PassOrderedIndices
{
    std::vector<uint32_t> indices;
    std::array<size_t, 3> first {}, count {}; // in indices, per pass
};

PassOrderedIndices orderIndicesByMaterialPass (const std::vector<GenomeMeshVertex>& vertices,
                                               const std::vector<uint32_t>& indices, bool backbone);

/** The whole build. */
void buildGenomeHelixMesh (const HelixMeshSettings& settings, GenomeHelixMesh& mesh);

/** Two rings of segments vertices (below 5 counts as 4) from p0 to p1, joined; caps on the
    short, thick roles (dark, band, socket and the micro parts).
*/
void appendTubeSegment (std::vector<GenomeMeshVertex>& vertices, std::vector<uint32_t>& indices, HelixVector p0,
                        HelixVector p1, float radius, int segments, float s01, float baseType, HelixMaterialRole role,
                        float strand);

/** The triangles joining consecutive rings of a swept tube. */
void appendRingStrip (std::vector<uint32_t>& indices, int rings, int segments, uint32_t baseIndex);

} // namespace orvane::performance
