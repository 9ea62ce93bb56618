#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>
#include <vector>

namespace orvane::test
{
/** A software renderer that keeps the glyphs drawn through it, in order, with their colours and
    places, so a test can ask whether, where and how a text was drawn (whitespace is never drawn
    as a glyph).
*/
class GlyphRecorder final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& transform) override
    {
        const auto& fill = stack->fillType;
        const auto at = transform.followedBy (stack->transform.getTransform());
        glyphs.push_back ({ glyphNumber, getFont().getTypefaceName(), getFont().isBold(),
                            fill.isColour() ? fill.colour : juce::Colour(), at.getTranslationX() });
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, transform);
    }

    /** Where and in which colour a text was drawn: its first glyph's x and the fill colour. */
    struct Drawn
    {
        juce::Colour colour;
        float x = 0.0f;
    };

    /** The first place the text's glyphs in the font were drawn one after another. */
    std::optional<Drawn> find (const juce::String& text, const juce::Font& font) const
    {
        // The glyph numbers of the text in the font, as this renderer receives them.
        juce::Image scratch (juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType());
        GlyphRecorder reference (scratch);
        {
            juce::Graphics g (reference);
            juce::GlyphArrangement arrangement;
            arrangement.addLineOfText (font, text, 0.0f, 0.0f);
            arrangement.draw (g);
        }
        std::vector<int> wanted;
        for (const auto& glyph : reference.glyphs)
            wanted.push_back (glyph.number);

        if (wanted.empty())
            return {};

        for (size_t start = 0; start + wanted.size() <= glyphs.size(); ++start)
        {
            auto all = true;
            for (size_t k = 0; k < wanted.size() && all; ++k)
            {
                const auto& glyph = glyphs[start + k];
                all = glyph.number == wanted[k] && glyph.family == font.getTypefaceName() && glyph.bold == font.isBold();
            }
            if (all)
                return Drawn { glyphs[start].colour, glyphs[start].x };
        }

        return {};
    }

    /** True when the text's glyphs in the font were drawn one after another. */
    bool drew (const juce::String& text, const juce::Font& font) const { return find (text, font).has_value(); }

private:
    struct Glyph
    {
        int number;
        juce::String family;
        bool bold;
        juce::Colour colour;
        float x;
    };
    std::vector<Glyph> glyphs;
};

/** Logs the gesture begins and ends (parameter indices) a host sees of a processor. */
struct HostGestureLog final : juce::AudioProcessorListener
{
    explicit HostGestureLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
    ~HostGestureLog() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override { changed.push_back (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { begun.push_back (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { ended.push_back (index); }

    juce::AudioProcessor& processor;
    std::vector<int> begun, ended, changed;
};
} // namespace orvane::test
