/*
 * Builds the renderer's OpenGL shader programs on a real GL context, draws into small offscreen
 * targets and checks the pixels read back as floats. A typical test builds a program, binds a
 * target, calls use(), sets textures and uniforms, draws a full-screen triangle, mesh triangle or
 * point, and samples the result through red() and alpha(). GL work runs inside lambdas handed to
 * onGlThread. Context state such as clear colour, blending, scissor and viewport carries over from
 * one draw to the next, so its order matters. A replaceable shader source is also shared between
 * tests, and the fixture resets it after each one.
 */
#include "GlTestEnvironment.h"

#include "UI/Performance/Render/GenomeHelixMesh.h"
#include "UI/Performance/Render/GenomeRenderMath.h"
#include "UI/Performance/Render/PerformanceRenderEngine.h"
#include "UI/Performance/Render/PerformanceShaderPrograms.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace
{
using namespace orvane::performance;
using namespace juce::gl;
using orvane::test::GlTarget;
using orvane::test::GlTexture;
using orvane::test::GlVertexArray;

// Returns width * height identical RGBA texels, four floats each, so 16 by 16 gives 1024 floats.
// Values are not clamped, which lets callers pass HDR levels such as 4.0.
std::vector<float> filled (int width, int height, float r, float g, float b, float a = 1.0f)
{
    std::vector<float> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert (pixels.end(), { r, g, b, a });
    return pixels;
}

// Four floats per pixel, row after row: x = 8, y = 0 in a 17-wide image gives index 32. There is
// no bounds check, so x and y must lie inside the image and width must be the one the pixels were
// read with.
float red (const std::vector<float>& pixels, int width, int x, int y) { return pixels[static_cast<size_t> ((y * width + x) * 4)]; }
float alpha (const std::vector<float>& pixels, int width, int x, int y) { return pixels[static_cast<size_t> ((y * width + x) * 4 + 3)]; }

/** One triangle of mesh vertices over the whole target, drawn with the program's attributes. */
void drawMeshTriangle (PerformanceShaderProgram& program, float role, float s01)
{
    // Value-initialised, so the members not set below (aUv, aStrand, aBaseType) are zero rather
    // than stack garbage when the whole array is uploaded.
    GenomeMeshVertex vertices[3] {};
    // The corners are meant as clip coordinates, which is why callers pair this with
    // setIdentityMatrices. The long edge runs along x + y = 2 and touches the clip square only at
    // (1, 1), so a single triangle covers the whole target without an inner seam.
    const float corners[3][2] = { { -1.0f, -1.0f }, { 3.0f, -1.0f }, { -1.0f, 3.0f } };
    for (int i = 0; i < 3; ++i)
    {
        auto& v = vertices[i];
        v.aPosition[0] = corners[i][0];
        v.aPosition[1] = corners[i][1];
        v.aPosition[2] = -0.5f;
        v.aNormal[2] = 1.0f;
        v.aTangent[0] = 1.0f;
        v.aS01 = s01;
        v.aMaterialRole = role;
    }

    GlVertexArray vertexArray; // its own, so no attribute of an earlier draw stays enabled
    glBindVertexArray (vertexArray.id);
    GLuint buffer = 0;
    glGenBuffers (1, &buffer);
    // The buffer has to be bound before the glVertexAttribPointer calls, because each of those
    // records the buffer bound to GL_ARRAY_BUFFER at that moment.
    glBindBuffer (GL_ARRAY_BUFFER, buffer);
    glBufferData (GL_ARRAY_BUFFER, sizeof (vertices), vertices, GL_STATIC_DRAW);

    // Size counts floats and offset counts bytes from the start of a vertex. A member of
    // GenomeMeshVertex that a shader should read needs an entry here, or its attribute stays
    // disabled and gives every vertex the same constant.
    struct Attribute { const char* name; int size; size_t offset; };
    const Attribute attributes[] = {
        { "aPosition", 3, offsetof (GenomeMeshVertex, aPosition) }, { "aNormal", 3, offsetof (GenomeMeshVertex, aNormal) },
        { "aTangent", 3, offsetof (GenomeMeshVertex, aTangent) },   { "aUv", 2, offsetof (GenomeMeshVertex, aUv) },
        { "aS01", 1, offsetof (GenomeMeshVertex, aS01) },           { "aStrand", 1, offsetof (GenomeMeshVertex, aStrand) },
        { "aBaseType", 1, offsetof (GenomeMeshVertex, aBaseType) }, { "aMaterialRole", 1, offsetof (GenomeMeshVertex, aMaterialRole) }
    };
    for (const auto& attribute : attributes)
    {
        // The linker may drop an attribute the shader does not use, and the location is then -1.
        // Such an attribute is skipped, since -1 cast to GLuint would be a huge invalid index.
        // This lets one table serve different programs and switch sets.
        const auto location = glGetAttribLocation (program.getProgramId(), attribute.name);
        if (location < 0)
            continue;
        glEnableVertexAttribArray (static_cast<GLuint> (location));
        glVertexAttribPointer (static_cast<GLuint> (location), attribute.size, GL_FLOAT, GL_FALSE, sizeof (GenomeMeshVertex),
                               reinterpret_cast<const void*> (attribute.offset));
    }

    glDrawArrays (GL_TRIANGLES, 0, 3);
    // Unbinding comes before the delete, so the buffer is no longer part of the bound vertex array
    // when its name is freed. The draw has already been issued, and GL completes it with the old
    // contents.
    glBindVertexArray (0);
    glDeleteBuffers (1, &buffer);
}

// Gives the mesh and node programs a neutral view. Callers run use() on the program first, and
// repeat this for each newly built program because uniform values belong to the program object.
void setIdentityMatrices (PerformanceShaderProgram& program)
{
    // An identity matrix equals its transpose, so row or column order makes no difference here.
    const float identity[16] = { 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1 };
    program.setMatrix4 ("uModelViewProj", identity);
    program.setMatrix4 ("uModelView", identity);
    program.setFloat ("uExposure", 1.0f);
    program.setFloat ("uCameraDistance", 3.15f);
    // The draws use an aS01 of 0.5, so a focus and selection of -1 cannot coincide with the drawn
    // vertices.
    program.setFloat ("uFocusS01", -1.0f);
    program.setFloat ("uSelectedS01", -1.0f);
    program.setFloat ("uSemanticFocusSlot", -1.0f);
    program.setFloat ("uSemanticSelectedSlot", -1.0f);
}

/** The composite's chain for a grey pixel at the centre with no bloom, depth of field, glass,
    fog or stage: tone map, black point, S-curve, split toning, vignette, gamma.
*/
float compositeOfGrey (float hdr, float exposure)
{
    // Worked example for hdr 1 and exposure 1: x = 0.996, the curve gives about 0.841, the black
    // point 0.838, the S-curve 0.875, the split toning 0.874 and the vignette 0.884, and gamma
    // brings the result to about 0.946. For hdr 0 the max keeps x at zero, the quotient is 0 /
    // 0.06, and the result is black with no division by zero.
    const auto x = std::max (0.0f, exposure * hdr - 0.004f);
    auto c = x * (6.2f * x + 0.5f) / (x * (6.2f * x + 1.7f) + 0.06f);
    // Values up to 0.018 become black and the rest is stretched so that 1.0 stays 1.0. The clamp
    // matters for the black case, which would otherwise go to about -0.018 and make the later
    // steps work on a negative number.
    c = std::clamp ((c - 0.018f) / 0.982f, 0.0f, 1.0f);
    // Moves 40% of the way to the cubic c * c * (3 - 2c). The points 0, 0.5 and 1 stay put while
    // 0.25 drops to 0.2125, so contrast grows around the middle.
    c = c + 0.4f * (c * c * (3.0f - 2.0f * c) - c);
    auto smoothstep = [] (float e0, float e1, float v) { const auto t = std::clamp ((v - e0) / (e1 - e0), 0.0f, 1.0f); return t * t * (3.0f - 2.0f * t); };
    // Kept before the split toning so that the shadow and highlight weights both come from the
    // same tone. Using the changed c for the second weight would shift where the highlights begin.
    const auto tone = c;
    // At a tone of 0.16 or less the full weight applies and red is scaled by 1 - 0.62 * 0.18 =
    // 0.8884. From 0.46 upwards the weight is zero and red is unchanged.
    c = c + 0.62f * (1.0f - smoothstep (0.16f, 0.46f, tone)) * (c * 0.82f - c); // the red channel
    c *= 0.985f;
    c = c + 0.32f * smoothstep (0.54f, 0.92f, tone) * (c * 1.045f - c);
    c *= 1.012f; // the vignette at the centre
    return std::pow (std::clamp (c, 0.0f, 1.0f), 1.0f / 2.2f);
}

// Resets the replaceable fragment source of the rung program after each test. A replacement is set
// through a free function and not held by a program object, so without the reset a test that ended
// early could leave its source in place for the next test that builds this program.
class PerformanceShaderProgramsGl : public orvane::test::GlFixture
{
protected:
    void TearDown() override
    {
        replacePerformanceShaderSourceForTesting (PerformanceProgramKind::genomeRung, ShaderStage::fragment, {});
    }
};
} // namespace

