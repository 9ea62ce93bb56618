#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/*  The UI foundation: everything a page needs to look like ORVANE.

    A skin starts as a record of the fixed skin catalogue (this file): its theme identity, its
    stable id, the name menus show, the key its choice is remembered under, and a palette of
    26 base colours. resolveSkinColourScheme (SkinColourScheme.h) turns a record into the
    full colour set of several hundred entries that the panels paint with. CustomLookAndFeel
    keeps one skin's palette and scheme, publishes them as JUCE colour ids and draws the
    stock widgets in that skin; components find their skin by walking up to the first
    CustomLookAndFeel among their parents. Popup menus of components without a look-and-feel
    of their own use the one process-wide CanonicalMenuLookAndFeel, which open editors
    install as the default (SharedLookAndFeelScope). The interface fonts are embedded
    (EmbeddedFonts.h), so text measures the same on every machine.

    Everything here runs on the message thread; the catalogue and the fallback schemes are
    function-local statics with thread-safe one-time initialisation and are read-only after.
*/

/** The theme identity of a skin. 2 belongs to no skin and is read as OrvaneBlack. */
enum class ThemeID : int
{
    OrvaneBlack = 0,
    OrvaneClassic = 1,
    BlackGold = 3,
    ArcticIon = 4,
    NocturneAmethyst = 5,
    Pro = 6,
    Cobalt = 7,
    Albino = 8
};

/** A skin's 26 base colours, in slot order. */
struct SkinPalette
{
    juce::Colour accent;        // combo outline and arrow, text-box outline, menu accents
    juce::Colour background;    // window background, base of every surface
    juce::Colour surface;       // raised panel surface
    juce::Colour control;       // control body (rotary fill)
    juce::Colour field;         // text boxes and editors
    juce::Colour text;
    juce::Colour textStrong;    // group titles
    juce::Colour outline;       // group outlines, accent outlines and halos
    juce::Colour thumb;         // slider thumbs, pointers, detent marks
    juce::Colour accentBright;
    juce::Colour hairline;
    juce::Colour highlight;
    juce::Colour glow;
    juce::Colour textMuted;
    juce::Colour textFaint;
    juce::Colour accentAlt;
    juce::Colour accentAltDim;
    juce::Colour secondary;
    juce::Colour tertiary;
    juce::Colour textDim;
    juce::Colour veil;
    juce::Colour accentLight;
    juce::Colour laneColour1;
    juce::Colour laneColour2;
    juce::Colour laneColour3;
    juce::Colour laneColour4;

    static constexpr int numColours = 26;

    /** Slot i in the order above (0 = accent); i must be 0..25. */
    juce::Colour& operator[] (int slot) noexcept;
    const juce::Colour& operator[] (int slot) const noexcept;

    bool operator== (const SkinPalette& other) const noexcept;
    bool operator!= (const SkinPalette& other) const noexcept { return ! operator== (other); }
};

/** One record of the skin catalogue. Plain copyable value. */
struct SkinDescriptor
{
    ThemeID themeId = ThemeID::OrvaneBlack;
    juce::String id;            // stable id, lower-case and dotted ("orvane.black")
    juce::String displayName;   // shown in theme menus
    juce::String settingsKey;   // "orvane.skin." + number or word; accepted by findSkin
    bool listedInThemeMenus = false;
    bool overlay = false;       // the master section's surface treatment, never a full skin
    SkinPalette palette;
};

/** The nine catalogue records in catalogue order. Built on first call; the records keep their
    addresses until the program ends, so callers may keep pointers to them. Any thread.
*/
const std::vector<SkinDescriptor>& getSkinCatalogue();

/** The first record, "orvane.black": the fallback skin everywhere. */
const SkinDescriptor& getDefaultSkin();

/** The record a stored or typed name denotes: an id, a settings key or a legacy name ("0",
    "1", "2", "orvaneblack", "black & gold" ...), compared trimmed and lower-cased. Display
    names never match. nullptr when nothing matches or the name is blank.
*/
const SkinDescriptor* findSkin (const juce::String& name);

/** The record whose settings key equals the name (both trimmed and lower-cased); nullptr for a
    blank name or no match.
*/
const SkinDescriptor* findSkinBySettingsKey (const juce::String& name);

/** The first non-overlay record of that theme; nullptr when none carries it (2 included:
    callers map 2 to 0 themselves).
*/
const SkinDescriptor* findSkinByThemeId (ThemeID themeId);

/** Copies of the records offered in theme menus (listed and not overlay), in catalogue order. */
std::vector<SkinDescriptor> getThemeMenuSkins();

/** The palette of a theme; values without a palette of their own (2 among them) give the
    black palette.
*/
SkinPalette makeSkinPalette (ThemeID themeId);
