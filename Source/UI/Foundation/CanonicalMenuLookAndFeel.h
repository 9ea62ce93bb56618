#pragma once

#include "UI/Foundation/SkinColourScheme.h"

#include <juce_gui_basics/juce_gui_basics.h>

struct MenuStyle;

/** The process-wide popup-menu look-and-feel: menus and components without a look-and-feel
    of their own use it once an editor has installed it as the default. It draws the same menu
    style as CustomLookAndFeel from a palette and the seven menu colours of the last skin the
    editor applied (applySkinToMenuLookAndFeel); with several editors the last skin applied
    wins for all. Message thread.
*/
class CanonicalMenuLookAndFeel final : public juce::LookAndFeel_V4
{
public:
    /** The first catalogue skin's menu colours with the ThemeID 0 palette. */
    CanonicalMenuLookAndFeel();
    ~CanonicalMenuLookAndFeel() override;

    const SkinPalette& getSkinPalette() const noexcept { return skinPalette; }
    const MenuColours& getMenuColours() const noexcept { return menuColours; }

    void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                            bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                            const juce::String& shortcutKeyText, const juce::Drawable* icon,
                            const juce::Colour* textColour) override;
    void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area,
                                     const juce::String& sectionName) override;
    juce::Font getPopupMenuFont() override;

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font&) override;

private:
    friend void applySkinToMenuLookAndFeel (CanonicalMenuLookAndFeel&, const SkinColourScheme&, const SkinPalette&);

    void setMenuColours (const MenuColours& newColours, const SkinPalette& palette);
    MenuStyle makeMenuStyle() const;

    SkinPalette skinPalette;
    MenuColours menuColours;
    juce::Font menuFont, sectionHeaderFont;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CanonicalMenuLookAndFeel)
};

/** The process-wide instance, built on first call (thread-safe) and destroyed at exit. */
CanonicalMenuLookAndFeel& getCanonicalMenuLookAndFeel();

/** Copies the palette and the scheme's seven menu colours into the menu look-and-feel and sets
    its popup-menu colour ids.
*/
void applySkinToMenuLookAndFeel (CanonicalMenuLookAndFeel& menuLookAndFeel, const SkinColourScheme& scheme,
                                 const SkinPalette& palette);

/** The default seven menu colours. */
MenuColours makeDefaultMenuColours();

/** Held by every open editor. The first scope installs the canonical menu look-and-feel as the
    process's default look-and-feel; when the last one goes, JUCE's own default comes back, so
    nothing refers to the canonical instance when the process (or the plug-in) unloads and its
    destructor finds no users. Message thread.
*/
class SharedLookAndFeelScope final
{
public:
    SharedLookAndFeelScope();
    ~SharedLookAndFeelScope();

    /** How many scopes are open now. */
    static int getNumOpenScopes() noexcept;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SharedLookAndFeelScope)
};