TEST_F (PerformanceShaderProgramsGl, AllEightProgramsCompileAndLinkUnderMesaSoftwareRendering)
{
    // An EXPECT and not an ASSERT, so on another renderer the test fails here but still reports
    // which programs build there.
    EXPECT_TRUE (surface->getRendererName().containsIgnoreCase ("llvmpipe"))
        << "expected Mesa's llvmpipe, the renderer is " << surface->getRendererName();

    onGlThread (
        [&]
        {
            for (const auto kind : allPerformanceProgramKinds)
            {
                PerformanceShaderProgram program (kind);
                juce::String error;
                // Built without a switch argument, so this covers the whole form of each program.
                // A successful build must also leave the error text empty, and the id must differ
                // from 0, which GL never uses for a program object.
                EXPECT_TRUE (program.build (error)) << error;
                EXPECT_TRUE (error.isEmpty());
                EXPECT_NE (program.getProgramId(), 0u) << performanceProgramName (kind);
                program.release();
            }
        });
}

TEST_F (PerformanceShaderProgramsGl, FullScreenTriangleCoversEveryPixelAndBlurKeepsAnEvenInput)
{
    onGlThread (
        [&]
        {
            constexpr int size = 16;
            PerformanceShaderProgram blur (PerformanceProgramKind::blur);
            juce::String error;
            // An ASSERT inside a lambda returns from that lambda only. It stops the drawing that
            // needs the program, while code after onGlThread in the test body would still run.
            ASSERT_TRUE (blur.build (error)) << error;

            const auto white = filled (size, size, 1.0f, 1.0f, 1.0f);
            GlTexture input (size, size, GL_RGBA32F, white.data(), true);
            GlTarget target (size, size, GL_RGBA32F);
            ASSERT_TRUE (target.isComplete());
            GlVertexArray triangle;

            target.bind();
            // Cleared to zero in all channels, so a pixel the triangle missed would read red 0 and
            // alpha 0 and fail both checks below.
            glClearColor (0, 0, 0, 0);
            glClear (GL_COLOR_BUFFER_BIT);
            blur.use();
            bindTextureUnit (0, input.id);
            blur.setSampler ("uInput", 0);
            blur.setVec2 ("uTexel", 1.0f / size, 1.0f / size);
            blur.setVec2 ("uDirection", 1.0f, 0.0f);
            drawFullScreenTriangle (triangle.id);

            const auto pixels = target.readRgba();
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // The blur weights add up to one, 0.227027 + 2 * 0.386487, so an even white
                    // input must come out white. ASSERT ends the loop at the first bad pixel and
                    // avoids up to 256 repeated messages.
                    ASSERT_NEAR (red (pixels, size, x, y), 1.0f, 1.0e-3f) << x << ", " << y;
                    ASSERT_EQ (alpha (pixels, size, x, y), 1.0f);
                }
            blur.release();
        });
}

