#include "PaintedTextProbe.h"

#include "UI/Foundation/ColourContrast.h"
#include "UI/Modulation/SpriteContextMaker.h"

#include <algorithm>
#include <cxxabi.h>
#include <map>
#include <memory>
#include <typeinfo>

namespace orvane::test
{

double PaintedText::requiredRatio() const noexcept
{
    return isLarge() ? largeTextContrastRatio : textContrastRatio;
}

namespace
{
/** The characters of a typeface's glyphs, for the characters a view may draw. */
class GlyphNames
{
public:
    juce::String nameOf (juce::Typeface* typeface, int glyph)
    {
        auto& names = namesFor (typeface);

        if (const auto found = names.find (glyph); found != names.end())
            return juce::String::charToString (found->second);

        return "?";
    }

private:
    std::map<int, juce::juce_wchar>& namesFor (juce::Typeface* typeface)
    {
        if (const auto found = byTypeface.find (typeface); found != byTypeface.end())
            return found->second;

        auto& names = byTypeface[typeface];

        if (typeface == nullptr)
            return names;

        juce::String characters;

        for (juce::juce_wchar c = 0x21; c < 0x17f; ++c)
            if (c < 0x7f || c > 0xa0)
                characters += juce::String::charToString (c);

        for (const juce::juce_wchar c : { 0x2013, 0x2014, 0x2022, 0x2026, 0x2190, 0x2191, 0x2192, 0x2193, 0x2195, 0x21bb, 0x2212,
                                          0x2261, 0x25b2, 0x25b6, 0x25bc, 0x25c0, 0x25cf, 0x2605, 0x2606, 0x2630, 0x266a, 0x2713,
                                          0x2715, 0x2716, 0x27f2, 0x27f3 })
            characters += juce::String::charToString (c);

        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface->getGlyphPositions (characters, glyphs, offsets);
        auto c = characters.getCharPointer();

        for (int i = 0; i < glyphs.size() && ! c.isEmpty(); ++i, ++c)
            if (glyphs[i] > 0)
                names.emplace (glyphs[i], *c);

        return names;
    }

    std::map<juce::Typeface*, std::map<int, juce::juce_wchar>> byTypeface;
};

/** The pixels of an area of a picture (premultiplied, row by row). */
struct GroundPatch
{
    juce::Rectangle<int> area;
    std::vector<juce::PixelARGB> pixels;

    std::vector<bool> clipped;   // the pixels the clip keeps drawing off

    const juce::PixelARGB* at (juce::Point<int> p) const noexcept
    {
        if (! area.contains (p))
            return nullptr;

        const auto i = (size_t) ((p.y - area.getY()) * area.getWidth() + (p.x - area.getX()));
        return clipped[i] ? nullptr : &pixels[i];
    }
};

/** A glyph run being gathered: one text. */
struct Run
{
    juce::Typeface* typeface = nullptr;
    float height = 0.0f, horizontalScale = 1.0f, baseline = 0.0f, right = 0.0f;
    bool bold = false, colourFill = true;
    juce::Colour fill;
    juce::Rectangle<int> clip;

    struct Glyph
    {
        juce::String name;
        float pen, advance, space;   // where the glyph starts, its width and a space's, in pixels
    };

    std::vector<Glyph> glyphs;
    std::vector<GroundPatch> grounds;   // what was painted under each glyph when it was drawn
    juce::Path outline;   // in the picture's pixels

    /** The run's characters, with a space where the pen moved on by half a space or more
        beyond the glyph before (a space is not drawn).
    */
    juce::String text() const
    {
        juce::String result;

        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            if (i > 0 && glyphs[i].pen - (glyphs[i - 1].pen + glyphs[i - 1].advance) > 0.5f * glyphs[i].space)
                result << " ";

            result << glyphs[i].name;
        }

        return result;
    }
};

/** The glyph runs a picture holds: the painted component's, or a kept picture's until it is
    drawn into the component.
*/
struct Recording
{
    std::vector<Run> runs;
    bool runOpen = false;

