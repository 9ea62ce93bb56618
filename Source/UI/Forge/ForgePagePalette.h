#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/** The palette the Forge page paints from in a skin: the scheme's Forge block in the light
    style, its widget colours taken from the block's own texts, fills and accents; the Forge
    palette in the dark skins whose accent is the Forge's orange, and in the other dark skins
    the Forge palette with the skin's accent in its orange roles.
*/
ThemePalette makeForgePagePalette (const SkinColourScheme& scheme);
