#pragma once

#include "GenomeHelixTopology.h"
#include "GenomePickFrame.h"
#include "GenomeRenderMath.h"
#include "PerformanceShaderPrograms.h"
#include "UI/Performance/Genome/GenomeRecords.h"

#include <array>
#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace orvane::performance
{

/** What the render engine hands the helix for one frame. */
struct GenomeFrameState
{
    float time = 0.0f;
    float morph = 0.0f, energy = 0.0f, texture = 0.0f, space = 0.0f;
    float backgroundAtmosphere = 0.0f;
    float pulse = 0.0f, chaos = 0.0f, shimmer = 0.0f, glintEnergy = 0.0f;
    float noteAttack = 0.0f, activityEnvelope = 0.0f;
    float exposure = 0.92f;
    int debugMode = 0;
    int regionMassColourEnabled = 0;
    int regionRunCount = 0;
    std::array<float, 24 * 4> regionRunData {};
    std::array<float, 24 * 4> regionRunColours {};
    float focusS01 = -1.0f, selectedS01 = -1.0f;
    int semanticFocusSlot = -1, semanticSelectedSlot = -1;
    GenomeCamera camera;
    int sharpSpecular = 0;
    // A target drawn at a fraction of the screen's size (stretched over it afterwards): the
    // fraction, which the node sprites' pixel sizes follow, and the screen's size in pixels,
    // which the pick frames are made for (0 for the target's own size).
    float pixelScale = 1.0f;
    int screenWidth = 0, screenHeight = 0;
};

/** The switch that builds the backbone or rung program for one material pass (0, 1 or 2). */
std::string genomeMaterialPassSwitches (int pass);

/*  Draws the genome helix into the engine's scene target on the OpenGL thread: the
    background, the rungs and the backbone in three material passes and the nodes as point
    sprites, from a mesh that passed its measurement, at a level of detail that follows the
    camera. It projects the semantic rings to the screen and publishes them as pick frames,
    which any thread may read.
*/
class GenomeHelixRenderer
{
public:
    static constexpr int maxSemanticRungs = 64;

    GenomeHelixRenderer();
    ~GenomeHelixRenderer();

    /** Builds the programs in order (the backbone's and the rung's once per material pass,
        the node, the background), stopping at the first failure (its error text).
    */
    bool compileGenomePrograms (juce::String& error);

    /** Takes the quality tier (0..3) and seed and builds and uploads the mesh at the current
        level's scale; "R5.2 genome shader programs unavailable" without the programs.
    */
    bool configureGenomeRenderer (int qualityTier, int32_t seed, juce::String& error);

    /** Builds and measures a mesh; only a passing one replaces the accepted mesh. */
    bool buildAndValidateMesh (int qualityTier, int32_t seed, float detailScale, juce::String& error);

    /** The semantic window (at most 64 rings); a change of count or layout asks for a rebuild. */
    void setSemanticRungs (std::vector<GenomeWindowNode> nodes, std::uint64_t sourceToken, std::uint64_t layoutToken,
                           bool enabled);

    /** One frame into the bound target of the given size. */
    void drawGenome (int targetWidth, int targetHeight, const GenomeFrameState& state);

    /** Deletes the programs, buffers and vertex arrays (the context must be current). */
    void release();

    //==============================================================================
    bool hasPrograms() const noexcept;
    bool isMeshResident() const noexcept { return uploaded && acceptedReport.pass; }
    int getQualityTier() const noexcept { return qualityTier; }
    int32_t getSeed() const noexcept { return seed; }
    int getDetailLevel() const noexcept { return levelOfDetail.getLevel(); }
    float getDetailScale() const noexcept { return detailScale; }
    int getSemanticCount() const noexcept { return semanticCount; }
    int getMeshBuildCount() const noexcept { return meshBuilds; }
    const GenomeHelixMesh& getMesh() const noexcept { return mesh; }
    const HelixMeshSettings& getAcceptedSettings() const noexcept { return acceptedSettings; }
    const GenomePickFrameExchange& getPickFrames() const noexcept { return pickFrames; }

    /** The pick frame for a frame's camera over a viewport and the accepted mesh; null when
        no ring shows.
    */
    std::shared_ptr<const GenomePickFrame> makePickFrame (const GenomeFrameState& state, int width, int height) const;

    /** OpenGL objects this renderer holds now (programs, buffers, vertex arrays). */
    int getLiveObjectCount() const noexcept;

private:
    void uploadGenomeMesh();
    void setCommonUniforms (PerformanceShaderProgram& program, const GenomeFrameState& state, const GenomeMatrices& matrices);
    void drawMesh (GLuint vertexArray, size_t firstIndex, size_t indexCount);

    // The backbone's three material passes, the rung's three, the node and the background,
    // each with its own vertex array.
    std::array<PerformanceShaderProgram, 8> programs;
    std::array<GLuint, 5> buffers {}; // backbone vertices, backbone indices, rung vertices, rung indices, nodes
    std::array<GLuint, 8> vertexArrays {};
    bool uploaded = false;
    // Where each material pass's triangles lie in the uploaded index buffers.
    std::array<size_t, 3> backbonePassFirst {}, backbonePassCount {}, rungPassFirst {}, rungPassCount {};

    int qualityTier = -1;
    int32_t seed = 0;
    float detailScale = 1.0f;
    GenomeLevelOfDetail levelOfDetail;
    int viewportWidth = 1, viewportHeight = 1;
    int meshBuilds = 0;

    GenomeHelixMesh mesh;
    HelixMeshSettings acceptedSettings;
    HelixTopologyReport acceptedReport;

    std::vector<GenomeWindowNode> semanticRungs;
    std::vector<float> semanticRungData, semanticControlTypes;
    int semanticCount = 0;
    bool semanticActive = false;
    std::uint64_t sourceToken = 0, layoutToken = 0;
    bool rebuildRequested = false;

    GenomePickFrameExchange pickFrames;
    std::int64_t pickFrameId = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenomeHelixRenderer)
};

} // namespace orvane::performance