TEST_F (PerformanceShaderProgramsGl, BrightPassKeepsABrightPixelAndBlacksADimOne)
{
    onGlThread (
        [&]
        {
            PerformanceShaderProgram bright (PerformanceProgramKind::bright);
            juce::String error;
            ASSERT_TRUE (bright.build (error)) << error;

            // Two texels, one at 2.0 and one at 0.2. Both are further from the 1.08 threshold than
            // the 0.18 knee width, so the expected results are the plain ones: the first value
            // unchanged and the second exactly zero. The target has the same 2 by 1 size, so each
            // pixel answers for one texel, and its float format can hold the 2.0.
            const std::vector<float> scene { 2.0f, 2.0f, 2.0f, 1.0f, 0.2f, 0.2f, 0.2f, 1.0f };
            GlTexture input (2, 1, GL_RGBA32F, scene.data(), false);
            GlTarget target (2, 1, GL_RGBA32F);
            GlVertexArray triangle;

            target.bind();
            bright.use();
            bindTextureUnit (0, input.id);
            bright.setSampler ("uScene", 0);
            bright.setFloat ("uThreshold", 1.08f);
            bright.setFloat ("uSoftKnee", 0.18f);
            drawFullScreenTriangle (triangle.id);

            const auto pixels = target.readRgba();
            EXPECT_NEAR (red (pixels, 2, 0, 0), 2.0f, 1.0e-4f);
            EXPECT_EQ (red (pixels, 2, 1, 0), 0.0f);
            EXPECT_EQ (alpha (pixels, 2, 1, 0), 1.0f);
            bright.release();
        });
}

