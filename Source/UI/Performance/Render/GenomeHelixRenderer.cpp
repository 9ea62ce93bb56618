/*
 * Draws the double helix with OpenGL and publishes, for each frame, where its note rings sit on
 * screen so they can be picked. Control runs from compiling the programs to configuring a tier and
 * seed, which builds, validates and uploads a mesh, and then to drawing. Vertex arrays record
 * attribute locations from the linked programs, so configuring has to follow compiling. The
 * accepted mesh, its settings and its report are replaced together, and both drawing and picking
 * read them. Changes to the note rungs are stored at once, but reach the geometry at the next
 * draw.
 */
#include "GenomeHelixRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

namespace orvane::performance
{
using namespace juce::gl;

namespace
{
    // The backbone's programs for passes 0, 1 and 2, then the rung's.
    enum ProgramIndex
    {
        // These values index both the program array and the vertex arrays, and a pass number is
        // added to the mesh entries: the rung's pass 2 is 3 + 2 = 5, the nodes are 6 and the
        // background 7. The constructor's list has to keep the same order.
        backboneProgram,
        rungProgram = backboneProgram + 3,
        nodeProgram = rungProgram + 3,
        backgroundProgram
    };

    // Indices into the buffer array. Entry 0 also serves as the sign that the buffers and vertex
    // arrays exist.
    enum BufferIndex
    {
        backboneVertexBuffer,
        backboneIndexBuffer,
        rungVertexBuffer,
        rungIndexBuffer,
        nodeBuffer
    };

    // One shader input: its name in the shader source, its number of floats and its byte offset
    // within a vertex.
    struct Attribute
    {
        const char* name;
        GLint size;
        size_t offset;
    };

    // Together the sizes make 15 floats, the 60 bytes of GenomeMeshVertex. A field added there
    // needs an entry here, or the shader input of that name gets no data from the buffer.
    constexpr Attribute meshAttributes[] = {
        { "aPosition", 3, offsetof (GenomeMeshVertex, aPosition) }, { "aNormal", 3, offsetof (GenomeMeshVertex, aNormal) },
        { "aTangent", 3, offsetof (GenomeMeshVertex, aTangent) },   { "aUv", 2, offsetof (GenomeMeshVertex, aUv) },
        { "aS01", 1, offsetof (GenomeMeshVertex, aS01) },           { "aStrand", 1, offsetof (GenomeMeshVertex, aStrand) },
        { "aBaseType", 1, offsetof (GenomeMeshVertex, aBaseType) }, { "aMaterialRole", 1, offsetof (GenomeMeshVertex, aMaterialRole) }
    };

    // Eight floats in all, matching the 32 bytes of GenomeNodeVertex.
    constexpr Attribute nodeAttributes[] = {
        { "aPosition", 3, offsetof (GenomeNodeVertex, aPosition) }, { "aRadius", 1, offsetof (GenomeNodeVertex, aRadius) },
        { "aS01", 1, offsetof (GenomeNodeVertex, aS01) },           { "aStrand", 1, offsetof (GenomeNodeVertex, aStrand) },
        { "aBaseType", 1, offsetof (GenomeNodeVertex, aBaseType) }, { "aSeed", 1, offsetof (GenomeNodeVertex, aSeed) }
    };

    // Writes into whichever vertex array is bound and takes the data from whichever buffer is
    // bound to GL_ARRAY_BUFFER, so the caller binds both first.
    template <size_t count>
    void bindAttributes (GLuint program, const Attribute (&attributes)[count], GLsizei stride)
    {
        for (const auto& attribute : attributes)
        {
            const auto location = glGetAttribLocation (program, attribute.name);
            if (location < 0)
                continue; // optimised away by the driver
            glEnableVertexAttribArray (static_cast<GLuint> (location));
            // With a buffer bound, OpenGL reads the pointer argument as a byte offset into it,
            // hence the cast of a plain number.
            glVertexAttribPointer (static_cast<GLuint> (location), attribute.size, GL_FLOAT, GL_FALSE, stride,
                                   reinterpret_cast<const void*> (attribute.offset));
        }
    }

