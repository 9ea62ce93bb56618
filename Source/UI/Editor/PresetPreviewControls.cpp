/*
 * Passes each preview request straight to the player the caller supplies and keeps no state
 * itself, so the player's own rules decide the outcome.
 */
#include "PresetPreviewControls.h"

namespace PresetPreviewControls
{

void toggle (orvane::online::PresetPreviewEngine& player, const juce::String& url)
{
    player.toggle (url);
}

void stop (orvane::online::PresetPreviewEngine& player)
{
    player.stopWithFade();
}

orvane::online::PresetPreviewEngine::Snapshot readSnapshot (const orvane::online::PresetPreviewEngine& player)
{
    return player.getSnapshot();
}

} // namespace PresetPreviewControls
