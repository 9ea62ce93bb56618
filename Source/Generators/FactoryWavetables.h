#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

/*  The 33 procedural factory wavetables. Each is computed, not stored: a creator renders
    64 frames of 2048 samples by a short recipe and conditions every frame (rising zero
    crossing first, blended loop seam, no offset, peak at -0.1 dBFS). The output depends on
    nothing but the recipe, so every processor in a process shares one cached copy.
*/
namespace ORVANE::Generators
{

static constexpr int factoryFrameSize = 2048;
static constexpr int factoryFrameCount = 64;
static constexpr int factoryTableSize = factoryFrameSize * factoryFrameCount;
static constexpr int numFactoryWavetables = 33;

/** The table index of the first factory table; "Basic Shapes" is index 1. */
static constexpr int firstFactoryTableIndex = 2;

/** Peak of every conditioned frame that is not silent: -0.1 dBFS. */
static constexpr float factoryFramePeak = 0.9885531f;

/** Fills an empty vector with the table's factoryTableSize samples, frame after frame. */
using FactoryWavetableCreator = void (*) (std::vector<float>& samples);

struct FactoryWavetableDescriptor
{
    const char* name;       // display name (UTF-8)
    FactoryWavetableCreator create;
};

/** The creators in table order: entry k becomes table index firstFactoryTableIndex + k. */
const std::array<FactoryWavetableDescriptor, numFactoryWavetables>& getFactoryWavetableDescriptors();

/** One rendered factory table. */
struct FactoryWavetable
{
    juce::String name;
    int tableIndex = 0;
    std::vector<float> samples;     // factoryTableSize samples
};

using FactoryWavetableBank = std::vector<FactoryWavetable>;

/** Renders all 33 tables now, without the cache, on the calling thread and up to
    maxThreads - 1 helper threads (0: one per hardware thread, at most 8). The tables are
    independent, so the result does not depend on the thread count. Any thread but the
    audio thread; an allocation failure propagates.
*/
FactoryWavetableBank buildFactoryWavetables (int maxThreads = 0);

/** The 33 tables in table order, rendered once per process on first use and shared,
    immutable, by every caller afterwards. Thread-safe; a caller that arrives while the
    first build runs waits for it. Never on the audio thread.
*/
const FactoryWavetableBank& getFactoryWavetables();

/** The conditioning every factory frame goes through, on n samples in place: non-finite
    samples become 0; the frame is rotated to start at its first rising zero crossing; the
    first and last 8 samples are blended across the loop seam; the mean is removed; and a
    frame that is not silent is scaled to peak at factoryFramePeak.
*/
void conditionFactoryFrame (float* frame, int n);

} // namespace ORVANE::Generators