TEST_F (PerformanceShaderProgramsGl, OneHorizontalBlurPassSpreadsASingleTexelByTheFiveTapWeights)
{
    onGlThread (
        [&]
        {
            // With 17 texels and the lit one at index 8 there are eight texels on either side. The
            // kernel reaches four, so the picture edge has no influence on the weights measured
            // here.
            constexpr int width = 17, centre = 8;
            PerformanceShaderProgram blur (PerformanceProgramKind::blur);
            juce::String error;
            ASSERT_TRUE (blur.build (error)) << error;

            auto row = filled (width, 1, 0.0f, 0.0f, 0.0f);
            // Only the colour channels are set, as filled() has already given each texel an alpha
            // of 1. Index 8 * 4 = 32 is the element red() reads for x = 8.
            row[centre * 4] = row[centre * 4 + 1] = row[centre * 4 + 2] = 1.0f;
            GlTexture input (width, 1, GL_RGBA32F, row.data(), true);
            GlTarget target (width, 1, GL_RGBA32F);
            GlVertexArray triangle;

            target.bind();
            blur.use();
            bindTextureUnit (0, input.id);
            blur.setSampler ("uInput", 0);
            blur.setVec2 ("uTexel", 1.0f / width, 1.0f);
            blur.setVec2 ("uDirection", 1.0f, 0.0f);
            drawFullScreenTriangle (triangle.id);

            // The five bilinear taps are the nine-texel Gaussian: each side tap splits its
            // weight between two texels by its fractional offset.
            const float expected[] = { 0.227027f, 0.194595f, 0.121622f, 0.054054f, 0.016216f };
            const auto pixels = target.readRgba();
            for (int distance = 0; distance <= 4; ++distance)
            {
                // Both sides are compared, so a kernel shifted by a fraction of a texel fails even
                // if its sum is right. The tolerance is about a quarter of the smallest weight,
                // 0.016216, so losing the outermost texel would still be noticed.
                EXPECT_NEAR (red (pixels, width, centre + distance, 0), expected[distance], 4.0e-3f) << distance;
                EXPECT_NEAR (red (pixels, width, centre - distance, 0), expected[distance], 4.0e-3f) << -distance;
            }
            // Six texels out lies beyond the reach of four, so the value must be exactly zero and
            // not merely small.
            EXPECT_EQ (red (pixels, width, centre + 6, 0), 0.0f);
            blur.release();
        });
}