    // Replaces the buffer's whole contents and leaves it bound to the target; the node set-up
    // relies on that binding straight afterwards.
    template <typename Element>
    void uploadBuffer (GLenum target, GLuint buffer, const std::vector<Element>& data)
    {
        glBindBuffer (target, buffer);
        // An empty vector gives a zero-sized store rather than an error, so a mesh without nodes
        // still uploads.
        glBufferData (target, static_cast<GLsizeiptr> (data.size() * sizeof (Element)), data.empty() ? nullptr : data.data(),
                      GL_STATIC_DRAW);
    }

    float clamp01 (float x) noexcept { return std::clamp (x, 0.0f, 1.0f); }

    // The camera distance and three ramps from it, each in 0..1. a rises as the camera comes in
    // from 2.8 to 1.25, b from 1.48 to 0.66, and c rises as it backs away from 3.75 to 5.15. At a
    // distance of 2.0, a is 0.8 / 1.55 = 0.52 while b and c are 0.
    struct DistanceRamps
    {
        float distance, a, b, c;
    };

    DistanceRamps rampsFor (const GenomeFrameState& state) noexcept
    {
        // The space parameter pushes the effective distance out by a tenth of its value; the floor
        // of 0.05 keeps the distance positive.
        const auto d = std::max (0.05f, 0.1f * state.space + state.camera.distance);
        return { d, clamp01 ((2.8f - d) / 1.55f), clamp01 ((1.48f - d) / 0.82f), clamp01 ((d - 3.75f) / 1.4f) };
    }
} // namespace

std::string genomeMaterialPassSwitches (int pass)
{
    return "#define MATERIAL_PASS " + std::to_string (std::clamp (pass, 0, 2)) + "\n";
}

// The order follows ProgramIndex. Each mesh kind appears three times because every pass links its
// own variant of the same source.
GenomeHelixRenderer::GenomeHelixRenderer()
    : programs { PerformanceShaderProgram (PerformanceProgramKind::genomeBackbone),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeBackbone),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeBackbone),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeRung),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeRung),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeRung),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeNode),
                 PerformanceShaderProgram (PerformanceProgramKind::genomeBackground) }
{
}

GenomeHelixRenderer::~GenomeHelixRenderer() = default;

// Releases all programs first, then builds them in order and stops at the first failure, leaving
// that program's message in error. Programs built before the failure are kept, so hasPrograms has
// to be asked before drawing.
bool GenomeHelixRenderer::compileGenomePrograms (juce::String& error)
{
    for (auto& program : programs)
        program.release();

    for (size_t i = 0; i < programs.size(); ++i)
    {
        // Both mesh groups start at a multiple of 3, so the remainder is the pass: index 4 is the
        // rung's pass 1. The node and background programs get -1 and therefore no define.
        const auto meshPass = (int) i < nodeProgram ? (int) i % 3 : -1;
        if (! programs[i].build (error, meshPass >= 0 ? genomeMaterialPassSwitches (meshPass) : std::string()))
            return false;
    }
    return true;
}

bool GenomeHelixRenderer::hasPrograms() const noexcept
{
    return std::all_of (programs.begin(), programs.end(), [] (const auto& p) { return p.isReady(); });
}

// The tier and seed are stored before the build, so when a mesh is rejected the previous one stays
// in use but later rebuilds take the new values. Needs a current OpenGL context, because success
// ends in an upload.
bool GenomeHelixRenderer::configureGenomeRenderer (int tier, int32_t newSeed, juce::String& error)
{
    if (! hasPrograms())
    {
        error = "R5.2 genome shader programs unavailable";
        pickFrames.clear();
        return false;
    }

    qualityTier = std::clamp (tier, 0, 3);
    seed = newSeed;
    // A negative level means none has been chosen yet. Starting at 0 gives a mesh at once, and
    // drawGenome moves to another level when the camera distance asks for it.
    if (levelOfDetail.getLevel() < 0)
        levelOfDetail.setLevel (0);

    const auto scale = genomeDetailScale (levelOfDetail.getLevel());
    if (! buildAndValidateMesh (qualityTier, seed, scale, error))
        return false;

    // Recorded after the build has passed, so a later rebuild for changed note rungs reuses the
    // scale of an accepted mesh.
    detailScale = scale;
    uploadGenomeMesh();
    return true;
}

