#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/** The palette the Forge page paints from in a skin: the scheme's Forge block in the light
    style, its widget colours taken from the block's own texts, fills and accents; the Forge
    palette in the dark skins whose accent is the Forge's orange, and in the other dark skins
    the Forge palette with the skin's accent in its orange roles. In each the button text is
    lightened or deepened as far as it takes to read at 4.5:1 on the face its buttons paint.
*/
ThemePalette makeForgePagePalette (const SkinColourScheme& scheme);
