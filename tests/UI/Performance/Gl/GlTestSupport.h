#pragma once

#include "Support/MessagePump.h"

#include <juce_opengl/juce_opengl.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <vector>

namespace orvane::test
{

/*  A small window with an OpenGL 3.2 core context whose checks run inside renderOpenGL: a
    job is handed over, a repaint triggered (never continuous repainting) and the message
    loop pumped until the job ran or the time limit passed.
*/
class GlTestSurface final : private juce::OpenGLRenderer
{
public:
    explicit GlTestSurface (int width = 64, int height = 64);
    ~GlTestSurface() override;

    /** Waits (pumping messages) for the context; false with the reason when none came. */
    bool waitForContext (juce::String& problem, int limitMs = orvane::test::conditionLimitMs);

    /** Runs the job on the OpenGL thread inside a render callback; false on timeout. */
    bool run (std::function<void()> job, int limitMs = orvane::test::conditionLimitMs);

    juce::OpenGLContext& getContext() noexcept { return context; }
    juce::String getRendererName() const;
    juce::String getVersionText() const;

private:
    void newOpenGLContextCreated() override;
    void renderOpenGL() override;
    void openGLContextClosing() override;

    juce::Component component;
    juce::OpenGLContext context;
    std::atomic<bool> created { false };
    std::mutex jobLock;
    std::function<void()> pendingJob;
    std::atomic<bool> jobDone { false };
    juce::String renderer, version;
};

//==============================================================================
// Inside a job: offscreen targets and textures, freed by their destructors.

struct GlTexture
{
    GlTexture (int width, int height, GLenum internalFormat, const float* rgba, bool linear);
    ~GlTexture();
    GLuint id = 0;
    int width = 0, height = 0;
};

struct GlTarget
{
    GlTarget (int width, int height, GLenum internalFormat);
    ~GlTarget();
    void bind() const;
    bool isComplete() const;
    std::vector<float> readRgba() const; // bottom row first
    GlTexture colour;
    GLuint framebuffer = 0;
};

/** An empty vertex array for the attribute-less full-screen triangle. */
struct GlVertexArray
{
    GlVertexArray();
    ~GlVertexArray();
    GLuint id = 0;
};

} // namespace orvane::test