// Builds into a local candidate and touches the current mesh, settings and report only once
// validation has passed, so a rejected build leaves the picture as it was. It makes no OpenGL
// calls: on true the caller still has to upload.
bool GenomeHelixRenderer::buildAndValidateMesh (int tier, int32_t meshSeed, float scale, juce::String& error)
{
    const auto settings = makeHelixMeshSettings (tier, scale, meshSeed, semanticCount);
    GenomeHelixMesh candidate;
    buildGenomeHelixMesh (settings, candidate);
    // Counts rejected builds as well as accepted ones.
    ++meshBuilds;

    auto report = validateHelixTopology (candidate, settings);
    if (! report.pass)
    {
        error = "R5.2 genome topology validation failed: " + juce::String (helixTopologyReportJson (report));
        return false;
    }

    // These three belong together: makePickFrame works out ring positions from the settings and
    // the mesh, and both it and drawGenome check the report.
    mesh = std::move (candidate);
    acceptedSettings = settings;
    acceptedReport = std::move (report);
    error.clear();
    return true;
}

// Moves the accepted mesh to the GPU. The buffer and vertex array names are made once and reused,
// so a rebuild replaces contents, while the attribute set-up is repeated against the programs as
// they are linked now.
void GenomeHelixRenderer::uploadGenomeMesh()
{
    if (! hasPrograms())
        return;

    // All names are created and deleted together, so the first one stands for the rest.
    if (buffers[0] == 0)
    {
        glGenBuffers (static_cast<GLsizei> (buffers.size()), buffers.data());
        glGenVertexArrays (static_cast<GLsizei> (vertexArrays.size()), vertexArrays.data());
    }

    // Each material pass draws only the triangles whose roles it keeps.
    const auto backboneOrdered = orderIndicesByMaterialPass (mesh.backboneVertices, mesh.backboneIndices, true);
    const auto rungOrdered = orderIndicesByMaterialPass (mesh.rungVertices, mesh.rungIndices, false);
    // Offsets and counts are in indices, not bytes; drawMesh converts them. They have to be
    // refreshed with every upload, since they describe the reordered index buffer.
    backbonePassFirst = backboneOrdered.first;
    backbonePassCount = backboneOrdered.count;
    rungPassFirst = rungOrdered.first;
    rungPassCount = rungOrdered.count;

    uploadBuffer (GL_ARRAY_BUFFER, buffers[backboneVertexBuffer], mesh.backboneVertices);
    uploadBuffer (GL_ELEMENT_ARRAY_BUFFER, buffers[backboneIndexBuffer], backboneOrdered.indices);
    uploadBuffer (GL_ARRAY_BUFFER, buffers[rungVertexBuffer], mesh.rungVertices);
    uploadBuffer (GL_ELEMENT_ARRAY_BUFFER, buffers[rungIndexBuffer], rungOrdered.indices);

    // Each pass's program finds the attributes where its own link put them.
    for (int pass = 0; pass < 3; ++pass)
        for (const auto& [first, vertices, indices] : { std::tuple { backboneProgram, backboneVertexBuffer, backboneIndexBuffer },
                                                        std::tuple { rungProgram, rungVertexBuffer, rungIndexBuffer } })
        {
            // The vertex array comes first because it stores the element buffer binding. It does
            // not store the GL_ARRAY_BUFFER binding itself, but each attribute pointer captures
            // the buffer bound when it is set. The three passes share the same buffers and differ
            // in their attribute locations.
            glBindVertexArray (vertexArrays[(size_t) (first + pass)]);
            glBindBuffer (GL_ARRAY_BUFFER, buffers[(size_t) vertices]);
            glBindBuffer (GL_ELEMENT_ARRAY_BUFFER, buffers[(size_t) indices]);
            bindAttributes (programs[(size_t) (first + pass)].getProgramId(), meshAttributes, sizeof (GenomeMeshVertex));
        }

    glBindVertexArray (vertexArrays[nodeProgram]);
    uploadBuffer (GL_ARRAY_BUFFER, buffers[nodeBuffer], mesh.nodes);
    bindAttributes (programs[nodeProgram].getProgramId(), nodeAttributes, sizeof (GenomeNodeVertex));

    // Unbound before anything else can bind an element buffer and so alter the node vertex array.
    glBindVertexArray (0);
    glBindBuffer (GL_ARRAY_BUFFER, 0);
    uploaded = true;
}

