#include "PresetPreviewEngine.h"

namespace orvane::online
{

PresetPreviewEngine::PresetPreviewEngine() = default;

PresetPreviewEngine::~PresetPreviewEngine()
{
    cancelFetch();
    pool.removeAllJobs (true, teardownTimeoutMs);
}

void PresetPreviewEngine::cancelFetch()
{
    requestGeneration.fetch_add (1);
    pool.removeAllJobs (false, 0);
}

void PresetPreviewEngine::stop()
{
    const juce::ScopedLock sl (lock);

    cancelFetch();
    isPlaying = false;
    stopRequested.store (false);
    playPosition = 0;
    stopFadeCountdown = 0;
    state.store (idle);
    currentPreviewId = {};
}

} // namespace orvane::online
