#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace orvane::test
{

/** One text as a view paints it: the glyphs drawn one after another on one baseline with one
    font and one fill, with no other drawing between them.
*/
struct PaintedText
{
    juce::String text;                 // its characters, as far as the font's glyphs tell them
    juce::Rectangle<int> bounds;       // in the painted component's pixels
    float heightPx = 0.0f;             // the font's height in pixels
    bool bold = false;
    bool colourFill = true;            // false for an image fill: measured on the pixels alone
    juce::Colour fill;                 // with its alpha: the colour's, the context's opacity and the layers'
    juce::String painter;              // the deepest component under the text
    bool disabled = false;             // that component, or one of its parents, is disabled

    enum class Seen
    {
        measured,
        hidden,   // clipped away, or drawn where something painted later covers it
        covered,  // under a later translucent veil (a card's or a dialog's backdrop)
        shadow    // a shadow or emboss that the same text is drawn over, within two pixels
    };

    Seen seen = Seen::measured;
    double ratio = 0.0;                // the fill composited on its ground against that ground
    juce::Colour ground;               // the ground at that ratio
    double seenRatio = 0.0;            // what the pixels show against the ground, partial cover taken out
    double shownShare = 1.0;           // how much of its fill over the ground the pixels show (1: all)

    /** 18 px and larger, or 14 px and larger in bold. */
    bool isLarge() const noexcept { return heightPx >= 18.0f || (bold && heightPx >= 14.0f); }

    /** 3:1 for large text, 4.5:1 for the rest. */
    double requiredRatio() const noexcept;

    /** The pixels under the text's glyphs, as coverage 0 to 255, at the bounds' position. */
    juce::Image coverage;

    /** What was painted under the text when it was drawn, at the bounds' position. */
    juce::Image drawnOn;
};

/*  Measures the contrast of every text a component paints, on the pixels under it.

    The component is painted twice, as two fresh copies of the same view: once as it is, with a
    renderer that notes every glyph (its outline, font, fill and alpha, and the layers it stands
    in), and once with no glyph drawn, which gives the ground under each text. A text's ratio is
    its fill composited over each pixel of the ground under its glyphs against that pixel, taken
    at the lowest tenth of those pixels. Texts in the kept pictures that components paint through
    the sprite context (ScaledSprite.h) are followed to where the picture is drawn. Software
    renderer, message thread; components buffered to an image are painted directly.
*/
class PaintedTextProbe
{
public:
    /** Paints the component with its texts, noting each; keeps the picture for measure(). */
    void record (juce::Component& component);

    /** Paints a second copy of the view without any glyph, then measures every text recorded. */
    std::vector<PaintedText> measure (juce::Component& sameViewAgain);

    const juce::Image& getPainted() const noexcept { return painted; }

    /** The component painted whole at scale 1, as a snapshot paints it; with or without glyphs. */
    static juce::Image paint (juce::Component& component, std::vector<PaintedText>* texts, bool drawGlyphs);

private:
    std::vector<PaintedText> texts;
    juce::Image painted;
};

} // namespace orvane::test