// Takes the controls shown as note rings. It makes no OpenGL calls: colours and values are ready
// for the next frame's uniforms, while a change to the geometry is only requested and carried out
// by drawGenome.
void GenomeHelixRenderer::setSemanticRungs (std::vector<GenomeWindowNode> nodes, std::uint64_t newSourceToken,
                                            std::uint64_t newLayoutToken, bool enabled)
{
    const auto count = enabled ? std::min (static_cast<int> (nodes.size()), maxSemanticRungs) : 0;
    // The number of rings is part of the mesh, so a new count or layout needs a rebuild. A new
    // source token, colour or value alone does not.
    if (count != semanticCount || newLayoutToken != layoutToken)
        rebuildRequested = true;

    semanticCount = count;
    semanticActive = enabled && count > 0;
    sourceToken = newSourceToken;
    layoutToken = newLayoutToken;
    nodes.resize (static_cast<size_t> (count));
    semanticRungs = std::move (nodes);

    // Both arrays keep their full length and unused slots stay zero, because drawGenome passes
    // maxSemanticRungs entries whatever the count. Each rung takes four floats, so rung 2 fills
    // elements 8 to 11.
    semanticRungData.assign (static_cast<size_t> (maxSemanticRungs * 4), 0.0f);
    semanticControlTypes.assign (static_cast<size_t> (maxSemanticRungs), 0.0f);
    for (size_t i = 0; i < semanticRungs.size(); ++i)
    {
        const auto& node = semanticRungs[i];
        semanticRungData[i * 4 + 0] = clamp01 (node.r);
        semanticRungData[i * 4 + 1] = clamp01 (node.g);
        semanticRungData[i * 4 + 2] = clamp01 (node.b);
        semanticRungData[i * 4 + 3] = clamp01 (node.value01);
        semanticControlTypes[i] = static_cast<float> (node.controlKind);
    }

    // Cleared here rather than at the next draw, so rings that were just switched off can no
    // longer be picked.
    if (! semanticActive)
        pickFrames.clear();
}

