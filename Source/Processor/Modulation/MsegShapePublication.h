#pragma once

#include "MsegShapeJson.h"
#include "Voice/MsegShapeTypes.h"

#include <array>
#include <memory>
#include <mutex>
#include <optional>

/*  Hands the four envelopes' MSEG shapes to the voices.

    A publication parses a shape text (any of its three forms, taking the role the envelope's
    play mode asks for), reads its step grid, sanitises the points and segments for the voices
    and publishes them as one immutable block through the envelope's shared-object publisher.
    A voice pins the block of each envelope for its render call and reads it in place: no copy,
    no lock, no allocation, no free on the audio thread. The stored text is never changed.

    When every retirement place of an envelope still holds a block a voice has pinned, the new
    block is kept as pending instead of being dropped, and retryPending() (the processor's timer)
    publishes it as soon as a place is free; a newer publication replaces a pending one.

    Writers: the message thread, or the thread of a restore. Readers of the getters below: any
    thread but the audio thread (they copy).
*/
class MsegShapePublication
{
public:
    using Publisher = ORVANE::Envelopes::ShapePublisher;
    using Block = ORVANE::Envelopes::PublishedShape;
    static constexpr int numEnvelopes = ORVANE::Envelopes::numEnvelopes;

    MsegShapePublication() = default;

    /** Publishes the shape of a text for an envelope (0..3). Returns false for an index outside
        0..3 (nothing changes) or when the block had to wait as pending.
    */
    bool publishText (int envelope, const juce::String& text, bool useLfoRole);

    /** Publishes a shape the processor built itself (sanitised like any other). */
    bool publishShape (int envelope, ORVANE::Envelopes::MsegShape shape, ORVANE::Envelopes::MsegStepGrid grid = {});

    /** Publishes pending blocks whose envelope has a free place again. Message thread. */
    void retryPending();

    /** True while a block waits for a free place. */
    bool hasPending() const;

    //==============================================================================
    /** The publisher of an envelope (0..3), for the voices' pins; nullptr outside 0..3. */
    Publisher* getPublisher (int envelope) noexcept;

    /** Copies of the published shape; empty for an index outside 0..3 or before the first
        publication.
    */
    std::shared_ptr<const std::vector<ORVANE::Envelopes::ModPoint>> getPoints (int envelope) const;
    std::shared_ptr<const std::vector<ORVANE::Envelopes::SegmentShape>> getSegmentShapes (int envelope) const;
    ORVANE::Envelopes::MsegStepGrid getStepGrid (int envelope) const;

    /** The shape document of the published block ("{}" for an index outside 0..3, empty arrays
        before the first publication).
    */
    juce::String getPublishedJson (int envelope) const;

    /** Number of published points (0 before the first publication or outside 0..3). */
    int getNumPublishedPoints (int envelope) const;

private:
    struct ShapeCopy
    {
        ORVANE::Envelopes::MsegShape shape;
        ORVANE::Envelopes::MsegStepGrid grid;
    };

    static std::unique_ptr<Block> makeBlock (const ORVANE::Envelopes::MsegShape& shape, ORVANE::Envelopes::MsegStepGrid grid);
    std::optional<ShapeCopy> copyPublished (int envelope) const;

    ORVANE::Envelopes::ShapePublishers publishers;

    mutable std::mutex pendingMutex;
    std::array<std::unique_ptr<ShapeCopy>, numEnvelopes> pending;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MsegShapePublication)
};