TEST_F (PerformanceShaderProgramsGl, CompositeToneMapsKnownHdrValues)
{
    struct Case
    {
        float hdr, exposure;
    };
    // The last pair checks that exposure multiplies the colour before the curve: x becomes 0.496
    // where the same HDR value at exposure 1 gives 0.996.
    const Case cases[] = { { 0.0f, 1.0f }, { 0.25f, 1.0f }, { 1.0f, 1.0f }, { 4.0f, 1.0f }, { 1.0f, 0.5f } };

    onGlThread (
        [&]
        {
            // An odd size gives a pixel exactly in the middle: index 4 has its centre at 4.5 / 9 =
            // 0.5. compositeOfGrey uses the vignette factor of the centre, so the check only holds
            // there.
            constexpr int size = 9;
            PerformanceShaderProgram composite (PerformanceProgramKind::composite);
            juce::String error;
            ASSERT_TRUE (composite.build (error)) << error;
            GlVertexArray triangle;
            // A depth of 1.0 everywhere is the far end of the range, matching the absence of fog
            // in compositeOfGrey even though uDepthFogAmount is set below.
            const auto far = filled (size, size, 1.0f, 1.0f, 1.0f);
            GlTexture depth (size, size, GL_RGBA32F, far.data(), false);
            GlTarget target (size, size, GL_RGBA8);

            for (const auto& c : cases)
            {
                const auto grey = filled (size, size, c.hdr, c.hdr, c.hdr);
                GlTexture scene (size, size, GL_RGBA32F, grey.data(), false);
                target.bind();
                composite.use();
                const char* samplers[] = { "uScene", "uBloom", "uBloomWide", "uSceneDepth", "uMacroBackdropBlur" };
                for (int unit = 0; unit < 5; ++unit)
                {
                    // Unit 3 must get the depth texture because uSceneDepth is the fourth name in
                    // samplers. The bloom and backdrop inputs receive the scene itself, so if the
                    // disabled bloom were added after all, the lit cases would come out too
                    // bright.
                    bindTextureUnit (unit, unit == 3 ? depth.id : scene.id);
                    composite.setSampler (samplers[unit], unit);
                }
                composite.setFloat ("uExposure", c.exposure);
                composite.setFloat ("uBloomStrength", 1.0f);
                composite.setFloat ("uBloomEnabled", 0.0f);
                composite.setFloat ("uDoFStrength", 0.0f);
                composite.setFloat ("uDoFFocusDepth", 0.62f);
                composite.setFloat ("uCameraDistance", 3.15f);
                composite.setFloat ("uDepthFogAmount", 0.48f);
                composite.setFloat ("uTime", 0.0f);
                composite.setVec2 ("uTexel", 1.0f / size, 1.0f / size);
                drawFullScreenTriangle (triangle.id);

                const auto pixels = target.readRgba();
                // The target stores 8 bits per channel, so rounding alone can cost half a step of
                // 1/255. The remaining two steps leave room for differences between shader and CPU
                // arithmetic.
                EXPECT_NEAR (red (pixels, size, size / 2, size / 2), compositeOfGrey (c.hdr, c.exposure), 2.5f / 255.0f)
                    << "HDR " << c.hdr << " at exposure " << c.exposure;
            }
            // The loop above finishes on unit 4, so unit 0 is made active again for whatever binds
            // a texture next.
            glActiveTexture (GL_TEXTURE0);
            composite.release();
        });
}

