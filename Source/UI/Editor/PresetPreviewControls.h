#pragma once

#include "Online/PresetPreviewEngine.h"

/*  The editor's three preview callbacks, handed to the preset browser, which forwards the
    details pane's preview buttons and status reads to them. Each works on the processor's
    preview player; all run on the message thread.
*/
namespace PresetPreviewControls
{

/** Play or stop the preview of a URL: the same URL playing fades out over 128 frames and
    stops; the same URL stopped starts again from its beginning; any other URL (or one whose
    clip is not the newest request's) is loaded.
*/
void toggle (orvane::online::PresetPreviewEngine& player, const juce::String& url);

/** Cancels any fetch; a playing preview fades out (never cut, so it does not click), one that
    is not playing is rewound; the player is left idle with no URL and no message. Stop never
    starts playback.
*/
void stop (orvane::online::PresetPreviewEngine& player);

/** The player's state, request generation, progress, URL and message. */
orvane::online::PresetPreviewEngine::Snapshot readSnapshot (const orvane::online::PresetPreviewEngine& player);

} // namespace PresetPreviewControls
