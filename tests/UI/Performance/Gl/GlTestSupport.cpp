/*
 * Gives tests a real window with an OpenGL context and a way to run code inside its render
 * callback, plus small owners for textures, framebuffers and vertex arrays. The calling thread
 * stores a job under a lock, triggers a repaint and pumps messages; the render callback takes the
 * job out, runs it and sets a flag that the caller polls. The owner types call OpenGL in their
 * constructors and destructors, so they must be made and destroyed inside a job.
 */
#include "GlTestSupport.h"

#include "Support/MessagePump.h"

namespace orvane::test
{
using namespace juce::gl;

GlTestSurface::GlTestSurface (int width, int height)
{
    component.setSize (width, height);
    component.addToDesktop (0);
    component.setVisible (true);

    // Everything is configured before attachTo, because JUCE expects the version and the renderer
    // to be set while the context is still detached.
    context.setOpenGLVersionRequired (juce::OpenGLContext::openGL3_2);
    context.setComponentPaintingEnabled (false);
    context.setContinuousRepainting (false);
    context.setRenderer (this);
    context.attachTo (component);
}

GlTestSurface::~GlTestSurface()
{
    // Detaching waits for the render thread to finish, so no callback can reach the job, the lock
    // or the texts while they are being destroyed.
    context.detach();
    component.removeFromDesktop();
}

bool GlTestSurface::waitForContext (juce::String& problem, int limitMs)
{
    const auto ready = pumpMessagesUntil ([this] { return created.load(); }, limitMs);
    if (! ready)
        problem = "no OpenGL 3.2 context was created within " + juce::String (limitMs) + " ms";
    return ready;
}

bool GlTestSurface::run (std::function<void()> job, int limitMs)
{
    {
        const std::lock_guard<std::mutex> lock (jobLock);
        // One job is held at a time; a job left over from a run that timed out is replaced here.
        pendingJob = std::move (job);
        // Without this reset, the flag left true by the previous run would end the wait below at
        // once.
        jobDone = false;
    }
    context.triggerRepaint();
    auto lastTrigger = juce::Time::getMillisecondCounter();
    return pumpMessagesUntil (
        [&]
        {
            // A repaint asked for before the context was ready is lost: ask again now and then.
            if (juce::Time::getMillisecondCounter() - lastTrigger > 200)
            {
                context.triggerRepaint();
                lastTrigger = juce::Time::getMillisecondCounter();
            }
            return jobDone.load();
        },
        limitMs);
}

juce::String GlTestSurface::getRendererName() const { return renderer; }
juce::String GlTestSurface::getVersionText() const { return version; }

void GlTestSurface::newOpenGLContextCreated()
{
    auto text = [] (GLenum name)
    {
        const auto* value = reinterpret_cast<const char*> (glGetString (name));
        return juce::String (value != nullptr ? value : "unknown");
    };
    renderer = text (GL_RENDERER);
    version = text (GL_VERSION);
    // Set last, so that a thread that sees the flag true in waitForContext also sees both texts
    // complete.
    created = true;
}

void GlTestSurface::renderOpenGL()
{
    std::function<void()> job;
    {
        const std::lock_guard<std::mutex> lock (jobLock);
        // The swap empties the slot, so a later repaint does not run the job twice, and the lock
        // is released before the job starts.
        std::swap (job, pendingJob);
    }
    if (job)
    {
        job();
        jobDone = true;
    }
}

void GlTestSurface::openGLContextClosing() {}

//==============================================================================
GlTexture::GlTexture (int w, int h, GLenum internalFormat, const float* rgba, bool linear) : width (w), height (h)
{
    glGenTextures (1, &id);
    glBindTexture (GL_TEXTURE_2D, id);
    // With a null rgba, as GlTarget passes, this only allocates storage; the contents are
    // undefined until something is drawn.
    glTexImage2D (GL_TEXTURE_2D, 0, static_cast<GLint> (internalFormat), w, h, 0, GL_RGBA, GL_FLOAT, rgba);
    const auto filter = static_cast<GLint> (linear ? GL_LINEAR : GL_NEAREST);
    // The default minifying filter expects mipmaps, and this texture has only level 0, so without
    // this line it could not be sampled.
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri (GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GlTexture::~GlTexture() { glDeleteTextures (1, &id); }

GlTarget::GlTarget (int w, int h, GLenum internalFormat) : colour (w, h, internalFormat, nullptr, false)
{
    glGenFramebuffers (1, &framebuffer);
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D (GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour.id, 0);
}

GlTarget::~GlTarget()
{
    glBindFramebuffer (GL_FRAMEBUFFER, 0);
    // The colour texture is a member and is therefore deleted after this body, once the
    // framebuffer is gone.
    glDeleteFramebuffers (1, &framebuffer);
}

void GlTarget::bind() const
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glViewport (0, 0, colour.width, colour.height);
    glDisable (GL_DEPTH_TEST);
    glDisable (GL_BLEND);
    glDisable (GL_CULL_FACE);
}

bool GlTarget::isComplete() const
{
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus (GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

std::vector<float> GlTarget::readRgba() const
{
    std::vector<float> pixels (static_cast<size_t> (colour.width * colour.height * 4));
    glBindFramebuffer (GL_FRAMEBUFFER, framebuffer);
    glPixelStorei (GL_PACK_ALIGNMENT, 1);
    glReadPixels (0, 0, colour.width, colour.height, GL_RGBA, GL_FLOAT, pixels.data());
    return pixels;
}

GlVertexArray::GlVertexArray() { glGenVertexArrays (1, &id); }
GlVertexArray::~GlVertexArray() { glDeleteVertexArrays (1, &id); }

} // namespace orvane::test
