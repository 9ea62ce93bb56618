#include "UI/Foundation/EmbeddedFonts.h"

#include <BinaryData.h>

namespace
{
struct Typefaces
{
    juce::Typeface::Ptr rajdhani, rajdhaniBold, orbitron, orbitronBold, sans, sansBold;
};

juce::Typeface::Ptr load (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

const Typefaces& getTypefaces()
{
    static const Typefaces typefaces {
        load (BinaryData::RajdhaniRegular_ttf, BinaryData::RajdhaniRegular_ttfSize),
        load (BinaryData::RajdhaniBold_ttf, BinaryData::RajdhaniBold_ttfSize),
        load (BinaryData::OrbitronRegular_ttf, BinaryData::OrbitronRegular_ttfSize),
        load (BinaryData::OrbitronBold_ttf, BinaryData::OrbitronBold_ttfSize),
        load (BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize),
        load (BinaryData::DejaVuSansBold_ttf, BinaryData::DejaVuSansBold_ttfSize)
    };

    return typefaces;
}

juce::Typeface::Ptr find (const juce::String& family, bool bold)
{
    const auto& faces = getTypefaces();

    if (family.equalsIgnoreCase (EmbeddedFonts::rajdhani))
        return bold ? faces.rajdhaniBold : faces.rajdhani;

    if (family.equalsIgnoreCase (EmbeddedFonts::orbitron))
        return bold ? faces.orbitronBold : faces.orbitron;

    if (family.equalsIgnoreCase (EmbeddedFonts::verdana) || family == juce::Font::getDefaultSansSerifFontName())
        return bold ? faces.sansBold : faces.sans;

    return nullptr;
}
} // namespace

namespace EmbeddedFonts
{
juce::Typeface::Ptr findTypeface (const juce::Font& font)
{
    return find (font.getTypefaceName(), font.isBold());
}

juce::Font makeFont (const juce::String& family, float height, int styleFlags)
{
    if (auto typeface = find (family, (styleFlags & juce::Font::bold) != 0))
    {
        juce::Font font (typeface);
        font.setHeight (height);
        font.setUnderline ((styleFlags & juce::Font::underlined) != 0);
        return font;
    }

    return juce::Font (family, height, styleFlags);
}
} // namespace EmbeddedFonts