    void breakRun() noexcept { runOpen = false; }
};

/** What the probe notes while painting: the component's texts, and the texts of the kept
    pictures painted on the way, by picture.
*/
struct Notes
{
    Recording top;
    std::map<const juce::ImagePixelData*, Recording> pictures;
    GlyphNames names;
    bool drawGlyphs = true;
};

/** A software renderer that notes every glyph it draws (or leaves out), and breaks the run at
    every other drawing.
*/
class RecordingRenderer final : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    RecordingRenderer (const juce::Image& image, Notes& n, Recording& r)
        : juce::LowLevelGraphicsSoftwareRenderer (image), picture (image), notes (n), recording (r)
    {
        layers.push_back ({});
    }

    void saveState() override
    {
        layers.push_back (layers.back());
        LowLevelGraphicsSoftwareRenderer::saveState();
    }

    void restoreState() override
    {
        if (layers.size() > 1)
            layers.pop_back();

        LowLevelGraphicsSoftwareRenderer::restoreState();
    }

    void beginTransparencyLayer (float opacity) override
    {
        auto layer = layers.back();
        layer.alpha *= opacity;

        if (stack->clip != nullptr)
            layer.origin += stack->clip->getClipBounds().getPosition();

        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::beginTransparencyLayer (opacity);
        layer.image = std::make_shared<const LayerImage> (LayerImage { stack->image, layer.origin, opacity, layers.back().image });
        layers.push_back (layer);
    }

    void endTransparencyLayer() override
    {
        if (layers.size() > 1)
            layers.pop_back();

        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::endTransparencyLayer();
    }

    void fillRect (const juce::Rectangle<int>& r, bool replace) override
    {
        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::fillRect (r, replace);
    }

    void fillRect (const juce::Rectangle<float>& r) override
    {
        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::fillRect (r);
    }

    void fillRectList (const juce::RectangleList<float>& list) override
    {
        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::fillRectList (list);
    }

    void fillPath (const juce::Path& path, const juce::AffineTransform& t) override
    {
        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::fillPath (path, t);
    }

    void drawLine (const juce::Line<float>& line) override
    {
        recording.breakRun();
        LowLevelGraphicsSoftwareRenderer::drawLine (line);
    }

    void drawImage (const juce::Image& image, const juce::AffineTransform& t) override
    {
        recording.breakRun();

        // A kept picture with texts in it: its texts stand where the picture is drawn.
        if (const auto kept = notes.pictures.find (image.getPixelData()); kept != notes.pictures.end())
        {
            const auto toPicture = stack->transform.getTransformWith (t).translated (layers.back().origin.toFloat());
            const auto alpha = stack->fillType.colour.getFloatAlpha() * layers.back().alpha;

            for (auto run : kept->second.runs)
            {
                // The kept picture's ground under each glyph, laid over what the component has
                // painted where the picture goes.
                for (auto& patch : run.grounds)
                {
                    const auto area = patch.area.toFloat().transformedBy (toPicture).getSmallestIntegerContainer();
                    auto mapped = groundUnder (area.getIntersection (deviceClip()));
                    const auto back = toPicture.inverted();
                    auto pixel = mapped.pixels.begin();

                    for (int y = mapped.area.getY(); y < mapped.area.getBottom(); ++y)
                        for (int x = mapped.area.getX(); x < mapped.area.getRight(); ++x, ++pixel)
                        {
                            const auto inPicture = juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).transformedBy (back);

                            if (const auto* keptPixel = patch.at (inPicture.toInt()))
                            {
                                auto above = *keptPixel;
                                above.multiplyAlpha (alpha);
                                pixel->blend (above);
                            }
                        }

                    patch = std::move (mapped);
                }

                run.outline.applyTransform (toPicture);
                run.fill = run.fill.withMultipliedAlpha (alpha);
                run.clip = run.outline.getBounds().getSmallestIntegerContainer().getIntersection (deviceClip());
                recording.runs.push_back (std::move (run));
            }
        }

        LowLevelGraphicsSoftwareRenderer::drawImage (image, t);
    }

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        note (glyphNumber, t);

        if (notes.drawGlyphs)
            LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