TEST_F (PerformanceShaderProgramsGl, TheCompositeWithoutItsSwitchedOffStagesDrawsWhatTheWholeProgramDraws)
{
    // Option sets the engine meets; each drawn by the whole program and by the one the engine
    // builds for its values, over a scene of mixed colours, depths and blooms.
    struct Case
    {
        bool bloom, depthOfField, region, stage, glass;
    };
    const Case cases[] = { { true, false, false, false, true }, { false, false, false, false, false },
                           { true, true, true, true, true },    { true, false, true, false, true },
                           { false, true, false, true, false } };

    onGlThread (
        [&]
        {
            constexpr int width = 40, height = 24;
            std::vector<float> colours, depths, blooms;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                {
                    const auto u = (float) x / width, v = (float) y / height;
                    // Red climbs to about 2.4 at the right edge, and green can dip below zero in
                    // the lowest rows, so the comparison includes values outside 0 to 1.
                    colours.insert (colours.end(), { 2.5f * u * u, 0.6f * v + 0.1f * std::sin (1.7f * (float) x), 1.2f * (1.0f - u) * v, 1.0f });
                    // Every seventh diagonal is at far depth 1.0 and the other pixels run from 0.3
                    // to about 0.97, which puts sharp depth edges all over the picture for the
                    // depth-dependent stages.
                    const auto depth = (x + y) % 7 == 0 ? 1.0f : 0.3f + 0.69f * u;
                    depths.insert (depths.end(), { depth, depth, depth, 1.0f });
                    blooms.insert (blooms.end(), { 0.9f * v, 0.4f * u, 0.7f, 1.0f });
                }
            GlTexture scene (width, height, GL_RGBA32F, colours.data(), true);
            GlTexture depth (width, height, GL_RGBA32F, depths.data(), true);
            GlTexture bloom (width, height, GL_RGBA32F, blooms.data(), true);
            GlTarget target (width, height, GL_RGBA8);
            GlVertexArray triangle;

            // Draws one frame and returns a copy of its pixels, so the shared target can be reused
            // at once. With outsideGlass null a single program draws the frame; otherwise
            // drawComposite gets both programs.
            auto draw = [&] (PerformanceShaderProgram& program, const CompositeValues& v, PerformanceShaderProgram* outsideGlass = nullptr)
            {
                target.bind();
                glViewport (0, 0, width, height);
                // Same unit order as in the tone mapping test: scene, bloom, wide bloom, depth,
                // backdrop blur. One bloom texture serves three of the inputs.
                const GLuint textures[] = { scene.id, bloom.id, bloom.id, depth.id, bloom.id };
                for (int unit = 0; unit < 5; ++unit)
                    bindTextureUnit (unit, textures[unit]);
                // Uniforms are stored per program, so the second program needs its own full set of
                // the same values, set while it is in use.
                for (auto* drawing : { &program, outsideGlass })
                    if (drawing != nullptr)
                    {
                        drawing->use();
                        setCompositeUniforms (*drawing, v);
                    }
                drawComposite (program, outsideGlass, width, height, triangle.id);
                glActiveTexture (GL_TEXTURE0);
                return target.readRgba();
            };
            auto worstDifference = [] (const std::vector<float>& a, const std::vector<float>& b)
            {
                // This lambda returns a float, and ASSERT macros only compile in functions
                // returning void. The size check therefore lets execution continue, and the min
                // below keeps the loop inside both vectors.
                EXPECT_EQ (a.size(), b.size());
                float worst = 0.0f;
                for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
                    worst = std::max (worst, std::abs (a[i] - b[i]));
                return worst;
            };

            for (const auto& c : cases)
            {
                CompositeInputs in;
                in.bloomReady = in.wideReady = c.bloom;
                in.depthOfField = c.depthOfField;
                in.sceneHasDepthTexture = true;
                in.cameraDistance = 1.6f;
                in.regionColouringActive = c.region;
                in.groundStage = c.stage;
                in.backdropReady = c.glass;
                in.time = 0.25f;
                in.frameWidth = width;
                in.frameHeight = height;
                const auto values = compositeValues (in);

                // Both programs come from the same kind and later receive the same values. They
                // differ only in the switches passed to build, so a pixel difference points to a
                // stage that was left out although the values still needed it.
                PerformanceShaderProgram whole (PerformanceProgramKind::composite), switched (PerformanceProgramKind::composite);
                juce::String error;
                ASSERT_TRUE (whole.build (error)) << error;
                ASSERT_TRUE (switched.build (error, compositeSwitches (values))) << error;
                EXPECT_EQ (switched.getSwitches(), compositeSwitches (values));

                const auto expected = draw (whole, values);
                // One step of the 8-bit target is allowed, because a differently compiled program
                // may round a value to the neighbouring level.
                EXPECT_LE (worstDifference (draw (switched, values), expected), 1.0f / 255.0f) << "switches: " << compositeSwitches (values);
                if (c.glass)
                {
                    // Drawn as the engine draws it: the glass only over the side bands.
                    PerformanceShaderProgram outside (PerformanceProgramKind::composite);
                    ASSERT_TRUE (outside.build (error, compositeSwitchesOutsideGlass (compositeSwitches (values)))) << error;
                    EXPECT_LE (worstDifference (draw (switched, values, &outside), expected), 1.0f / 255.0f)
                        << "in bands, switches: " << compositeSwitches (values);
                    outside.release();
                }
                whole.release();
                switched.release();
            }
        });
}

