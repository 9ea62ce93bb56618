#pragma once

#include "MsegEnvelope.h"

#include <array>
#include <cstdint>
#include <vector>

/*  The run-time shapes of the four envelopes, built once per published shape for all the
    voices of one processor instead of once per voice (a shape's buffers hold about 70 KB).

    Each envelope keeps the two shapes it built last, keyed by the publication's generation
    (a published shape never changes, and generations only grow). Every voice takes its shapes
    at the start of each render call, before reading them, and the voices render one after
    another on one audio thread, so the shape a voice reads is never rebuilt while it reads it.

    Sized at construction; afterwards audio-thread only, and never allocates.
*/
class SharedMsegShapes
{
public:
    SharedMsegShapes();

    /** The run-time shape of `envelope` (0..3) for the shape published with `generation`,
        given by its points and segments: built now unless it is one of the two built last.
    */
    const MsegRuntimeShape& get (int envelope, uint64_t generation, const ORVANE::Envelopes::ModPoint* points, int numPoints,
                                 const ORVANE::Envelopes::SegmentShape* segments, int numSegments) noexcept;

private:
    struct Built
    {
        MsegRuntimeShape shape;
        uint64_t generation = 0;
        bool valid = false;
    };

    std::array<std::array<Built, 2>, ORVANE::Envelopes::numEnvelopes> built;
    std::array<int, ORVANE::Envelopes::numEnvelopes> newest {};
    std::vector<int32_t> sortOrder;
};
