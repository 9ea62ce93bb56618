/*
 * Builds the skin records once from a constant colour table and looks them up by name or theme. A
 * theme id is first mapped to a table column, whose 26 numbers are copied slot by slot into a
 * palette; the finished palette is stored in the record beside its names and flags. Lookups scan
 * that one shared catalogue from front to back and hand out pointers into it, so record order
 * decides ties, the default skin and the menu order. Names are folded before they are compared.
 */
#include "UI/Foundation/SkinCatalogue.h"

#include <array>

namespace
{
// paletteColumn must stay within this count: it returns 0 to 7, each an index into paletteTable.
constexpr int numPalettes = 8;

/*  One column per palette, slots in SkinPalette order. The derived entries follow from each
    skin's base colours with JUCE's colour operations: surfaces are the background brightened
    (black 0.06 and 0.1, classic 0.08, black & gold 0.05 and 0.1), translucent entries are a
    base colour with a new alpha, the black and classic alternate accents are the accent at
    saturation 0.8/0.6 (classic 0.7/0.5), and their accent light is the accent at HSL lightness
    0.8 (black & gold 0.9). They are written out so that a skin looks the same whatever the
    rounding of those operations.
*/
constexpr juce::uint32 paletteTable[numPalettes][SkinPalette::numColours] = {
        { // black
          0xFFD86A00, 0xFF12141A, 0xFF1F2126, 0xFF242629, 0xFF27292E, 0xFFF07500,
          0xE6D86A00, 0x80D86A00, 0xFFD86A00, 0xFFF07500, 0x0FFFFFFF, 0xFFFFB800,
          0x66D86A00, 0xB2FFFFFF, 0x4CFFFFFF, 0xCCD8802B, 0x4CD89656, 0xB220A0E0,
          0xB2E02050, 0x99FFFFFF, 0x26FFFFFF, 0xE6FFCB99, 0xFF40C0FF, 0xFF50E080,
          0xFFFFB040, 0xFFF060B0 },
        { // classic
          0xFFFF8C00, 0xFF10122A, 0xFF212339, 0xFF242629, 0xFF0D2C54, 0xD9FFFFFF,
          0xFFFFFFFF, 0x80FF8C00, 0xFFFF8C00, 0xFFFF8C00, 0x14FFFFFF, 0xFFFFC700,
          0x66FF8C00, 0xB2FFFFFF, 0x4CFFFFFF, 0xCCFFAE4C, 0x4CFFC680, 0xB220A0E0,
          0xB2E02050, 0x99FFFFFF, 0x26FFFFFF, 0xE6FFD199, 0xFF40C0FF, 0xFF50E080,
          0xFFFFB040, 0xFFF060B0 },
        { // black & gold
          0xFFE0B853, 0xFF0A0A0A, 0xFF151515, 0xFF2A2A2A, 0xFF202020, 0xD9E0B853,
          0xE6E0B853, 0x80E0B853, 0xFFE0B853, 0xFFE0B853, 0x1AFFFFFF, 0xFFFFDF80,
          0x4CE0B853, 0x99FFFFFF, 0x40FFFFFF, 0xCCE0B853, 0x4CE0B853, 0xB280C8FF,
          0xB2FF80A0, 0x99F7EDD4, 0x26F7EDD4, 0xE6F7EDD4, 0xFF60B0FF, 0xFF70E090,
          0xFFFFC060, 0xFFF080C0 },
        { // arctic ion
          0xFF38C7E6, 0xFF0E141A, 0xFF161F28, 0xFF1E2A36, 0xFF0A0F14, 0xFFEAF2F6,
          0xFF9FD8E8, 0x8038C7E6, 0xFF38C7E6, 0xFF38C7E6, 0x0FFFFFFF, 0xFF7FE3F5,
          0x6638C7E6, 0xB3FFFFFF, 0x4DFFFFFF, 0xCC2EC5E6, 0x4C5CCDE6, 0xCC8AB0C8,
          0xCCE07A9A, 0x99FFFFFF, 0x26FFFFFF, 0xE67FE3F5, 0xFF40C0FF, 0xFF50E080,
          0xFFFFB040, 0xFFF060B0 },
        { // nocturne amethyst
          0xFFB36BE0, 0xFF15101D, 0xFF1E1729, 0xFF281E36, 0xFF0F0B16, 0xFFF0EAF6,
          0xFFCBA6E6, 0x80B36BE0, 0xFFB36BE0, 0xFFB36BE0, 0x0FFFFFFF, 0xFFD3A6F0,
          0x66E6B45C, 0xB3FFFFFF, 0x4DFFFFFF, 0xCCE6B45C, 0x4CE6B45C, 0xCCB36BE0,
          0xCCE6B45C, 0x99FFFFFF, 0x26FFFFFF, 0xE6D3A6F0, 0xFF40C0FF, 0xFF50E080,
          0xFFFFB040, 0xFFF060B0 },
        { // pro
          0xFFB87333, 0xFF121416, 0xFF181A1D, 0xFF22252A, 0xFF090B0D, 0xFFE8E5DF,
          0xFFD0C4A8, 0x66B87333, 0xFFB87333, 0xFFB87333, 0x0FFFFFFF, 0xFFD89352,
          0x663EE0A8, 0xB3FFFFFF, 0x4DFFFFFF, 0xCC22E09E, 0x4C5AE0B2, 0xCCB87333,
          0xCCE05A8C, 0x99FFFFFF, 0x26FFFFFF, 0xE67FF0C8, 0xFF40C0FF, 0xFF50E080,
          0xFFFFB040, 0xFFF060B0 },
        { // cobalt
          0xFFD97A28, 0xFF05090E, 0xFF0B1320, 0xFF131F30, 0xFF02060B, 0xFFEAF1F7,
          0xFFD8924A, 0x66325A7D, 0xFF55D2FF, 0xFFD97A28, 0x0FFFFFFF, 0xFFF0A249,
          0x6655D2FF, 0xB3FFFFFF, 0x4DFFFFFF, 0xCC55D2FF, 0x4D55D2FF, 0xCC325A7D,
          0xCCD97A28, 0x99FFFFFF, 0x26FFFFFF, 0xE6C3F3FF, 0xFF40C8FF, 0xFF50E080,
          0xFFFFB040, 0xFFF060B0 },
        { // albino
          0xFFC8102E, 0xFFF5F2EE, 0xFFEAE5DE, 0xFFD2CAC0, 0xFFFCF8F4, 0xFF2A1A1A,
          0xFF5C1010, 0x8CC8102E, 0xFFC8102E, 0xFFC8102E, 0x0F1A1216, 0xFFE54360,
          0x66C8102E, 0xB21A1216, 0x4C1A1216, 0xD9C8102E, 0x4CC8102E, 0xCC5C7090,
          0xCC8A0A20, 0x991A1216, 0x261A1216, 0xE6E54360, 0xFF2080C0, 0xFF308050,
          0xFFC07020, 0xFFB02080 },};

// Ties a slot number to a member, so the order must match both the numbers in paletteTable and the
// declarations in SkinPalette. Slot 9, for example, is accentBright, which is 0xFFF07500 in the
// black palette. A swapped pair would still compile and would exchange two colours in every skin.
constexpr juce::Colour SkinPalette::* paletteSlots[SkinPalette::numColours] = {
    &SkinPalette::accent, &SkinPalette::background, &SkinPalette::surface, &SkinPalette::control,
    &SkinPalette::field, &SkinPalette::text, &SkinPalette::textStrong, &SkinPalette::outline,
    &SkinPalette::thumb, &SkinPalette::accentBright, &SkinPalette::hairline, &SkinPalette::highlight,
    &SkinPalette::glow, &SkinPalette::textMuted, &SkinPalette::textFaint, &SkinPalette::accentAlt,
    &SkinPalette::accentAltDim, &SkinPalette::secondary, &SkinPalette::tertiary, &SkinPalette::textDim,
    &SkinPalette::veil, &SkinPalette::accentLight, &SkinPalette::laneColour1, &SkinPalette::laneColour2,
    &SkinPalette::laneColour3, &SkinPalette::laneColour4
};

// Theme ids and columns differ because the ids skip 2: BlackGold is theme 3 but column 2, and
// Albino is theme 8 but column 7. Casting the id to an index would therefore pick the wrong
// palette, and for Albino run past the table. The default branch sends unlisted values to column
// 0.
int paletteColumn (ThemeID themeId) noexcept
{
    switch (themeId)
    {
        case ThemeID::OrvaneClassic:    return 1;
        case ThemeID::BlackGold:        return 2;
        case ThemeID::ArcticIon:        return 3;
        case ThemeID::NocturneAmethyst: return 4;
        case ThemeID::Pro:              return 5;
        case ThemeID::Cobalt:           return 6;
        case ThemeID::Albino:           return 7;
        case ThemeID::OrvaneBlack:
        default:                        return 0;
    }
}

// Trims the ends and lowers the case but keeps inner spaces, which is why "orvane black" and
// "orvaneblack" need separate entries among the legacy names.
juce::String fold (const juce::String& name)
{
    return name.trim().toLowerCase();
}

// The initialiser is positional and must follow the member order of SkinDescriptor. The two flags
// are both bool, so exchanging them would compile unnoticed.
SkinDescriptor makeRecord (ThemeID themeId, const char* id, const char* displayName, const char* settingsKey,
                           bool listed, bool overlay)
{
    return { themeId, id, displayName, settingsKey, listed, overlay, makeSkinPalette (themeId) };
}
} // namespace