// Projects each ring's centre and size to the given view, with the same camera inputs as the
// drawing. Returns null when there is nothing to pick: no active rungs, no accepted mesh, or no
// ring in front of the camera.
std::shared_ptr<const GenomePickFrame> GenomeHelixRenderer::makePickFrame (const GenomeFrameState& state, int viewWidth,
                                                                          int viewHeight) const
{
    viewWidth = std::max (1, viewWidth);
    viewHeight = std::max (1, viewHeight);
    if (! semanticActive || semanticRungs.empty() || ! acceptedReport.pass)
        return nullptr;

    const auto matrices = computeGenomeMatrices (state.camera, state.space, state.time, viewWidth, viewHeight);
    auto frame = std::make_shared<GenomePickFrame>();
    frame->sourceToken = sourceToken;
    // A provisional number: the method is const, and drawGenome stores the id only when a frame is
    // really published.
    frame->id = pickFrameId + 1;
    frame->viewportWidth = viewWidth;
    frame->viewportHeight = viewHeight;
    frame->modelView = matrices.modelView;
    frame->projection = matrices.projection;
    frame->modelViewProjection = matrices.modelViewProjection;

    const auto rungs = helixRungCount (acceptedSettings);
    // Ring i sits on rung start + i, so the order of semanticRungs is the order of the rings along
    // the helix.
    const auto start = firstNoteRingRung (rungs, semanticCount);
    const auto width = static_cast<float> (viewWidth), height = static_cast<float> (viewHeight);
    const auto outer = 5.85f * acceptedSettings.rungRadius;

    // Divides by w and maps -1..1 to pixels with y running downwards. In an 800 x 600 view, a
    // divided position of (0.5, 0.5) lands at (600, 150). The caller checks w first, as a zero
    // would divide by zero.
    auto toScreen = [&] (const std::array<float, 4>& clip)
    { return std::pair { (clip[0] / clip[3] * 0.5f + 0.5f) * width, (0.5f - clip[1] / clip[3] * 0.5f) * height }; };

    for (int i = 0; i < static_cast<int> (semanticRungs.size()); ++i)
    {
        const auto placement = noteRingPlacement (acceptedSettings, mesh, start + i);
        if (! placement.valid)
            continue;

        const auto centre = transformPoint (matrices.modelViewProjection, placement.centre);
        if (centre[3] < 1.0e-5f)
            continue; // on or behind the camera plane

        GenomePickRing ring;
        ring.label = semanticRungs[static_cast<size_t> (i)].id;
        ring.worldCentre = placement.centre;
        ring.axis = placement.axis;
        ring.ringRadius = 4.15f * acceptedSettings.rungRadius;
        ring.outerRadius = outer;
        std::tie (ring.screenX, ring.screenY) = toScreen (centre);
        // View space looks along negative z, so the sign is turned to make depth grow away from
        // the camera.
        ring.viewDepth = -transformPoint (matrices.modelView, placement.centre)[2];

        // A point on the ring's outer edge, one outer radius from the centre along a direction of
        // its plane. Its distance from the centre on screen serves as the pick radius.
        const HelixVector edge { placement.centre.x + placement.u.x * outer, placement.centre.y + placement.u.y * outer,
                                 placement.centre.z + placement.u.z * outer };
        const auto edgeClip = transformPoint (matrices.modelViewProjection, edge);
        if (std::abs (edgeClip[3]) < 1.0e-5f || edgeClip[3] < 0.0f)
        {
            // The edge can fall behind the camera although the centre is in front; its projection
            // would then be meaningless, so a fixed radius in pixels is used.
            ring.screenRadius = 16.0f;
        }
        else
        {
            const auto [ex, ey] = toScreen (edgeClip);
            // The limits keep a distant or edge-on ring large enough to hit, and a close one from
            // covering its neighbours' area without bound.
            ring.screenRadius = std::clamp (std::hypot (ex - ring.screenX, ey - ring.screenY), 10.0f, 72.0f);
        }
        frame->rings.push_back (std::move (ring));
    }

    if (frame->rings.empty())
        return nullptr;
    return frame;
}

