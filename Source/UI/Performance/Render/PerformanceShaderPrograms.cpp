/*
 * Turns shader source texts into linked OpenGL programs and feeds them uniforms for drawing. A
 * build takes each stage's text, or a replacement if one was stored, adds the switches, then
 * compiles and links it in the current context. After that the order is use(), the setters, then a
 * draw. The setters share a per-program cache of uniform locations, which lasts until the next
 * build or release. Without a built program, use() and the setters do nothing.
 */
#include "PerformanceShaderPrograms.h"

#include "PerformanceShaderSources.h"

namespace orvane::performance
{
using namespace juce::gl;

namespace
{
    // One slot per program kind and stage, shared by every program object; an empty slot means the
    // built-in source applies. There is no lock around it.
    std::array<std::array<std::string, 2>, allPerformanceProgramKinds.size()> replacedSources;

    size_t indexOf (PerformanceProgramKind kind) noexcept { return static_cast<size_t> (kind); }
    size_t indexOf (ShaderStage stage) noexcept { return stage == ShaderStage::vertex ? 0 : 1; }

    // GLSL wants the #version directive ahead of other code, so the switches go in right after the
    // first line. "#version 150\nvoid main..." with "#define A 1\n" becomes "#version 150\n#define
    // A 1\nvoid main...". The switches must end in a newline, or their last line runs into the
    // source.
    std::string withSwitches (std::string source, const std::string& switches)
    {
        if (switches.empty())
            return source;
        const auto endOfVersion = source.find ('\n');
        return endOfVersion == std::string::npos ? source + "\n" + switches : source.insert (endOfVersion + 1, switches);
    }
} // namespace

const char* performanceProgramName (PerformanceProgramKind kind) noexcept
{
    switch (kind)
    {
        case PerformanceProgramKind::genomeBackbone:   return "R5.2 genome backbone";
        case PerformanceProgramKind::genomeRung:       return "R5.2 genome rung";
        case PerformanceProgramKind::genomeNode:       return "R5.2 genome node";
        case PerformanceProgramKind::genomeBackground: return "R5.2 genome background";
        case PerformanceProgramKind::scene:            return "scene";
        case PerformanceProgramKind::bright:           return "bright";
        case PerformanceProgramKind::blur:             return "blur";
        case PerformanceProgramKind::composite:        return "composite";
    }
    return "";
}

bool isPostProgram (PerformanceProgramKind kind) noexcept
{
    return kind == PerformanceProgramKind::scene || kind == PerformanceProgramKind::bright
        || kind == PerformanceProgramKind::blur || kind == PerformanceProgramKind::composite;
}

std::string performanceShaderSource (PerformanceProgramKind kind, ShaderStage stage)
{
    const auto& replaced = replacedSources[indexOf (kind)][indexOf (stage)];
    if (! replaced.empty())
        return replaced;

    const auto sources = shaderSourcesOf (kind);
    return stage == ShaderStage::vertex ? sources.vertex : sources.fragment;
}

// Takes effect at the next build(), as programs already linked keep their code. Passing an empty
// string brings the built-in source back.
void replacePerformanceShaderSourceForTesting (PerformanceProgramKind kind, ShaderStage stage, std::string source)
{
    replacedSources[indexOf (kind)][indexOf (stage)] = std::move (source);
}

//==============================================================================
PerformanceShaderProgram::PerformanceShaderProgram (PerformanceProgramKind kindToBuild) : kind (kindToBuild) {}

PerformanceShaderProgram::~PerformanceShaderProgram() = default;

// Drops the old program before trying the new one, so a failed build leaves none rather than the
// previous one. The error names the program and the step that failed.
bool PerformanceShaderProgram::build (juce::String& error, const std::string& switches)
{
    const juce::String name (performanceProgramName (kind));
    program.reset();
    // Locations belong to one linked program, and another link may number them differently.
    locations.clear();
    builtSwitches.clear();

    auto* context = juce::OpenGLContext::getCurrentContext();
    if (context == nullptr)
    {
        error = name + ": no active OpenGL context";
        return false;
    }

    auto candidate = std::make_unique<juce::OpenGLShaderProgram> (*context);
    if (! candidate->addVertexShader (withSwitches (performanceShaderSource (kind, ShaderStage::vertex), switches)))
    {
        error = name + " vertex: " + candidate->getLastError();
        return false;
    }
    if (! candidate->addFragmentShader (withSwitches (performanceShaderSource (kind, ShaderStage::fragment), switches)))
    {
        error = name + " fragment: " + candidate->getLastError();
        return false;
    }
    if (! candidate->link())
    {
        error = name + " link: " + candidate->getLastError();
        return false;
    }

    // Reached only after a successful link; the earlier returns destroy the candidate and leave
    // the member null.
    program = std::move (candidate);
    builtSwitches = switches;
    error.clear();
    return true;
}

// Deletes the GL program, so call it while the context is still current.
void PerformanceShaderProgram::release()
{
    program.reset();
    locations.clear();
    builtSwitches.clear();
}

GLuint PerformanceShaderProgram::getProgramId() const noexcept
{
    return program != nullptr ? program->getProgramID() : 0;
}

void PerformanceShaderProgram::use() const
{
    if (program != nullptr)
        program->use();
}

GLint PerformanceShaderProgram::uniformLocation (const char* name)
{
    if (program == nullptr)
        return -1;

    for (const auto& [known, location] : locations)
        if (known == name)
            return location;

    auto location = glGetUniformLocation (program->getProgramID(), name);
    // Post programs may pass an array's bare name: if "x" is not found, "x[0]" is tried.
    if (location < 0 && isPostProgram (kind))
        location = glGetUniformLocation (program->getProgramID(), (std::string (name) + "[0]").c_str());

    // A missing uniform is stored too, as -1, so the driver is not asked for it again.
    locations.emplace_back (name, location);
    return location;
}

// glUniform calls act on the program in use, not on this object, so call use() first; this holds
// for every setter below.
void PerformanceShaderProgram::setFloat (const char* name, float value)
{
    if (const auto location = uniformLocation (name); location >= 0)
        glUniform1f (location, value);
}

void PerformanceShaderProgram::setVec2 (const char* name, float x, float y)
{
    if (const auto location = uniformLocation (name); location >= 0)
        glUniform2f (location, x, y);
}

void PerformanceShaderProgram::setVec3 (const char* name, float x, float y, float z)
{
    if (const auto location = uniformLocation (name); location >= 0)
        glUniform3f (location, x, y, z);
}

void PerformanceShaderProgram::setVec4 (const char* name, float x, float y, float z, float w)
{
    if (const auto location = uniformLocation (name); location >= 0)
        glUniform4f (location, x, y, z, w);
}

// Takes the unit's index, not a texture id: 3 for a texture bound on GL_TEXTURE3.
void PerformanceShaderProgram::setSampler (const char* name, int textureUnit)
{
    if (const auto location = uniformLocation (name); location >= 0)
        glUniform1i (location, textureUnit);
}

void PerformanceShaderProgram::setFloatArray (const char* name, const float* values, int count)
{
    if (const auto location = uniformLocation (name); location >= 0 && count > 0)
        glUniform1fv (location, count, values);
}

// The count is in vectors, not floats: 24 reads 96 floats from the pointer.
void PerformanceShaderProgram::setVec4Array (const char* name, const float* xyzw, int count)
{
    if (const auto location = uniformLocation (name); location >= 0 && count > 0)
        glUniform4fv (location, count, xyzw);
}

void PerformanceShaderProgram::setMatrix4 (const char* name, const float* columnMajor)
{
    // GL_FALSE means no transpose: the 16 floats are read column by column.
    if (const auto location = uniformLocation (name); location >= 0)
        glUniformMatrix4fv (location, 1, GL_FALSE, columnMajor);
}

void drawFullScreenTriangle (GLuint vertexArray)
{
    glBindVertexArray (vertexArray);
    glDrawArrays (GL_TRIANGLES, 0, 3);
}

// Leaves this unit active, so later plain glBindTexture calls also land on it.
void bindTextureUnit (int unit, GLuint texture)
{
    glActiveTexture (GL_TEXTURE0 + static_cast<GLenum> (unit));
    glBindTexture (GL_TEXTURE_2D, texture);
}

} // namespace orvane::performance