// The range check exists only in debug builds, so the caller must keep the slot within 0 to 25.
// The reference is to the member itself, which lets makeSkinPalette fill a palette by assigning
// through it.
juce::Colour& SkinPalette::operator[] (int slot) noexcept
{
    jassert (juce::isPositiveAndBelow (slot, numColours));
    return this->*paletteSlots[slot];
}

const juce::Colour& SkinPalette::operator[] (int slot) const noexcept
{
    jassert (juce::isPositiveAndBelow (slot, numColours));
    return this->*paletteSlots[slot];
}

// Compares through the slot table, so a newly added colour counts only once it has an entry in
// paletteSlots and numColours has grown.
bool SkinPalette::operator== (const SkinPalette& other) const noexcept
{
    for (int slot = 0; slot < numColours; ++slot)
        if ((*this)[slot] != other[slot])
            return false;

    return true;
}

// For Cobalt, theme 7, paletteColumn gives 6, and the first number there, 0xFFD97A28, becomes slot
// 0, the accent. The loop covers every slot, so no colour keeps its default value.
SkinPalette makeSkinPalette (ThemeID themeId)
{
    SkinPalette palette;
    const auto& column = paletteTable[paletteColumn (themeId)];

    for (int slot = 0; slot < SkinPalette::numColours; ++slot)
        palette[slot] = juce::Colour (column[slot]);

    return palette;
}