private:
    /** A transparency layer: its image, where it stands in the picture, its opacity and the
        layer (or picture) it is composited into.
    */
    struct LayerImage
    {
        juce::Image image;
        juce::Point<int> origin;
        float opacity = 1.0f;
        std::shared_ptr<const LayerImage> under;
    };

    /** Per saved state: the layers' opacities multiplied, the current layer's origin in the
        picture's pixels and the current layer (none: the picture itself).
    */
    struct Layer
    {
        float alpha = 1.0f;
        juce::Point<int> origin;
        std::shared_ptr<const LayerImage> image;
    };

    /** What has been painted so far at a pixel of the picture, the open layers composited. */
    juce::PixelARGB paintedAt (juce::Point<int> p, const LayerImage* layer) const
    {
        if (layer == nullptr)
            return picture.getBounds().contains (p) ? picture.getPixelAt (p.x, p.y).getPixelARGB() : juce::PixelARGB();

        auto below = paintedAt (p, layer->under.get());
        const auto inLayer = p - layer->origin;

        if (layer->image.getBounds().contains (inLayer))
        {
            auto above = layer->image.getPixelAt (inLayer.x, inLayer.y).getPixelARGB();
            above.multiplyAlpha (layer->opacity);
            below.blend (above);
        }

        return below;
    }

    GroundPatch groundUnder (juce::Rectangle<int> area) const
    {
        GroundPatch patch;
        patch.area = area;
        patch.pixels.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

        patch.clipped.reserve (patch.pixels.capacity());
        const auto origin = layers.back().origin;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                patch.pixels.push_back (paintedAt ({ x, y }, layers.back().image.get()));
                patch.clipped.push_back (stack->clip == nullptr || ! stack->clip->clipRegionIntersects ({ x - origin.x, y - origin.y, 1, 1 }));
            }

        return patch;
    }

    juce::Rectangle<int> deviceClip() const
    {
        return stack->clip != nullptr ? stack->clip->getClipBounds() + layers.back().origin : juce::Rectangle<int>();
    }

    /** The fill's colour where the glyph stands, with the fill's opacity; an image fill is
        left to the pixels.
    */
    juce::Colour fillAt (juce::Point<float> devicePoint, bool& isColour) const
    {
        const auto& fill = stack->fillType;
        isColour = ! fill.isTiledImage();

        if (fill.isColour() || ! isColour)
            return fill.colour;

        const auto& gradient = *fill.gradient;
        const auto toDevice = stack->transform.getTransformWith (fill.transform).translated (layers.back().origin.toFloat());
        const auto p1 = gradient.point1.transformedBy (toDevice), p2 = gradient.point2.transformedBy (toDevice);
        const auto span = p2 - p1;
        const auto length = span.getDistanceFromOrigin();
        auto position = 0.0;

        if (length > 0.0f)
            position = gradient.isRadial ? (double) (devicePoint.getDistanceFrom (p1) / length)
                                         : (double) ((devicePoint - p1).getDotProduct (span) / (length * length));

        return gradient.getColourAtPosition (juce::jlimit (0.0, 1.0, position)).withMultipliedAlpha (fill.colour.getFloatAlpha());
    }

    void note (int glyphNumber, const juce::AffineTransform& t)
    {
        const auto& font = stack->font;
        auto* typeface = font.getTypefacePtr().get();

        if (typeface == nullptr || stack->clip == nullptr)
            return;

        juce::Path outline;
        typeface->getOutlineForGlyph (glyphNumber, outline);

        if (outline.isEmpty())
            return;

        // Where the renderer puts the glyph: a glyph drawn at a translation comes from the glyph
        // cache, which rounds its baseline to a whole pixel.
        const auto height = font.getHeight();
        auto toDevice = stack->transform.getTransformWith (juce::AffineTransform::scale (height * font.getHorizontalScale(), height).followedBy (t));

        if (t.isOnlyTranslation() && ! stack->transform.isRotated)
        {
            auto position = juce::Point<float> (t.getTranslationX(), t.getTranslationY());
            auto scaledHeight = height, horizontalScale = font.getHorizontalScale();

            if (stack->transform.isOnlyTranslated)
            {
                position += stack->transform.offset.toFloat();
            }
            else
            {
                const auto& complex = stack->transform.complexTransform;
                position = stack->transform.transformed (position);
                scaledHeight = height * complex.mat11;

                if (const auto xScale = complex.mat00 / complex.mat11; std::abs (xScale - 1.0f) > 0.01f)
                    horizontalScale = xScale;
            }

            toDevice = juce::AffineTransform::scale (scaledHeight * horizontalScale, scaledHeight)
                           .translated (position.x, (float) juce::roundToInt (position.y));
        }

        toDevice = toDevice.translated (layers.back().origin.toFloat());
        outline.applyTransform (toDevice);
        const auto box = outline.getBounds();
        const auto deviceHeight = std::hypot (toDevice.mat01, toDevice.mat11);
        const auto baseline = juce::Point<float> (0.0f, 0.0f).transformedBy (toDevice).y;
        bool isColour = true;
        const auto fill = fillAt (box.getCentre(), isColour).withMultipliedAlpha (layers.back().alpha);
        const auto bold = font.isBold() || font.getTypefaceStyle().containsIgnoreCase ("bold")
                          || typeface->getStyle().containsIgnoreCase ("bold");

        const auto name = notes.names.nameOf (typeface, glyphNumber);
        const auto unit = std::hypot (toDevice.mat00, toDevice.mat10) / (height * font.getHorizontalScale());
        const Run::Glyph glyph { name, juce::Point<float>().transformedBy (toDevice).x, font.getStringWidthFloat (name) * unit,
                                 font.getStringWidthFloat (" ") * unit };

        // Glyphs drawn one after another on one baseline, with one font and fill, are one text,
        // unless a gap wider than three spaces parts them (two texts side by side, such as the
        // columns of a list row).
        auto* run = recording.runs.empty() ? nullptr : &recording.runs.back();
        const auto continues = recording.runOpen && run != nullptr && run->typeface == typeface && run->height == deviceHeight
                               && run->bold == bold && run->fill == fill && run->colourFill == isColour
                               && std::abs (run->baseline - baseline) < 0.5f && box.getX() > run->right - 0.5f * deviceHeight
                               && glyph.pen - (run->glyphs.back().pen + run->glyphs.back().advance) < 3.0f * glyph.space;

        if (! continues)
        {
            recording.runs.push_back ({});
            run = &recording.runs.back();
            run->typeface = typeface;
            run->height = deviceHeight;
            run->bold = bold;
            run->fill = fill;
            run->colourFill = isColour;
            run->baseline = baseline;
            run->right = box.getX();
            recording.runOpen = true;
        }

        run->glyphs.push_back (glyph);
        run->grounds.push_back (groundUnder (box.getSmallestIntegerContainer().getIntersection (deviceClip())));
        run->outline.addPath (outline);
        run->right = std::max (run->right, box.getRight());
        run->clip = run->clip.getUnion (box.getSmallestIntegerContainer().getIntersection (deviceClip()));
    }

    juce::Image picture;
    Notes& notes;
    Recording& recording;
    std::vector<Layer> layers;
};