// Sets the uniforms shared by the backbone, rung and node programs. The callers make the program
// current first.
void GenomeHelixRenderer::setCommonUniforms (PerformanceShaderProgram& program, const GenomeFrameState& state,
                                             const GenomeMatrices& matrices)
{
    const auto ramps = rampsFor (state);
    program.setMatrix4 ("uModelViewProj", matrices.modelViewProjection.data());
    program.setMatrix4 ("uModelView", matrices.modelView.data());
    program.setFloat ("uTime", state.time);
    program.setFloat ("uMorph", state.morph);
    program.setFloat ("uEnergy", state.energy);
    program.setFloat ("uTexture", state.texture);
    program.setFloat ("uSpace", state.space);
    program.setFloat ("uPulse", state.pulse);
    program.setFloat ("uChaos", state.chaos);
    program.setFloat ("uShimmer", state.shimmer);
    program.setFloat ("uGlintEnergy", state.glintEnergy);
    program.setFloat ("uNoteAttack", state.noteAttack);
    program.setFloat ("uActivityEnvelope", state.activityEnvelope);
    program.setFloat ("uExposure", state.exposure);
    program.setFloat ("uRegionMassColorEnabled", state.regionMassColourEnabled != 0 ? 1.0f : 0.0f);
    // The count is held to the 24 entries that the two arrays below always upload.
    program.setFloat ("uRegionRunCount", static_cast<float> (std::clamp (state.regionRunCount, 0, 24)));
    program.setVec4Array ("uRegionRunData[0]", state.regionRunData.data(), 24);
    program.setVec4Array ("uRegionRunColor[0]", state.regionRunColours.data(), 24);
    program.setFloat ("uFocusS01", state.focusS01);
    program.setFloat ("uSelectedS01", state.selectedS01);
    program.setFloat ("uSemanticFocusSlot", static_cast<float> (state.semanticFocusSlot));
    program.setFloat ("uSemanticSelectedSlot", static_cast<float> (state.semanticSelectedSlot));
    program.setFloat ("uCameraDistance", ramps.distance);
    // Stays at 0.36 between distances 2.8 and 3.75, falls to 0.18 from 5.15 outwards and rises
    // close up: at 1.25, a is 1 and b is 0.28, giving 0.36 + 0.46 + 0.095 = 0.92.
    program.setFloat ("uGenomeLod", clamp01 (0.36f + 0.46f * ramps.a + 0.34f * ramps.b - 0.18f * ramps.c));
    program.setFloat ("uDetailAmount", clamp01 (0.34f + 0.34f * state.texture + 0.36f * ramps.a + 0.36f * ramps.b));
    program.setFloat ("uInspectionAmount", ramps.b);
    // Not clamped to 1: it runs from 1 at a distance to 1 + 1.35 + 2.1 = 4.45 once both near ramps
    // are full.
    program.setFloat ("uMacroSurfaceScale", 1.0f + 1.35f * ramps.a + 2.1f * ramps.b);
    program.setFloat ("uDebugMode", static_cast<float> (state.debugMode));
    program.setFloat ("uSharpSpecular", state.sharpSpecular != 0 ? 1.0f : 0.0f);
}

// The vertex array brings its element buffer with it, so the last argument is a byte offset into
// that: first index 300 becomes byte 1200. A pass without triangles is skipped.
void GenomeHelixRenderer::drawMesh (GLuint vertexArray, size_t firstIndex, size_t indexCount)
{
    if (indexCount == 0)
        return;
    glBindVertexArray (vertexArray);
    glDrawElements (GL_TRIANGLES, static_cast<GLsizei> (indexCount), GL_UNSIGNED_INT,
                    reinterpret_cast<const void*> (firstIndex * sizeof (uint32_t)));
}

