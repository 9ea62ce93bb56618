/*
 * Builds typefaces from the font data in BinaryData and looks them up by family name and weight.
 * findTypeface and makeFont both go through the file-local find, which creates the Typefaces
 * singleton on the first call and hands out its reference-counted pointers. When find returns
 * nullptr, makeFont falls back to an ordinary JUCE font of the requested name.
 */
#include "UI/Foundation/EmbeddedFonts.h"

#include <BinaryData.h>

namespace
{
juce::Typeface::Ptr load (const char* data, int size)
{
    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}

/*  Loaded on first use and released with JUCE's other shutdown-time caches, so the glyphs the
    typefaces have loaded are gone before the leak checks run when a host unloads the plug-in
    (a plain static would outlive them).
*/
class Typefaces final : private juce::DeletedAtShutdown
{
public:
    Typefaces() = default;
    // JUCE deletes this object itself at shutdown, so the destructor must reset the singleton's
    // pointer; otherwise getInstance would go on returning the deleted object.
    ~Typefaces() override { clearSingletonInstance(); }

    const juce::Typeface::Ptr rajdhani { load (BinaryData::RajdhaniRegular_ttf, BinaryData::RajdhaniRegular_ttfSize) };
    const juce::Typeface::Ptr rajdhaniBold { load (BinaryData::RajdhaniBold_ttf, BinaryData::RajdhaniBold_ttfSize) };
    const juce::Typeface::Ptr orbitron { load (BinaryData::OrbitronRegular_ttf, BinaryData::OrbitronRegular_ttfSize) };
    const juce::Typeface::Ptr orbitronBold { load (BinaryData::OrbitronBold_ttf, BinaryData::OrbitronBold_ttfSize) };
    const juce::Typeface::Ptr sans { load (BinaryData::DejaVuSans_ttf, BinaryData::DejaVuSans_ttfSize) };
    const juce::Typeface::Ptr sansBold { load (BinaryData::DejaVuSansBold_ttf, BinaryData::DejaVuSansBold_ttfSize) };

    // With false, getInstance may build the faces again after they were deleted.
    JUCE_DECLARE_SINGLETON (Typefaces, false)
};

JUCE_IMPLEMENT_SINGLETON (Typefaces)

juce::Typeface::Ptr find (const juce::String& family, bool bold)
{
    const auto& faces = *Typefaces::getInstance();

    if (family.equalsIgnoreCase (EmbeddedFonts::rajdhani))
        return bold ? faces.rajdhaniBold : faces.rajdhani;

    if (family.equalsIgnoreCase (EmbeddedFonts::orbitron))
        return bold ? faces.orbitronBold : faces.orbitron;

    // The second test catches fonts that name no family: JUCE gives those a placeholder name.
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
        // The face already carries the weight, so only height and underline remain to be set; an
        // italic flag has no effect on an embedded family.
        juce::Font font (typeface);
        font.setHeight (height);
        font.setUnderline ((styleFlags & juce::Font::underlined) != 0);
        return font;
    }

    return juce::Font (family, height, styleFlags);
}
} // namespace EmbeddedFonts

juce::Font makeRajdhaniFont (float height, int style)
{
    return EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, height, style == 1 ? juce::Font::bold : juce::Font::plain);
}
