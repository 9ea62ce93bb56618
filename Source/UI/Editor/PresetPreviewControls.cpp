#include "PresetPreviewControls.h"

namespace PresetPreviewControls
{

void stop (orvane::online::PresetPreviewEngine& player)
{
    player.cancelFetch();

    if (player.isPlaying.load())
        player.requestStop();
    else
        player.stop();
}

} // namespace PresetPreviewControls