/** A component's own class, readable. */
juce::String className (const juce::Component& c)
{
    int status = 0;
    std::unique_ptr<char, void (*) (void*)> demangled (abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled != nullptr ? juce::String (demangled.get()) : juce::String (typeid (c).name());
}

/** The deepest showing component of the tree whose area holds the point (the topmost child
    first), whether it takes the mouse or not. Plain components hold others and paint nothing
    of their own (layers laid over the editor): the search looks past them.
*/
juce::Component* deepestAt (juce::Component& c, juce::Point<int> local)
{
    for (int i = c.getNumChildComponents(); --i >= 0;)
    {
        auto* child = c.getChildComponent (i);

        if (child->isVisible() && child->getBounds().contains (local))
            if (auto* found = deepestAt (*child, local - child->getPosition()))
                return found;
    }

    return typeid (c) == typeid (juce::Component) ? nullptr : &c;
}

juce::String describe (const juce::Component& c)
{
    juce::StringArray chain;

    for (auto* p = &c; p != nullptr && chain.size() < 3; p = p->getParentComponent())
        chain.insert (0, className (*p) + (p->getName().isNotEmpty() ? " (" + p->getName() + ")" : juce::String()));

    return chain.joinIntoString (" > ");
}

/** Paints every component directly: a buffered one would be painted through a context of its own. */
void stopBuffering (juce::Component& c)
{
    if (c.getCachedComponentImage() != nullptr)
        c.setBufferedToImage (false);

    for (auto* child : c.getChildren())
        stopBuffering (*child);
}

int distance (juce::PixelARGB a, juce::PixelARGB b) noexcept
{
    return std::abs ((int) a.getRed() - (int) b.getRed()) + std::abs ((int) a.getGreen() - (int) b.getGreen())
           + std::abs ((int) a.getBlue() - (int) b.getBlue());
}

juce::Colour opaque (juce::PixelARGB p) noexcept
{
    // The pictures are painted over nothing: a translucent pixel reads on black.
    return juce::Colours::black.overlaidWith (juce::Colour (p.getUnpremultiplied()));
}

/** Measures one text on the picture with it and the picture without any glyph. */
void measureText (PaintedText& text, const juce::Image::BitmapData& with, const juce::Image::BitmapData& without)
{
    const juce::Image::BitmapData cover (text.coverage, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData drawnOn (text.drawnOn, juce::Image::BitmapData::readOnly);
    int strongest = 0;

    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x)
            strongest = std::max (strongest, (int) *cover.getPixelPointer (x, y));

    if (strongest == 0)
    {
        text.seen = PaintedText::Seen::hidden;
        return;
    }

    // The pixels the glyphs cover well: four fifths of the best covered or more.
    std::vector<std::pair<double, juce::Colour>> ratios;
    std::vector<double> shares, seenRatios;

    for (int y = 0; y < cover.height; ++y)
        for (int x = 0; x < cover.width; ++x)
        {
            const auto amount = (int) *cover.getPixelPointer (x, y);

            if (amount * 5 < strongest * 4)
                continue;

            const auto px = text.bounds.getX() + x, py = text.bounds.getY() + y;
            const auto ground = opaque (drawnOn.getPixelColour (x, y).getPixelARGB());
            const auto finalGround = opaque (without.getPixelColour (px, py).getPixelARGB());
            const auto shown = opaque (with.getPixelColour (px, py).getPixelARGB());
            const auto share = (float) amount / 255.0f;

            // What the pixel shows in the end, with the glyph's partial cover taken out: the
            // text's colour as seen, after whatever was painted over it.
            const auto unmix = [&] (juce::uint8 g, juce::uint8 s) {
                return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt ((float) g + ((float) s - (float) g) / share));
            };
            const juce::Colour seen (unmix (finalGround.getRed(), shown.getRed()), unmix (finalGround.getGreen(), shown.getGreen()),
                                     unmix (finalGround.getBlue(), shown.getBlue()));
            seenRatios.push_back (contrastRatioOver (seen, finalGround));
            ratios.emplace_back (text.colourFill ? contrastRatioOver (text.fill, ground) : seenRatios.back(), ground);

            // Where the final picture shows less of the text than its fill made of its ground,
            // something painted later stands over it.
            if (text.colourFill)
            {
                const auto expected = ground.overlaidWith (text.fill.withMultipliedAlpha (share));

                if (const auto shift = distance (expected.getPixelARGB(), ground.getPixelARGB()); shift > 24)
                    shares.push_back ((double) distance (shown.getPixelARGB(), finalGround.getPixelARGB()) / (double) shift);
            }
        }

    std::sort (ratios.begin(), ratios.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });
    std::sort (seenRatios.begin(), seenRatios.end());
    text.ratio = ratios[ratios.size() / 10].first;
    text.ground = ratios[ratios.size() / 10].second;
    text.seenRatio = seenRatios[seenRatios.size() / 10];

    if (! shares.empty())
    {
        std::nth_element (shares.begin(), shares.begin() + (long) shares.size() / 2, shares.end());
        text.shownShare = shares[shares.size() / 2];

        if (text.shownShare < 0.15)
            text.seen = PaintedText::Seen::hidden;
        else if (text.shownShare < 0.75)
            text.seen = PaintedText::Seen::covered;
    }
}
} // namespace