const std::vector<SkinDescriptor>& getSkinCatalogue()
{
    // The order carries meaning: the first record is the default skin, and menus list the records
    // in this sequence. "etched.shield" borrows the OrvaneBlack theme and so has the same palette
    // as "orvane.black"; its flags, id and key set it apart. The vector is const, so it never
    // reallocates and pointers to its records hold.
    static const std::vector<SkinDescriptor> catalogue {
        makeRecord (ThemeID::OrvaneBlack, "orvane.black", "Orvane Black", "orvane.skin.0", true, false),
        makeRecord (ThemeID::OrvaneClassic, "orvane.classic", "Orvane Classic", "orvane.skin.1", true, false),
        makeRecord (ThemeID::BlackGold, "black.gold", "Black & Gold", "orvane.skin.2", true, false),
        makeRecord (ThemeID::OrvaneBlack, "etched.shield", "Micro-Etched", "orvane.skin.etched_shield", false, true),
        makeRecord (ThemeID::ArcticIon, "orvane.arctic_ion", "Orvane Arctic Ion", "orvane.skin.3", true, false),
        makeRecord (ThemeID::NocturneAmethyst, "orvane.nocturne_amethyst", "Orvane Nocturne Amethyst", "orvane.skin.4", true, false),
        makeRecord (ThemeID::Pro, "orvane.pro", "Orvane Pro", "orvane.skin.5", true, false),
        makeRecord (ThemeID::Cobalt, "orvane.cobalt", "Orvane Cobalt", "orvane.skin.6", true, false),
        makeRecord (ThemeID::Albino, "orvane.albino", "Orvane Albino", "orvane.skin.albino", true, false)
    };

    return catalogue;
}

