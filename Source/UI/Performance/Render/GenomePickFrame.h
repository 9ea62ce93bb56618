#pragma once

#include "GenomeHelixMesh.h"

#include <juce_core/juce_core.h>

#include <array>
#include <memory>
#include <vector>

namespace orvane::performance
{
/** One semantic ring of the genome as the last frame drew it, projected to the screen. */
struct GenomePickRing
{
    juce::String label;             // the window node's pooled id
    HelixVector worldCentre;
    HelixVector axis;
    float ringRadius = 0.0f;
    float outerRadius = 0.0f;
    float screenX = 0.0f, screenY = 0.0f;   // pixels, origin top left
    float screenRadius = 0.0f;
    float viewDepth = 0.0f;         // in front of the camera, along the view axis
};

/** What the renderer hands the page for picking and labels, immutable once published. */
struct GenomePickFrame
{
    std::int32_t valid = 1;
    std::uint64_t sourceToken = 0;
    std::int64_t id = 0;
    std::int32_t viewportWidth = 0, viewportHeight = 0;
    std::array<float, 16> modelView {}, projection {}, modelViewProjection {}; // column-major
    std::vector<GenomePickRing> rings;
};

/*  The pick frame crossing from the OpenGL thread to the page: replaced whole with an atomic
    shared-pointer store, read with an atomic load, so a reader copies a whole frame while it
    holds its own reference.
*/
class GenomePickFrameExchange
{
public:
    void publish (std::shared_ptr<const GenomePickFrame> frame) noexcept { std::atomic_store (&current, std::move (frame)); }
    void clear() noexcept { std::atomic_store (&current, std::shared_ptr<const GenomePickFrame>()); }

    /** A copy of the frame; false when there is none, it is not valid, its viewport is empty
        or it holds no ring.
    */
    bool readPickFrame (GenomePickFrame& out) const
    {
        const auto frame = std::atomic_load (&current);

        if (frame == nullptr || frame->valid != 1 || frame->viewportWidth <= 0 || frame->viewportHeight <= 0
            || frame->rings.empty())
            return false;

        out = *frame;
        return true;
    }

private:
    std::shared_ptr<const GenomePickFrame> current;
};
} // namespace orvane::performance
