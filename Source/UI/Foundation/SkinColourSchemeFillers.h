#pragma once

#include "UI/Foundation/SkinColourScheme.h"

/*  The newer skins carry hand-made schemes instead of the palette rules. Each filler starts
    from the defaults and writes its skin's own values; the four dark ones take the entries
    that follow the palette in every skin (master 10..28, master detail 12..18) from the
    skin's palette. resolveSkinColourScheme picks the filler by the record's exact id.
*/
void fillArcticIonColourScheme (SkinColourScheme& scheme, const SkinPalette& palette);
void fillNocturneAmethystColourScheme (SkinColourScheme& scheme, const SkinPalette& palette);
void fillProColourScheme (SkinColourScheme& scheme, const SkinPalette& palette);
void fillCobaltColourScheme (SkinColourScheme& scheme, const SkinPalette& palette);

/** The light skin: ink #FF1A1216, warm off-white surfaces, crimson #FFC8102E. Reads no palette
    entry (the argument keeps the fillers' common signature).
*/
void fillAlbinoColourScheme (SkinColourScheme& scheme, const SkinPalette& palette);
