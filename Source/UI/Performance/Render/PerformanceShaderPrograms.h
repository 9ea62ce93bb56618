#pragma once

#include <juce_opengl/juce_opengl.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

/*  The performance page's eight OpenGL programs: four that draw the genome helix (backbone,
    rung, node and the background behind it) and four post programs (the classic scene, the
    bright pass, the separable blur and the composite). Every source is GLSL "#version 150"
    held here; the background and the post programs share one full-screen vertex shader that
    draws an attribute-less triangle from gl_VertexID.

    Scalar uniforms are floats in every program (flags, counts, slots and modes included), so
    one setter serves them all; samplers are ints. Programs are built and used on the OpenGL
    thread only.
*/
namespace orvane::performance
{

enum class PerformanceProgramKind
{
    genomeBackbone,
    genomeRung,
    genomeNode,
    genomeBackground,
    scene,
    bright,
    blur,
    composite
};

inline constexpr std::array<PerformanceProgramKind, 8> allPerformanceProgramKinds {
    PerformanceProgramKind::genomeBackbone, PerformanceProgramKind::genomeRung,
    PerformanceProgramKind::genomeNode,     PerformanceProgramKind::genomeBackground,
    PerformanceProgramKind::scene,          PerformanceProgramKind::bright,
    PerformanceProgramKind::blur,           PerformanceProgramKind::composite
};

/** The name that starts every error text of the program ("R5.2 genome rung", "blur" ...). */
const char* performanceProgramName (PerformanceProgramKind kind) noexcept;

/** The post programs also find arrays by their "[0]" names when the plain name fails. */
bool isPostProgram (PerformanceProgramKind kind) noexcept;

enum class ShaderStage
{
    vertex,
    fragment
};

/** A program's source for one stage (a replacement made for a test wins). */
std::string performanceShaderSource (PerformanceProgramKind kind, ShaderStage stage);

/** Test seam: later builds of the program use this text for the stage; an empty text
    restores the program's own source. Call it only while no program is being built.
*/
void replacePerformanceShaderSourceForTesting (PerformanceProgramKind kind, ShaderStage stage, std::string source);

//==============================================================================
/** One built program with its uniform locations looked up once by name. */
class PerformanceShaderProgram
{
public:
    explicit PerformanceShaderProgram (PerformanceProgramKind kind);
    /** The owner releases the program while its context is current (on the context's
        closing), before the context goes.
    */
    ~PerformanceShaderProgram();

    /** Compiles and links in the current context. On failure the program is empty and the
        error is the program's name followed by " vertex: ", " fragment: " or " link: " and
        the driver's log, or by ": no active OpenGL context".

        The switches (lines such as "#define NO_BLOOM\n") go right after the version line of
        both stages; a program built with none is the whole program.
    */
    bool build (juce::String& error, const std::string& switches = {});

    /** The switches of the last successful build. */
    const std::string& getSwitches() const noexcept { return builtSwitches; }

    /** Deletes the program; the context that built it must be current. */
    void release();

    bool isReady() const noexcept { return program != nullptr; }
    PerformanceProgramKind getKind() const noexcept { return kind; }
    GLuint getProgramId() const noexcept;

    void use() const;

    /** The uniform's location, -1 when the driver has none (setters then do nothing). */
    GLint uniformLocation (const char* name);

    void setFloat (const char* name, float value);
    void setVec2 (const char* name, float x, float y);
    void setVec3 (const char* name, float x, float y, float z);
    void setVec4 (const char* name, float x, float y, float z, float w);
    void setSampler (const char* name, int textureUnit);
    void setFloatArray (const char* name, const float* values, int count);
    void setVec4Array (const char* name, const float* xyzw, int count);
    void setMatrix4 (const char* name, const float* columnMajor);

private:
    PerformanceProgramKind kind;
    std::unique_ptr<juce::OpenGLShaderProgram> program;
    std::vector<std::pair<std::string, GLint>> locations;
    std::string builtSwitches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PerformanceShaderProgram)
};

/** Binds the vertex array for one full-screen triangle (JUCE binds its own between frames,
    so a frame binds it again before drawing) and draws it.
*/
void drawFullScreenTriangle (GLuint vertexArray);

/** The full-screen triangle drawn only over these boxes (x, y, width, height in pixels of the
    bound target, origin at the lower left), one scissored draw each; empty boxes are skipped.
*/
template <size_t count>
void drawFullScreenTriangleInBoxes (GLuint vertexArray, const std::array<std::array<int, 4>, count>& boxes)
{
    juce::gl::glEnable (juce::gl::GL_SCISSOR_TEST);
    for (const auto& box : boxes)
        if (box[2] > 0 && box[3] > 0)
        {
            juce::gl::glScissor (box[0], box[1], box[2], box[3]);
            drawFullScreenTriangle (vertexArray);
        }
    juce::gl::glDisable (juce::gl::GL_SCISSOR_TEST);
}

/** Binds a 2D texture on a texture unit (0 ..). */
void bindTextureUnit (int unit, GLuint texture);

} // namespace orvane::performance