const SkinDescriptor& getDefaultSkin()
{
    return getSkinCatalogue().front();
}

// Unlike findSkin, this tries neither ids nor legacy names, so "orvane.black" finds nothing here
// while "orvane.skin.0" does.
const SkinDescriptor* findSkinBySettingsKey (const juce::String& name)
{
    const auto folded = fold (name);

    if (folded.isEmpty())
        return nullptr;

    for (const auto& skin : getSkinCatalogue())
        if (fold (skin.settingsKey) == folded)
            return &skin;

    return nullptr;
}

const SkinDescriptor* findSkinByThemeId (ThemeID themeId)
{
    // The overlay test keeps "etched.shield" from standing in for the OrvaneBlack theme it shares,
    // whatever the order of the records.
    for (const auto& skin : getSkinCatalogue())
        if (! skin.overlay && skin.themeId == themeId)
            return &skin;

    return nullptr;
}

// Tries ids, then settings keys, then legacy names, and the first match wins. Overlay records are
// not filtered out, so "etched.shield" returns the overlay and a caller that needs a full skin
// must check the flag.
const SkinDescriptor* findSkin (const juce::String& name)
{
    const auto folded = fold (name);

    if (folded.isEmpty())
        return nullptr;

    for (const auto& skin : getSkinCatalogue())
        if (fold (skin.id) == folded)
            return &skin;

    if (auto* byKey = findSkinBySettingsKey (name))
        return byKey;

    // Names stored before skins had ids: the menu index, then the spelled-out names.
    // Legacy index 2 is Black & Gold, whose theme is 3.
    struct LegacyName
    {
        const char* name;
        ThemeID themeId;
    };

    // Compared as written against the folded input, so every entry must be lower-case and without
    // outer spaces. " Orvane Black " folds to "orvane black" and matches here, whereas "Orvane
    // Pro" has no entry and gives nullptr.
    static constexpr LegacyName legacyNames[] = {
        { "0", ThemeID::OrvaneBlack },   { "orvaneblack", ThemeID::OrvaneBlack },   { "orvane black", ThemeID::OrvaneBlack },
        { "1", ThemeID::OrvaneClassic }, { "orvaneclassic", ThemeID::OrvaneClassic }, { "orvane classic", ThemeID::OrvaneClassic },
        { "2", ThemeID::BlackGold },     { "blackandgold", ThemeID::BlackGold },     { "black & gold", ThemeID::BlackGold }
    };

    for (const auto& legacy : legacyNames)
        if (folded == legacy.name)
            return findSkinByThemeId (legacy.themeId);

    return nullptr;
}

// The copies belong to the caller, and pointers into this vector last only as long as it does.
// Positions differ from the catalogue's as the overlay is left out: "orvane.arctic_ion" is at
// index 4 there and at 3 here.
std::vector<SkinDescriptor> getThemeMenuSkins()
{
    std::vector<SkinDescriptor> skins;

    for (const auto& skin : getSkinCatalogue())
        if (skin.listedInThemeMenus && ! skin.overlay)
            skins.push_back (skin);

    return skins;
}
