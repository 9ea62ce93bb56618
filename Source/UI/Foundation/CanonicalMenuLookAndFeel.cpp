/*
 * Supplies the fonts and colours of popup menus and hands the drawing to MenuPainter. A palette
 * and a set of menu colours are replaced together by setMenuColours, and the drawing overrides
 * build a fresh MenuStyle from them on each call, so applying a skin needs no cached style to be
 * dropped. The shared instance is made on demand, and SharedLookAndFeelScope counts its live
 * objects to decide when that instance becomes, and stops being, JUCE's default.
 */
#include "UI/Foundation/CanonicalMenuLookAndFeel.h"

#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/MenuPainter.h"

namespace
{
// A plain int without a lock: the scope's constructor and destructor both assert that the message
// manager is locked.
int openScopes = 0;
} // namespace

CanonicalMenuLookAndFeel::CanonicalMenuLookAndFeel()
    : skinPalette (makeSkinPalette (ThemeID::OrvaneBlack)),
      menuColours (makeDefaultMenuColours()),
      menuFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 16.0f)),
      sectionHeaderFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 13.0f, juce::Font::bold).withExtraKerningFactor (0.08f))
{
    // The initialisers fill the members but not the popup-menu colour ids, so the setter has to
    // run as well. It also replaces the default menu colours with the skin's. The palette argument
    // is the member itself, which makes that assignment a self-assignment.
    setMenuColours (resolveSkinColourScheme (getSkinCatalogue().front()).getMenuColours(), skinPalette);
}

CanonicalMenuLookAndFeel::~CanonicalMenuLookAndFeel() = default;

void CanonicalMenuLookAndFeel::setMenuColours (const MenuColours& newColours, const SkinPalette& palette)
{
    skinPalette = palette;
    menuColours = newColours;
    // The ids repeat the members for code that looks colours up by id; the drawing overrides here
    // read the members, so both have to change together.
    setColour (juce::PopupMenu::backgroundColourId, menuColours.menuBackground);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, menuColours.menuHighlight);
    setColour (juce::PopupMenu::textColourId, menuColours.menuText);
    setColour (juce::PopupMenu::highlightedTextColourId, menuColours.menuHighlightedText);
}

MenuStyle CanonicalMenuLookAndFeel::makeMenuStyle() const
{
    MenuStyle style;
    style.background = menuColours.menuBackground;
    style.outline = juce::Colour (0x1FFFFFFF);
    style.strip = skinPalette.accent;
    style.highlight = menuColours.menuHighlight;
    style.text = menuColours.menuText;
    style.highlightedText = menuColours.menuHighlightedText;
    style.separator = menuColours.menuSeparator;
    style.accent = skinPalette.accent;
    style.usesPassedTextColour = true;
    return style;
}

void CanonicalMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    MenuPainter::drawBackground (g, width, height, makeMenuStyle());
}

void CanonicalMenuLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                                  bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                                  const juce::String& text, const juce::String&, const juce::Drawable*,
                                                  const juce::Colour* textColour)
{
    MenuPainter::drawItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text, textColour,
                           menuFont, makeMenuStyle());
}

void CanonicalMenuLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                           const juce::String& sectionName)
{
    MenuPainter::drawSectionHeader (g, area, sectionName, sectionHeaderFont, makeMenuStyle());
}

juce::Font CanonicalMenuLookAndFeel::getPopupMenuFont()
{
    return menuFont;
}

juce::Typeface::Ptr CanonicalMenuLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // The embedded fonts come first, so a font they can supply never reaches JUCE's own lookup.
    if (auto embedded = EmbeddedFonts::findTypeface (font))
        return embedded;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

//==============================================================================
namespace
{
// Released with JUCE's shutdown-time objects rather than at process exit, so that its fonts
// let the embedded typefaces go before the leak checks run.
struct SharedCanonicalMenuLookAndFeel final : private juce::DeletedAtShutdown
{
    SharedCanonicalMenuLookAndFeel() = default;
    // Resets the singleton's pointer, which would otherwise still point at the deleted object
    // after shutdown.
    ~SharedCanonicalMenuLookAndFeel() override { clearSingletonInstance(); }

    CanonicalMenuLookAndFeel lookAndFeel;

    // With false, a getInstance call after the deletion builds a new instance instead of failing.
    JUCE_DECLARE_SINGLETON (SharedCanonicalMenuLookAndFeel, false)
};

JUCE_IMPLEMENT_SINGLETON (SharedCanonicalMenuLookAndFeel)
} // namespace

CanonicalMenuLookAndFeel& getCanonicalMenuLookAndFeel()
{
    return SharedCanonicalMenuLookAndFeel::getInstance()->lookAndFeel;
}

void applySkinToMenuLookAndFeel (CanonicalMenuLookAndFeel& menuLookAndFeel, const SkinColourScheme& scheme,
                                 const SkinPalette& palette)
{
    menuLookAndFeel.setMenuColours (scheme.getMenuColours(), palette);
}

MenuColours makeDefaultMenuColours()
{
    return {};
}

//==============================================================================
SharedLookAndFeelScope::SharedLookAndFeelScope()
{
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (openScopes++ == 0)
    {
        // Typefaces resolved under another default would stay cached under their names.
        juce::LookAndFeel::setDefaultLookAndFeel (&getCanonicalMenuLookAndFeel());
        juce::Typeface::clearTypefaceCache();
    }
}

SharedLookAndFeelScope::~SharedLookAndFeelScope()
{
    // With two scopes the count goes 1, 2, then 1, 0: the default is installed at the first step
    // and taken back at the last, whichever scope closes first.
    JUCE_ASSERT_MESSAGE_MANAGER_IS_LOCKED

    if (--openScopes == 0)
    {
        // A default that other code has installed in the meantime is left in place.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == &getCanonicalMenuLookAndFeel())
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        // Runs even when the default was not ours, so that typefaces found through the canonical
        // instance do not stay cached.
        juce::Typeface::clearTypefaceCache();
    }
}

int SharedLookAndFeelScope::getNumOpenScopes() noexcept
{
    return openScopes;
}