// Draws one frame on the thread that owns the OpenGL context. Pending rebuilds come first, then
// the pick frame, then the background, the three material passes and the nodes; the later steps
// rely on the state left by the earlier ones.
void GenomeHelixRenderer::drawGenome (int targetWidth, int targetHeight, const GenomeFrameState& state)
{
    viewportWidth = std::max (1, targetWidth);
    viewportHeight = std::max (1, targetHeight);

    if (! hasPrograms() || ! acceptedReport.pass || ! uploaded)
    {
        pickFrames.clear();
        return;
    }

    // The request is cleared only on success, so a rejected build is tried again on the next frame
    // while the accepted mesh goes on being drawn.
    if (rebuildRequested && qualityTier >= 0)
    {
        juce::String ignored;
        if (buildAndValidateMesh (qualityTier, seed, detailScale, ignored))
        {
            uploadGenomeMesh();
            rebuildRequested = false;
        }
    }

    const auto ramps = rampsFor (state);
    // A negative result means there is no new level to build.
    if (const auto level = levelOfDetail.update (ramps.distance); level >= 0 && qualityTier >= 0)
    {
        juce::String ignored;
        const auto scale = genomeDetailScale (level);
        if (buildAndValidateMesh (qualityTier, seed, scale, ignored))
        {
            detailScale = scale;
            uploadGenomeMesh();
        }
    }

    // Made after the rebuilds, so the rings match the mesh drawn below. It prefers the screen size
    // to the target size, because the picture may be rendered at another resolution than the one
    // the pointer moves in.
    if (auto frame = makePickFrame (state, state.screenWidth > 0 ? state.screenWidth : viewportWidth,
                                    state.screenHeight > 0 ? state.screenHeight : viewportHeight))
    {
        pickFrameId = frame->id;
        pickFrames.publish (std::move (frame));
    }
    else
    {
        pickFrames.clear();
    }

    const auto matrices = computeGenomeMatrices (state.camera, state.space, state.time, viewportWidth, viewportHeight);

    glViewport (0, 0, viewportWidth, viewportHeight);
    glEnable (GL_DEPTH_TEST);
    glDepthFunc (GL_LEQUAL);
    // glClear obeys the depth mask, so depth writes have to be on before the clear or the old
    // depths would remain.
    glDepthMask (GL_TRUE);
    glDisable (GL_BLEND);
    glClearColor (0.002f, 0.004f, 0.007f, 1.0f);
    glClear (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    auto& background = programs[backgroundProgram];
    background.use();
    background.setFloat ("uTime", state.time);
    background.setFloat ("uEnergy", state.energy);
    background.setFloat ("uSpace", state.space);
    background.setFloat ("uActivityEnvelope", state.activityEnvelope);
    background.setFloat ("uGenomeLod", clamp01 (0.36f + 0.46f * ramps.a + 0.34f * ramps.b - 0.18f * ramps.c));
    background.setFloat ("uDetailAmount", clamp01 (0.34f + 0.34f * state.texture + 0.36f * ramps.a + 0.36f * ramps.b));
    background.setFloat ("uDebugMode", static_cast<float> (state.debugMode));
    background.setVec2 ("uResolution", static_cast<float> (viewportWidth), static_cast<float> (viewportHeight));
    background.setFloat ("uBackgroundAtmosphere", state.backgroundAtmosphere);
    // The background neither tests nor writes depth, so the helix drawn later covers it at any
    // distance.
    glDisable (GL_DEPTH_TEST);
    glDepthMask (GL_FALSE);
    background.setFloat ("uStar", 0.0f);
    drawFullScreenTriangle (vertexArrays[backgroundProgram]);

    // Its stars, each only over the few pixels it lights, added to it.
    glEnable (GL_BLEND);
    glBlendFunc (GL_ONE, GL_ONE);
    glEnable (GL_SCISSOR_TEST);
    for (int star = 0; star < genomeBackgroundStars; ++star)
    {
        const auto box = genomeStarBox (star, viewportWidth, viewportHeight);
        glScissor (box[0], box[1], box[2], box[3]);
        // Zero selected the background itself, so the stars count from 1.
        background.setFloat ("uStar", static_cast<float> (star + 1));
        drawFullScreenTriangle (vertexArrays[backgroundProgram]);
    }
    glDisable (GL_SCISSOR_TEST);
    glDisable (GL_BLEND);
    // Turned on again for pass 0, whose opaque surfaces have to fill the depth buffer.
    glDepthMask (GL_TRUE);
    // Handed to the driver now: a software renderer's threads fill the background while this
    // thread prepares the helix's vertices.
    glFlush();

    glEnable (GL_DEPTH_TEST);
    glDisable (GL_BLEND);
    glEnable (GL_CULL_FACE);
    glCullFace (GL_BACK);

    for (int pass = 0; pass < 3; ++pass)
    {
        if (pass == 1)
        {
            // Blended surfaces show both their sides, so culling stops. Depth testing stays on so
            // opaque parts still hide them, but depth writes go off so that one translucent
            // surface does not block another drawn after it.
            glDisable (GL_CULL_FACE);
            glEnable (GL_BLEND);
            glBlendFunc (GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask (GL_FALSE);
        }
        else if (pass == 2)
        {
            // Only the blend function changes: blending on, culling off and depth writes off carry
            // over from pass 1.
            glBlendFunc (GL_ONE, GL_ONE);
        }

        // Each program is bound once: its uniforms are set, then its part of the pass is drawn.
        auto& rung = programs[(size_t) (rungProgram + pass)];
        rung.use();
        setCommonUniforms (rung, state, matrices);
        rung.setFloat ("uSemanticCount", static_cast<float> (semanticActive ? semanticCount : 0));
        // Empty until setSemanticRungs has run for the first time.
        if (! semanticRungData.empty())
        {
            rung.setVec4Array ("uSemanticRungData[0]", semanticRungData.data(), maxSemanticRungs);
            rung.setFloatArray ("uSemanticControlType[0]", semanticControlTypes.data(), maxSemanticRungs);
        }
        drawMesh (vertexArrays[(size_t) (rungProgram + pass)], rungPassFirst[(size_t) pass], rungPassCount[(size_t) pass]);

        auto& backbone = programs[(size_t) (backboneProgram + pass)];
        backbone.use();
        setCommonUniforms (backbone, state, matrices);
        backbone.setFloat ("uFrontSide", 0.0f);
        drawMesh (vertexArrays[(size_t) (backboneProgram + pass)], backbonePassFirst[(size_t) pass], backbonePassCount[(size_t) pass]);
    }

    // Lets the vertex shader choose each point's size. The nodes are drawn with the state of pass
    // 2, so they add light and are hidden by opaque parts, but write no depth.
    glEnable (GL_PROGRAM_POINT_SIZE);
    auto& node = programs[nodeProgram];
    node.use();
    setCommonUniforms (node, state, matrices);
    // Zero at full resolution; a pixel scale of 0.75 gives 0.25.
    node.setFloat ("uPointShrink", 1.0f - state.pixelScale);
    glBindVertexArray (vertexArrays[nodeProgram]);
    glDrawArrays (GL_POINTS, 0, static_cast<GLsizei> (mesh.nodes.size()));

    // Puts back the states changed above, so that later drawing in this context does not inherit
    // them.
    glDepthMask (GL_TRUE);
    glDisable (GL_BLEND);
    glDisable (GL_PROGRAM_POINT_SIZE);
    glDisable (GL_CULL_FACE);
    glBindVertexArray (0);
}

// Needs the context that made the objects. The mesh stays in memory, but with uploaded false
// drawGenome draws nothing until the programs are compiled and the mesh is uploaded again.
void GenomeHelixRenderer::release()
{
    for (auto& program : programs)
        program.release();
    pickFrames.clear();

    if (buffers[0] != 0)
    {
        glDeleteBuffers (static_cast<GLsizei> (buffers.size()), buffers.data());
        glDeleteVertexArrays (static_cast<GLsizei> (vertexArrays.size()), vertexArrays.data());
    }
    // Zeroed names make a second release harmless and make the next upload generate new ones.
    buffers.fill (0);
    vertexArrays.fill (0);
    uploaded = false;
}

// Counts ready programs and non-zero buffer and vertex array names, which shows whether release
// has left any behind.
int GenomeHelixRenderer::getLiveObjectCount() const noexcept
{
    int count = 0;
    for (const auto& program : programs)
        count += program.isReady() ? 1 : 0;
    for (const auto buffer : buffers)
        count += buffer != 0 ? 1 : 0;
    for (const auto vertexArray : vertexArrays)
        count += vertexArray != 0 ? 1 : 0;
    return count;
}

} // namespace orvane::performance