TEST_F (PerformanceShaderProgramsGl, GenomeProgramsDrawTheirMaterialPassesSpritesAndBackground)
{
    onGlThread (
        [&]
        {
            constexpr int size = 32;
            GlTarget target (size, size, GL_RGBA32F);
            GlVertexArray vertexArray;
            juce::String error;

            // Backbone, built for each pass: the structure draws in pass 0 and is discarded in
            // the nerve passes; without the switch it is the opaque pass.
            struct PassCase { float role; int pass; bool drawn; };
            // Each entry is a role, a pass and whether the triangle should appear. The same role
            // appears with different outcomes: 9 is drawn in pass 1 but not in pass 0, and 10 in
            // pass 2 but not in the build without a switch, which is written as pass -1.
            const PassCase passes[] = { { 0.0f, 0, true }, { 8.0f, 0, true }, { 0.0f, 1, false }, { 9.0f, 1, true },
                                        { 10.0f, 2, true }, { 9.0f, 0, false }, { 8.0f, -1, true }, { 10.0f, -1, false } };
            for (const auto& p : passes)
            {
                PerformanceShaderProgram backbone (PerformanceProgramKind::genomeBackbone);
                ASSERT_TRUE (backbone.build (error, p.pass >= 0 ? genomeMaterialPassSwitches (p.pass) : std::string())) << error;
                target.bind();
                // The clear colour stays set in the context, and the later glClear calls in this
                // test rely on it. An alpha above zero can then only come from a fragment that was
                // drawn.
                glClearColor (0, 0, 0, 0);
                glClear (GL_COLOR_BUFFER_BIT);
                backbone.use();
                setIdentityMatrices (backbone);
                backbone.setFloat ("uActivityEnvelope", 0.5f);
                drawMeshTriangle (backbone, p.role, 0.5f);
                const auto pixels = target.readRgba();
                EXPECT_EQ (alpha (pixels, size, size / 2, size / 2) > 0.0f, p.drawn) << "role " << p.role << " pass " << p.pass;
                backbone.release();
            }

            // Rung: glass (role 3) only in pass 1, with the Part's alpha bounds.
            for (const int pass : { 0, 1 })
            {
                PerformanceShaderProgram rung (PerformanceProgramKind::genomeRung);
                ASSERT_TRUE (rung.build (error, genomeMaterialPassSwitches (pass))) << error;
                target.bind();
                glClear (GL_COLOR_BUFFER_BIT);
                rung.use();
                setIdentityMatrices (rung);
                drawMeshTriangle (rung, 3.0f, 0.5f);
                const auto a = alpha (target.readRgba(), size, size / 2, size / 2);
                // Exactly zero means that no fragment replaced the cleared value. In pass 1 the
                // stored alpha is the one the shader wrote, as this test does not enable blending
                // until the stars.
                if (pass == 0)
                    EXPECT_EQ (a, 0.0f);
                else
                    EXPECT_TRUE (a >= 0.10f && a <= 0.52f) << a;
                rung.release();
            }

            // Node: a point sprite lit at its centre, nothing outside its disc.
            PerformanceShaderProgram node (PerformanceProgramKind::genomeNode);
            ASSERT_TRUE (node.build (error)) << error;
            target.bind();
            glClear (GL_COLOR_BUFFER_BIT);
            // Without this, GL ignores the size written by the vertex shader and uses the fixed
            // point size, which is one pixel by default.
            glEnable (GL_PROGRAM_POINT_SIZE);
            node.use();
            setIdentityMatrices (node);
            // The position stays zero, which the identity matrices leave at the middle of the
            // view, so the centre pixel (16, 16) should be lit and (1, 1), near the corner, should
            // not.
            GenomeNodeVertex point {};
            point.aRadius = 0.012f;
            point.aS01 = 0.5f;
            point.aSeed = 0.25f;
            GLuint buffer = 0;
            glGenBuffers (1, &buffer);
            // A separate vertex array keeps these attributes out of vertexArray, which is used
            // again for the full-screen triangles below.
            GlVertexArray pointArray;
            glBindVertexArray (pointArray.id);
            glBindBuffer (GL_ARRAY_BUFFER, buffer);
            glBufferData (GL_ARRAY_BUFFER, sizeof (point), &point, GL_STATIC_DRAW);
            const auto position = glGetAttribLocation (node.getProgramId(), "aPosition");
            const auto radius = glGetAttribLocation (node.getProgramId(), "aRadius");
            // Unlike drawMeshTriangle, which skips missing attributes, this draw cannot do without
            // position and radius, so a location of -1 ends the test body here.
            ASSERT_GE (position, 0);
            ASSERT_GE (radius, 0);
            glEnableVertexAttribArray (static_cast<GLuint> (position));
            // The null pointer means byte offset zero, so this relies on aPosition being the first
            // member of GenomeNodeVertex.
            glVertexAttribPointer (static_cast<GLuint> (position), 3, GL_FLOAT, GL_FALSE, sizeof (point), nullptr);
            glEnableVertexAttribArray (static_cast<GLuint> (radius));
            glVertexAttribPointer (static_cast<GLuint> (radius), 1, GL_FLOAT, GL_FALSE, sizeof (point),
                                   reinterpret_cast<const void*> (offsetof (GenomeNodeVertex, aRadius)));
            glDrawArrays (GL_POINTS, 0, 1);
            glDisable (GL_PROGRAM_POINT_SIZE);
            glDeleteBuffers (1, &buffer);
            const auto sprite = target.readRgba();
            EXPECT_GT (alpha (sprite, size, size / 2, size / 2), 0.16f);
            EXPECT_EQ (alpha (sprite, size, 1, 1), 0.0f);
            node.release();

            // Background: every pixel drawn, dark and opaque.
            PerformanceShaderProgram background (PerformanceProgramKind::genomeBackground);
            ASSERT_TRUE (background.build (error)) << error;
            target.bind();
            glClear (GL_COLOR_BUFFER_BIT);
            background.use();
            background.setVec2 ("uResolution", size, size);
            drawFullScreenTriangle (vertexArray.id);
            const auto backdrop = target.readRgba();
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                {
                    // The target was cleared to alpha 0, so an alpha of 1 at each of the 1024
                    // pixels also proves full coverage.
                    ASSERT_EQ (alpha (backdrop, size, x, y), 1.0f);
                    ASSERT_TRUE (red (backdrop, size, x, y) >= 0.0f && red (backdrop, size, x, y) < 0.2f);
                }

            // Each star lights only pixels inside its scissor box: drawn over the whole target
            // and inside its box, it leaves the same picture.
            constexpr int width = 160, height = 96;
            GlTarget wide (width, height, GL_RGBA32F);
            glViewport (0, 0, width, height);
            background.setVec2 ("uResolution", width, height);
            background.setFloat ("uTime", 1.3f);
            glEnable (GL_BLEND);
            // Adding onto a target cleared to zero leaves just the star's own light, so the two
            // pictures can be compared directly.
            glBlendFunc (GL_ONE, GL_ONE);
            int litStars = 0;
            for (int star = 0; star < genomeBackgroundStars; ++star)
            {
                // Star numbers are passed one higher than the loop index. The plain backdrop draw
                // above does not set uStar at all.
                background.setFloat ("uStar", (float) (star + 1));
                wide.bind();
                glClear (GL_COLOR_BUFFER_BIT);
                drawFullScreenTriangle (vertexArray.id);
                const auto everywhere = wide.readRgba();
                wide.bind();
                // The clear has to come before the scissor test is enabled, because glClear also
                // respects the scissor box. Otherwise the whole-target picture would survive
                // outside the box, and a star spilling over its box would still compare as equal.
                glClear (GL_COLOR_BUFFER_BIT);
                const auto box = genomeStarBox (star, width, height);
                glEnable (GL_SCISSOR_TEST);
                glScissor (box[0], box[1], box[2], box[3]);
                drawFullScreenTriangle (vertexArray.id);
                glDisable (GL_SCISSOR_TEST);
                const auto boxed = wide.readRgba();
                // An exact comparison of floats: the same program with the same uniforms runs for
                // the same pixels, and the box only decides which of them are written.
                EXPECT_EQ (boxed, everywhere) << "star " << star;
                // Two black pictures would also be equal, so stars that light at least one value
                // are counted, and the total has to match the number of stars.
                litStars += std::any_of (boxed.begin(), boxed.end(), [] (float v) { return v > 0.0f; }) ? 1 : 0;
            }
            EXPECT_EQ (litStars, genomeBackgroundStars);
            // Additive blending and the 160 by 96 viewport are context state and would otherwise
            // carry over into later drawing.
            glDisable (GL_BLEND);
            glViewport (0, 0, size, size);
            background.release();
            glBindVertexArray (0);
        });
}

