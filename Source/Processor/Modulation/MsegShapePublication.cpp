/*
 * Turns shape texts or ready-made shapes into sanitised blocks and offers each to its envelope's
 * publisher. publishText parses and hands over to publishShape, which either publishes or parks a
 * copy in the pending slot for retryPending to offer again. One mutex guards the pending slots and
 * spans each publish call, which keeps blocks in order. The getters copy out of the published
 * block, so they never show a pending shape.
 */
#include "MsegShapePublication.h"

using namespace ORVANE::Envelopes;

namespace
{
bool isEnvelope (int envelope) noexcept
{
    return juce::isPositiveAndBelow (envelope, MsegShapePublication::numEnvelopes);
}
} // namespace

//==============================================================================
bool MsegShapePublication::publishText (int envelope, const juce::String& text, bool useLfoRole)
{
    if (! isEnvelope (envelope))
        return false;

    MsegShape shape;
    // The grid comes from the text as written and is not worked out again after publishShape
    // sanitises the points.
    const auto grid = parseMsegShapeRole (text, useLfoRole, shape.points, shape.shapes);
    return publishShape (envelope, std::move (shape), grid);
}

bool MsegShapePublication::publishShape (int envelope, MsegShape shape, MsegStepGrid grid)
{
    if (! isEnvelope (envelope))
        return false;

    // Works on the by-value parameter, so the caller's shape is unaffected, and runs before the
    // lock to keep it short.
    sanitiseMsegShape (shape.points, shape.shapes);
    grid.steps = juce::jlimit (1, maxStepGridSteps, grid.steps);

    // The pending slot is held across the publication so that an older block can never be
    // published after a newer one.
    const std::lock_guard lock (pendingMutex);
    auto& waiting = pending[(size_t) envelope];

    // makeBlock copies the shape, so it is still intact below if the publisher refuses the block.
    if (publishers[(size_t) envelope].publish (makeBlock (shape, grid)))
    {
        // An older waiting shape must go now, or the next retryPending would publish it over this
        // newer one.
        waiting.reset();
        return true;
    }

    waiting = std::make_unique<ShapeCopy> (ShapeCopy { std::move (shape), grid });
    return false;
}

void MsegShapePublication::retryPending()
{
    const std::lock_guard lock (pendingMutex);

    // Envelopes are retried independently, and a slot is cleared only after its publication
    // succeeded, so a refused shape stays for the next call.
    for (size_t e = 0; e < pending.size(); ++e)
        if (pending[e] != nullptr && publishers[e].publish (makeBlock (pending[e]->shape, pending[e]->grid)))
            pending[e].reset();
}

bool MsegShapePublication::hasPending() const
{
    const std::lock_guard lock (pendingMutex);

    for (const auto& waiting : pending)
        if (waiting != nullptr)
            return true;

    return false;
}

std::unique_ptr<MsegShapePublication::Block> MsegShapePublication::makeBlock (const MsegShape& shape, MsegStepGrid grid)
{
    auto block = std::make_unique<Block>();
    block->points = shape.points;
    block->segments = shape.shapes;
    block->stepGrid = grid;
    return block;
}

//==============================================================================
MsegShapePublication::Publisher* MsegShapePublication::getPublisher (int envelope) noexcept
{
    // The pointer leads into this object's own array and is valid only while this object lives.
    return isEnvelope (envelope) ? &publishers[(size_t) envelope] : nullptr;
}

std::optional<MsegShapePublication::ShapeCopy> MsegShapePublication::copyPublished (int envelope) const
{
    if (! isEnvelope (envelope))
        return std::nullopt;

    // The copy is made inside the visit and the block pointer does not leave it, so the result
    // does not depend on how long the block lives.
    return publishers[(size_t) envelope].visit ([] (const Block* block) -> std::optional<ShapeCopy>
    {
        if (block == nullptr)
            return std::nullopt;

        return ShapeCopy { { block->points, block->segments }, block->stepGrid };
    });
}

// The vector belongs to the caller and later publications do not change it. Calls to getPoints and
// getSegmentShapes copy separately, so a publication between them can give lists from different
// shapes.
std::shared_ptr<const std::vector<ModPoint>> MsegShapePublication::getPoints (int envelope) const
{
    if (auto copy = copyPublished (envelope))
        return std::make_shared<const std::vector<ModPoint>> (std::move (copy->shape.points));

    return {};
}

std::shared_ptr<const std::vector<SegmentShape>> MsegShapePublication::getSegmentShapes (int envelope) const
{
    if (auto copy = copyPublished (envelope))
        return std::make_shared<const std::vector<SegmentShape>> (std::move (copy->shape.shapes));

    return {};
}

MsegStepGrid MsegShapePublication::getStepGrid (int envelope) const
{
    const auto copy = copyPublished (envelope);
    return copy.has_value() ? copy->grid : MsegStepGrid {};
}

int MsegShapePublication::getNumPublishedPoints (int envelope) const
{
    if (! isEnvelope (envelope))
        return 0;

    return publishers[(size_t) envelope].visit ([] (const Block* block) { return block != nullptr ? (int) block->points.size() : 0; });
}

juce::String MsegShapePublication::getPublishedJson (int envelope) const
{
    if (! isEnvelope (envelope))
        return "{}";

    // Points and segments come from one copy and therefore match; the step grid is not written.
    const auto copy = copyPublished (envelope);
    return copy.has_value() ? msegShapeToJson (copy->shape.points, copy->shape.shapes) : msegShapeToJson ({}, {});
}
