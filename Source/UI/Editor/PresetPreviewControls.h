#pragma once

#include "Online/PresetPreviewEngine.h"

/*  What the preset browser's preview Stop does to the processor's preview player. The
    player's own state decides: a playing preview is faded out by the mix (never cut, so it
    does not click) and any fetch is cancelled; a preview that is not playing is rewound and
    the player left idle. Stop never starts playback. Message thread.
*/
namespace PresetPreviewControls
{

void stop (orvane::online::PresetPreviewEngine& player);

} // namespace PresetPreviewControls