TEST_F (PerformanceShaderProgramsGl, ABrokenShaderReportsTheProgramAndStageWithTheDriversLog)
{
    // The version line is valid and the body is not, so the failure comes from the fragment stage.
    // The replacement is installed before build, which is where the source gets compiled.
    replacePerformanceShaderSourceForTesting (PerformanceProgramKind::genomeRung, ShaderStage::fragment,
                                              "#version 150\nvoid main() { this is not a shader }\n");
    onGlThread (
        [&]
        {
            PerformanceShaderProgram rung (PerformanceProgramKind::genomeRung);
            juce::String error;
            EXPECT_FALSE (rung.build (error));
            EXPECT_FALSE (rung.isReady());
            EXPECT_TRUE (error.startsWith ("R5.2 genome rung fragment: ")) << error;
            // The prefix alone would satisfy the check above. A longer text shows that something
            // from the driver follows it.
            EXPECT_GT (error.length(), juce::String ("R5.2 genome rung fragment: ").length()) << "the driver's log is missing";
        });

    // Passing an empty source removes the replacement. TearDown does the same, but the second half
    // of this test already needs the real shader, and it uses a new program object so that nothing
    // from the failed build is reused.
    replacePerformanceShaderSourceForTesting (PerformanceProgramKind::genomeRung, ShaderStage::fragment, {});
    onGlThread (
        [&]
        {
            PerformanceShaderProgram rung (PerformanceProgramKind::genomeRung);
            juce::String error;
            EXPECT_TRUE (rung.build (error)) << "restoring the source rebuilds the program: " << error;
            rung.release();
        });
}
