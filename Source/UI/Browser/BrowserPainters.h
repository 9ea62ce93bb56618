#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/*  The browser's shared painters (cards, the main panel with its cached shadow, the heart) and
    its button roles: a browser control carries its drawing role as the component property
    "orvaneBrowserRole", optionally an outline colour as "orvaneBrowserOutline" and the opaque
    colour it stands on as "orvaneBrowserGround", which BrowserLookAndFeel reads. Message
    thread only; painters read the palette each time.
*/
namespace orvane
{

/** The pre-rendered drop shadow of the overlay's main panel or of an elevated card; rendered
    again only when the area's size, the shadow colour or the radius changes (JUCE's software
    blur is costly).
*/
struct BrowserPanelShadowCache
{
    juce::Image image;
    int width = 0, height = 0;
    juce::Colour colour;
    int radius = 0;
    bool forCard = false;   // the shadow drawBrowserCard gives an elevated card, not the panel's

    /** Draws the shadow around the area, rendering it first when needed. With middleCovered
        the plain middle under an opaque-enough panel is left out (the panel hides it): only the
        blurred frame is blended.
    */
    void draw (juce::Graphics& g, juce::Rectangle<int> area, bool middleCovered = false);
};

/** A card: rounded 8, the card fill and outline; elevated cards get a shadow (from the cache,
    made with forCard, when one is given) and the panel fill.
*/
void drawBrowserCard (juce::Graphics& g, juce::Rectangle<float> bounds, bool elevated, BrowserPanelShadowCache* cache = nullptr);

/** The overlay's main panel: shadow (from the cache when one is given), gradient fill, top
    highlight and outline.
*/
void drawBrowserPanel (juce::Graphics& g, juce::Rectangle<float> bounds, BrowserPanelShadowCache* cache);

/** The favourite heart, sized by the area's height (width = height / 0.9) or, in a tall area,
    by its width, centred.
*/
juce::Path makeBrowserHeartPath (juce::Rectangle<float> area);

//==============================================================================
namespace BrowserRoles
{
extern const juce::String solid, outline, ghost, close;
}

const juce::Identifier& getBrowserRoleId();
const juce::Identifier& getBrowserOutlineId();
const juce::Identifier& getBrowserGroundId();

/** Sets the role, and the outline colour when it is not fully transparent (else removes it). */
void setBrowserRole (juce::Component& component, const juce::String& role, juce::Colour outline);

/** Notes the opaque colour the component stands on, or removes the note for a colour that is not
    opaque. BrowserLookAndFeel draws the text of a role button with a ground changed as little
    as it takes to read there through the button's fill, at the ratio its font asks.
*/
void setBrowserGround (juce::Component& component, juce::Colour ground);

/** Colours a text button for its role: fill, a brighter on-colour (or the text colour at alpha
    0x1a for a transparent fill), the text colour both ways, then the role and outline.
*/
void styleBrowserButton (juce::TextButton& button, const juce::String& role, juce::Colour fill, juce::Colour textColour,
                         juce::Colour outline);

/** True for the browser's navigation buttons: X, CLEAR, CANCEL, PREVIOUS and NEXT (the text
    trimmed and upper-cased).
*/
bool isBrowserNavigationButton (const juce::TextButton& button);

/** Re-colours the component and all its descendants from the palette, widget type by type. */
void applyBrowserColours (juce::Component& root);

} // namespace orvane