juce::Image PaintedTextProbe::paint (juce::Component& component, std::vector<PaintedText>* found, bool drawGlyphs)
{
    stopBuffering (component);
    Notes notes;
    notes.drawGlyphs = drawGlyphs;
    juce::Image image (juce::Image::ARGB, std::max (1, component.getWidth()), std::max (1, component.getHeight()), true,
                       juce::SoftwareImageType());

    setSpriteContextMaker ([&notes] (juce::Image& sprite) -> std::unique_ptr<juce::LowLevelGraphicsContext> {
        auto& kept = notes.pictures[sprite.getPixelData()];
        kept = {};
        return std::make_unique<RecordingRenderer> (sprite, notes, kept);
    });

    {
        RecordingRenderer renderer (image, notes, notes.top);
        juce::Graphics g (renderer);
        component.paintEntireComponent (g, true);
    }

    setSpriteContextMaker ({});

    if (found == nullptr)
        return image;

    auto& runs = notes.top.runs;

    // A shadow or emboss: the same text drawn again over it, within two pixels, soon after. The
    // text over it is measured on the ground the shadow was drawn on, not on its own shadow.
    std::vector<bool> shadows (runs.size(), false);

    for (size_t i = 0; i < runs.size(); ++i)
    {
        const auto box = runs[i].outline.getBounds();

        for (size_t j = i + 1; j < std::min (runs.size(), i + 4) && ! shadows[i]; ++j)
        {
            const auto over = runs[j].outline.getBounds();
            shadows[i] = runs[j].text() == runs[i].text() && std::abs (runs[j].height - runs[i].height) < 0.5f
                         && std::abs (over.getX() - box.getX()) <= 2.0f && std::abs (over.getY() - box.getY()) <= 2.0f;

            if (shadows[i])
                runs[j].grounds.insert (runs[j].grounds.begin(), runs[i].grounds.begin(), runs[i].grounds.end());
        }
    }

    for (size_t i = 0; i < runs.size(); ++i)
    {
        const auto& run = runs[i];
        const auto isShadow = shadows[i];

        const auto bounds = run.outline.getBounds().getSmallestIntegerContainer().getIntersection (run.clip).getIntersection (image.getBounds());
        PaintedText text;
        text.text = run.text();
        text.heightPx = run.height;
        text.bold = run.bold;
        text.fill = run.fill;
        text.colourFill = run.colourFill;
        text.bounds = bounds;

        if (bounds.isEmpty() || run.fill.getAlpha() == 0)
        {
            text.seen = PaintedText::Seen::hidden;
        }
        else if (isShadow)
        {
            text.seen = PaintedText::Seen::shadow;
        }
        else
        {
            text.coverage = juce::Image (juce::Image::SingleChannel, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
            {
                juce::Graphics g (text.coverage);
                g.setColour (juce::Colours::white);
                g.fillPath (run.outline, juce::AffineTransform::translation (-bounds.getPosition().toFloat()));
            }

            // The ground under each pixel when its glyph was drawn; a pixel the clip kept the
            // glyph off (an opaque component above it, say) is no part of the text.
            text.drawnOn = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true, juce::SoftwareImageType());
            juce::Image::BitmapData ground (text.drawnOn, juce::Image::BitmapData::writeOnly);
            juce::Image::BitmapData cover (text.coverage, juce::Image::BitmapData::readWrite);

            for (int y = 0; y < bounds.getHeight(); ++y)
                for (int x = 0; x < bounds.getWidth(); ++x)
                {
                    const juce::PixelARGB* under = nullptr;

                    for (const auto& patch : run.grounds)
                        if ((under = patch.at (bounds.getPosition() + juce::Point<int> (x, y))) != nullptr)
                            break;

                    if (under != nullptr)
                        *reinterpret_cast<juce::PixelARGB*> (ground.getPixelPointer (x, y)) = *under;
                    else
                        *cover.getPixelPointer (x, y) = 0;
                }
        }

        auto* painter = deepestAt (component, bounds.getCentre());
        painter = painter != nullptr ? painter : &component;
        text.painter = describe (*painter);
        text.disabled = ! painter->isEnabled();
        found->push_back (std::move (text));
    }

    return image;
}

void PaintedTextProbe::record (juce::Component& component)
{
    texts.clear();
    painted = paint (component, &texts, true);
}

std::vector<PaintedText> PaintedTextProbe::measure (juce::Component& sameViewAgain)
{
    const auto ground = paint (sameViewAgain, nullptr, false);
    const juce::Image::BitmapData with (painted, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData without (ground, juce::Image::BitmapData::readOnly);

    for (auto& text : texts)
        if (text.seen == PaintedText::Seen::measured && ground.getBounds().contains (text.bounds))
            measureText (text, with, without);

    return std::move (texts);
}

} // namespace orvane::test
