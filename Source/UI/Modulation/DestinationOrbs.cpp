/*
 * Draws round orbs that stand for modulation destinations, and the scrolling cards that hold them.
 * A source dragged onto an orb becomes a route through the processor, and an orb can itself be
 * dragged out under a description of its own. The card's timer drives the movement: it glides the
 * scroll, advances the background motif and repaints the card, which paints its orbs again. Each
 * orb then takes the time from one shared clock and works out its own animation. Orb positions
 * follow from the card's size, zoom and scroll offset, so a change to one of these has to be
 * followed by a clamp and a new layout.
 */
#include "DestinationOrbs.h"

#include "ModulatableKnob.h"
#include "ModulationFooter.h"
#include "ScaledSprite.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EditorActivity.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/UiGlyphs.h"
#include "UI/Foundation/ScreenVisibility.h"

namespace
{
constexpr float twoPi = juce::MathConstants<float>::twoPi;
constexpr int maxSourceId = 25;

// Accepts whole numbers from 1 to maxSourceId and nothing else. An orb's own drag carries an
// object instead of a number, so one orb cannot be dropped on another. A source numbered above the
// limit is refused both while hovering and on the drop.
bool isSourceDescription (const juce::var& description)
{
    return (description.isInt() || description.isInt64()) && (int) description >= 1 && (int) description <= maxSourceId;
}

/** The rectangle shrunk by d on every side, never below an empty one. */
juce::Rectangle<float> inset (juce::Rectangle<float> r, float d)
{
    // The corner moves by d even when the size is cut to nothing: a width of 3 with d of 2 gives x
    // + 2 and a width of 0, where a plain subtraction would give -1.
    return { r.getX() + d, r.getY() + d, std::max (0.0f, r.getWidth() - 2.0f * d), std::max (0.0f, r.getHeight() - 2.0f * d) };
}
} // namespace

// Returns a reference, so a caller can put another time source in place of the default one, and
// every orb follows it from its next paint. The value is in seconds.
std::function<double()>& DestOrbComponent::clock()
{
    static std::function<double()> time = [] { return juce::Time::getMillisecondCounterHiRes() / 1000.0; };
    return time;
}

// The glyph is chosen once, here, from the label and name together; painting only reads the
// result.
DestOrbComponent::DestOrbComponent (CopperWrenAudioProcessor* p, int destination, const juce::String& label,
                                    const juce::String& name, juce::Colour c)
    : processor (p), destinationId (destination), shortLabel (label), fullName (name), colour (c), glyphKind (classifyGlyph (label, name))
{
    setName (name);
}

juce::var DestOrbComponent::makeDragDescription() const
{
    // The var takes a counted reference to the object, which therefore lives as long as the
    // description does and needs no delete.
    auto* object = new juce::DynamicObject();
    object->setProperty ("kind", "destination");
    object->setProperty ("destId", destinationId);
    return juce::var (object);
}

// Looks for each word anywhere in the lower-cased label and name, and takes the first rule that
// matches.
int DestOrbComponent::classifyGlyph (const juce::String& label, const juce::String& name)
{
    struct Rule
    {
        std::initializer_list<const char*> words;
        int kind;
    };

    // The order decides when a name fits several rules. "Filter Freq" gives 0, because "freq" is
    // tried before "filter", and "Amp Attack" gives 3, not 5. A rule moved up or a short word
    // added can change the glyph of names that already match further down.
    static const Rule rules[] = { { { "osc", "pitch", "freq" }, 0 },
                                  { { "cut", "res", "filter" }, 2 },
                                  { { "attack", "decay", "release", "time" }, 3 },
                                  { { "feedback", "fb", "repeat" }, 4 },
                                  { { "level", "gain", "amp", "mix", "sustain" }, 5 },
                                  { { "macro" }, 6 },
                                  { { "lfo", "mod" }, 7 } };

    const auto text = (label + " " + name).toLowerCase();

    for (const auto& rule : rules)
        for (const auto* word : rule.words)
            if (text.contains (word))
                return rule.kind;

    return 23;
}

namespace
{
/** The slow breath of the sphere and the quicker pulse of a routed glyph, 0..1. */
float breathAt (double seconds) noexcept
{
    // One full breath takes 2 pi / 0.75, about 8.4 seconds; the pulse below takes 2 pi / 1.4,
    // about 4.5 seconds.
    return 0.5f + 0.5f * (float) std::sin (0.75 * seconds);
}

float pulseAt (double seconds) noexcept
{
    return 0.5f + 0.5f * (float) std::sin (1.4 * seconds);
}

/** Breath and pulse are drawn in 32 steps: finer than an alpha step can show. */
constexpr float animationSteps = 31.0f;

int stepOf (float value) noexcept
{
    // Gives 0 to 31: 0.25 becomes 7.75 and rounds to 8. Dividing by animationSteps turns the step
    // back into 0..1 for drawing.
    return juce::roundToInt (juce::jlimit (0.0f, 1.0f, value) * animationSteps);
}

float levelFromBreath (float q, int routes, DestOrbComponent::VisualState state) noexcept
{
    // With q from 0 to 1, a routed sphere moves between 0.90 and 1.0, its top cut off by the limit
    // below. One with routes that is being dragged moves between 0.70 and 0.86, and one without
    // routes between about 0.215 and 0.265.
    const auto v = routes > 0 ? (q - 0.5f) * 0.16f + (state == DestOrbComponent::VisualState::routed ? 0.98f : 0.78f)
                              : (q - 0.5f) * 0.05f + 0.24f;
    return juce::jlimit (0.14f, 1.0f, v);
}
} // namespace

// Uses the breath as it is, while paint rounds it to a step first, so this value can differ
// slightly from the level drawn.
float DestOrbComponent::sphereLevel (double seconds, int routes, VisualState state) noexcept
{
    return levelFromBreath (breathAt (seconds), routes, state);
}

void DestOrbComponent::updateVisualState()
{
    // Holds the dragging look until the drag ends; without this the next paint would replace it
    // with routed, hover or idle.
    if (visualState == VisualState::dragging && dragStarted)
        return;

    // Routes win over hover, so pointing at a routed orb leaves the state as it is. The thicker
    // ring and brighter shine then come from the hot flag in the sprite key.
    visualState = routeCount > 0 ? VisualState::routed : ((hovered || dragOver) ? VisualState::hover : VisualState::idle);
}

//==============================================================================
/*  An orb is painted in three layers: the halo and sphere, the tendrils of a routed orb, then
    the rings, the specular highlight and the glyph or label. The first and last layers change
    only with the state and the breath and pulse steps, so each is kept as an image at the
    context's pixel scale and redrawn when its key changes; the tendrils turn every frame.
*/
void DestOrbComponent::paint (juce::Graphics& g)
{
    // The 3 pixel margin leaves room for the halo, which reaches 2.5 pixels beyond this rectangle.
    const auto b = juce::Rectangle<float> (3.0f, 3.0f, std::max (0.0f, (float) getWidth() - 6.0f), std::max (0.0f, (float) getHeight() - 6.0f));
    const auto seconds = clock()();
    // Has to come before the key is filled, since both the key and the layer painters read
    // visualState.
    updateVisualState();

    // The key must hold every changing value that the two cached layers read; one left out would
    // keep showing the old picture. Routes are stored as a yes or no because the layers only ask
    // whether there are any, so going from one route to two redraws nothing.
    SpriteKey key;
    key.width = getWidth();
    key.height = getHeight();
    key.scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    key.state = (int) visualState;
    key.hot = hovered || dragOver;
    key.routes = routeCount > 0;
    key.labels = labelsVisible;
    key.breath = stepOf (breathAt (seconds));
    // The pulse is only followed where a routed glyph shows it. Elsewhere it stays 0, so its steps
    // do not force both images to be drawn again.
    key.pulse = key.routes && ! labelsVisible ? stepOf (pulseAt (seconds)) : 0;

    // The light skin's orbs are pale spheres on its light cards, their names and glyphs in its ink.
    const auto& scheme = findSkinColourScheme (*this);
    // With the skin's lightness and ink in the key, a change of skin redraws the images without a
    // separate reset.
    key.light = scheme.isLightScheme();
    key.ink = scheme.panel.textPrimary.getARGB();

    if (key.width <= 0 || key.height <= 0)
        return;

    if (! (key == spriteKey))
    {
        // Stored before the drawing, because the painters called below take the light flag and the
        // ink from spriteKey, not from the local key.
        spriteKey = key;
        const auto q = (float) key.breath / animationSteps;
        renderScaledSprite (lowerSprite, key.width, key.height, key.scale, juce::Image::ARGB, [&] (juce::Graphics& sg) { paintOrbBody (sg, b, q); });
        renderScaledSprite (upperSprite, key.width, key.height, key.scale, juce::Image::ARGB, [&] (juce::Graphics& sg) {
            paintOrbRings (sg, b, key.hot, q);

            if (labelsVisible)
                paintOrbLabel (sg, b);
            else
                paintOrbGlyph (sg, b, (float) key.pulse / animationSteps);
        });
    }

    drawScaledSprite (g, lowerSprite, key.scale);

    // Drawn between the two images so that the rings, the shine and the glyph or label stay on top
    // of the moving lines.
    if (key.routes)
        paintTendrils (g, b, (float) seconds);

    drawScaledSprite (g, upperSprite, key.scale);
}

void DestOrbComponent::paintOrbBody (juce::Graphics& g, juce::Rectangle<float> b, float q)
{
    const auto light = spriteKey.light;
    const auto base = light ? colour.interpolatedWith (juce::Colours::white, 0.62f) : colour.interpolatedWith (juce::Colours::black, 0.35f);
    // The sphere's rim: near-black on the dark skins, the orb's own colour softened on the light one.
    const auto rim = light ? colour.interpolatedWith (juce::Colours::white, 0.3f) : juce::Colours::black.withAlpha ((juce::uint8) 250);

    // Halo.
    const auto halo = b.expanded (2.5f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (light ? 0x1F : 0xEB)));
    g.fillEllipse (halo);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (light ? 0x2E : 0xB2)));
    g.drawEllipse (inset (halo, 0.7f), 1.3f);

    // Sphere.
    const auto sphere = inset (b, 2.0f);
    const auto v = levelFromBreath (q, routeCount, visualState);
    // The radius runs from the centre to the corner of the bounds, not to the edge of the circle.
    // On a square orb the circle ends at 1 / sqrt 2, about 0.71 of the way, just past the 0.7
    // stop, which matters when the stops are moved.
    juce::ColourGradient gradient (base.withAlpha (v), sphere.getCentre(), rim, sphere.getBottomRight(), true);
    // The constructor has already placed a colour at each end; they are removed so that only the
    // five stops below count.
    gradient.clearColours();
    gradient.addColour (0.0, base.withAlpha (v));
    gradient.addColour (0.12, base.brighter (0.35f).withAlpha (v));
    gradient.addColour (0.7, base.darker (light ? 0.12f : 0.55f).withAlpha (0.85f * v));
    gradient.addColour (0.97, rim);
    gradient.addColour (1.0, rim);
    g.setGradientFill (gradient);
    g.fillEllipse (sphere);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (light ? 0x33 : 0xCC)));
    g.drawEllipse (inset (sphere, 0.8f), 1.1f);
}

void DestOrbComponent::paintTendrils (juce::Graphics& g, juce::Rectangle<float> b, float s)
{
    // An orb that has routes but is being dragged gets the thinner and fainter lines, since its
    // state is then dragging.
    const auto routed = visualState == VisualState::routed;
    const auto sphere = inset (b, 2.0f);
    const auto t = juce::Rectangle<float> (sphere.getX() + 0.12f * sphere.getWidth(), sphere.getY() + 0.16f * sphere.getHeight(),
                                           sphere.getWidth() * 0.76f, sphere.getHeight() * 0.68f);
    const auto c = t.getCentre();
    const auto radius = 0.45f * t.getWidth();
    // Restores the clip on return; otherwise the upper sprite, drawn next into the same context,
    // would be cut to the tendrils' box.
    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (t.toNearestInt());
    g.setColour (colour.brighter (1.0f).withAlpha (routed ? 0.32f : 0.2f));

    for (int i = 0; i < 6; ++i)
    {
        const auto a = (float) i / 6.0f;
        // Six lines, 60 degrees apart, turn together at 1.3 radians a second, one turn in about
        // 4.8 seconds. Their inner ends swing between 0.15 and 0.35 of the radius and their outer
        // ends between 0.75 and 0.95, at different speeds, so the lines change length as they
        // turn.
        const auto angle = twoPi * a + 1.3f * s;
        const auto inner = (0.25f + 0.1f * std::sin (3.1f * a + 2.21f * s)) * radius;
        const auto outer = (0.85f + 0.1f * std::sin (2.2f * a + 1.69f * s)) * radius;
        const juce::Point<float> direction (std::cos (angle), std::sin (angle));
        g.drawLine ({ c + direction * inner, c + direction * outer }, routed ? 1.5f : 1.0f);
    }

    g.setColour (colour.brighter (1.3f).withAlpha (routed ? 0.3f : 0.18f));
    g.fillEllipse (t.getX() + 0.22f * t.getWidth(), t.getY() + 0.28f * t.getHeight(), 0.56f * t.getWidth(), 0.44f * t.getHeight());
}

void DestOrbComponent::paintOrbRings (juce::Graphics& g, juce::Rectangle<float> b, bool isHot, float q)
{
    // Idle implies no routes, so the three strengths are idle, routed (also while dragged), and
    // hovered or dragged without routes.
    const auto outerAlpha = visualState == VisualState::idle ? 0.35f : (routeCount > 0 ? 0.98f : 0.82f);
    g.setColour (colour.withAlpha (outerAlpha));
    g.drawEllipse (inset (b, 0.8f), (isHot || visualState == VisualState::dragging) ? 2.1f : 1.3f);
    g.setColour (colour.brighter (0.7f).withAlpha (0.35f * outerAlpha));
    g.drawEllipse (inset (b, 2.2f), 1.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) (spriteKey.light ? 0x26 : 0x73)));
    g.drawEllipse (inset (b, 3.4f), 0.8f);

    // Specular highlight.
    const auto shine = juce::jlimit (0.05f, 0.38f, (q - 0.5f) * 0.1f + 0.18f + (isHot ? 0.07f : 0.0f));
    g.setColour (juce::Colours::white.withAlpha (shine));
    g.fillEllipse (b.getX() + 0.12f * b.getWidth(), b.getY() + 0.1f * b.getHeight(), 0.76f * b.getWidth(), 0.4f * b.getHeight());
}

void DestOrbComponent::paintOrbGlyph (juce::Graphics& g, juce::Rectangle<float> b, float m)
{
    // The margin is 22 percent of the width on all four sides, the vertical ones too; a square orb
    // leaves 56 percent of its side for the glyph.
    const juce::Rectangle<float> area (b.getX() + 0.22f * b.getWidth(), b.getY() + 0.22f * b.getWidth(), std::max (0.0f, 0.56f * b.getWidth()),
                                       std::max (0.0f, b.getHeight() - 0.44f * b.getWidth()));
    const auto hasRoutes = routeCount > 0;
    const auto level = visualState == VisualState::idle ? 0.24f : (visualState == VisualState::hover ? 0.88f : 1.0f);
    // Only a routed glyph pulses, between 85 and 100 percent of its level. In the colours below,
    // an idle glyph has an alpha of 0.24 on a dark skin and 0.54 on the light one, while a hovered
    // one without routes is held to 0.8 on a dark skin.
    const auto t = hasRoutes ? level * (0.85f + 0.15f * m) : level;
    const auto glyphColour = spriteKey.light ? juce::Colour (spriteKey.ink).withAlpha (juce::jlimit (0.45f, 1.0f, t + 0.3f))
                             : hasRoutes     ? colour.interpolatedWith (juce::Colours::white, 0.85f).withAlpha (juce::jlimit (0.1f, 1.0f, t))
                                             : juce::Colours::white.withAlpha (juce::jlimit (0.1f, 0.8f, t));

    g.setColour (colour.withAlpha (hasRoutes ? 0.26f + 0.1f * m : 0.14f + 0.06f * m));
    g.fillEllipse (area);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x38));
    g.drawEllipse (inset (area, 1.4f), 0.9f);
    drawUiGlyph (g, area, glyphKind, glyphColour, t, 0.0);
}

void DestOrbComponent::paintOrbLabel (juce::Graphics& g, juce::Rectangle<float> b)
{
    // At rest a name still reads at 4.5:1 on its sphere, in the top row too, which the cluster
    // fades to 0.72 under its title.
    const auto alpha = visualState == VisualState::idle ? 0.82f : (visualState == VisualState::hover ? 0.88f : 0.95f);
    // White on the dark spheres; the light skin's ink on its pale ones, a little stronger at rest.
    g.setColour (spriteKey.light ? juce::Colour (spriteKey.ink).withAlpha (juce::jmin (1.0f, alpha + 0.25f)) : juce::Colours::white.withAlpha (alpha));
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 11.0f, juce::Font::bold));
    const juce::Rectangle<float> area (b.getX() + 0.18f * b.getWidth(), b.getY() + 0.18f * b.getWidth(),
                                       std::max (0.0f, b.getWidth() - 0.36f * b.getWidth()),
                                       std::max (0.0f, b.getHeight() - 0.36f * b.getWidth()));
    // One line at a minimum scale of 1.0: a label too long for the area is not squeezed but cut
    // short with an ellipsis.
    g.drawFittedText (shortLabel, area.toNearestInt(), juce::Justification::centred, 1, 1.0f);
}

//==============================================================================
void DestOrbComponent::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void DestOrbComponent::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void DestOrbComponent::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void DestOrbComponent::mouseDrag (const juce::MouseEvent& e)
{
    // Starts at most one drag per press, and only once the pointer has gone further than the
    // threshold, so a slightly shaky click stays a click.
    if (dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) <= dragThresholdPixels)
        return;

    // Without a container among the parents nothing is marked as started, and the next movement
    // tries again.
    if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
    {
        // With an empty image JUCE drags a snapshot of the orb. The input source is passed on so
        // that the drag follows the mouse or finger that began it.
        container->startDragging (makeDragDescription(), this, juce::ScaledImage(), false, nullptr, &e.source);
        dragStarted = true;
        visualState = VisualState::dragging;
        repaint();
    }
}

void DestOrbComponent::mouseUp (const juce::MouseEvent&)
{
    // The flag is cleared first, because updateVisualState keeps the dragging state for as long as
    // it is set.
    dragStarted = false;
    visualState = VisualState::idle;
    updateVisualState();
    repaint();
}

bool DestOrbComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return isSourceDescription (details.description);
}

void DestOrbComponent::itemDragEnter (const SourceDetails&)
{
    // Gives the same look as a hovering pointer: both flags feed the hot key, and either one turns
    // an idle orb to hover.
    dragOver = true;
    repaint();
}

void DestOrbComponent::itemDragExit (const SourceDetails&)
{
    dragOver = false;
    repaint();
}

void DestOrbComponent::itemDropped (const SourceDetails& details)
{
    // Cleared here because a drop ends the drag without a call to itemDragExit; the orb would
    // otherwise stay lit.
    dragOver = false;
    repaint();

    // Without a processor the drop is ignored silently; the alert below is kept for a route that
    // the processor turned down with a negative result.
    if (processor == nullptr || ! isSourceDescription (details.description))
        return;

    // A drop that cannot become a route says so, as a knob does.
    if (processor->setModulationRoute ((int) details.description, destinationId, -1, {}, {}) < 0)
        ModulatableKnob::showFailedAlert();
}

//==============================================================================
OrbCluster::OrbCluster (CopperWrenAudioProcessor* p, const juce::String& t, juce::Colour c, int motif)
    : processor (p), title (t), colour (c), motifStyle (motif)
{
    // Has to be set before updateTimer, which calls it; an empty std::function would throw.
    isOnScreen = [this] { return isShownOnScreen (*this); };
    setName (t);
    updateTimer();
}

OrbCluster::~OrbCluster()
{
    stopTimer();
}

DestOrbComponent& OrbCluster::addOrb (int destinationId, const juce::String& shortLabel, const juce::String& fullName)
{
    auto* orb = orbs.add (new DestOrbComponent (processor, destinationId, shortLabel, fullName, colour));
    // Copies the card's present choice of labels or glyphs, so an orb added later matches those
    // already there.
    orb->labelsVisible = labelsVisible;
    addAndMakeVisible (orb);
    // The new orb may begin a new row, so the scroll range is worked out again and all the orbs
    // are placed.
    resized();
    return *orb;
}

int OrbCluster::getColumnCount() const noexcept
{
    // With a width of 212 and a pitch of 50 this is 200 / 50 = 4 columns. The minimum of 1
    // protects the divisions and remainders in resized and layoutOrbs when the card is narrow or
    // has no size yet.
    return std::max (1, (int) (((float) getWidth() - 12.0f) / orbPitch()));
}

void OrbCluster::updateTimer()
{
    if (isOnScreen())
    {
        // Starting a running timer again would restart its countdown, so repeated calls leave it
        // alone.
        if (! isTimerRunning())
            startTimer (timerIntervalMs);
    }
    else
    {
        stopTimer();
    }
}

void OrbCluster::visibilityChanged()
{
    updateTimer();
}

void OrbCluster::parentHierarchyChanged()
{
    updateTimer();
}

// Reaching either end also stops the glide, so that no speed is left pushing against the limit.
void OrbCluster::clampScroll()
{
    if (scrollOffset < 0.0f)
    {
        scrollOffset = 0.0f;
        scrollVelocity = 0.0f;
    }
    else if (scrollOffset > maxScroll)
    {
        scrollOffset = maxScroll;
        scrollVelocity = 0.0f;
    }
}

void OrbCluster::setScrollOffset (float offset)
{
    scrollOffset = offset;
    clampScroll();
    layoutOrbs();
    repaint();
}

void OrbCluster::resized()
{
    const auto columns = getColumnCount();
    const auto rows = (orbs.size() + columns - 1) / columns;
    // The range is what does not fit below the 24 pixel title strip. Four rows at a pitch of 50 in
    // a card 150 high give 206 - 126 = 80. It must be set before the clamp, since a larger card or
    // fewer rows can leave the old offset out of range.
    maxScroll = std::max (0.0f, (float) rows * orbPitch() + 6.0f - ((float) getHeight() - 24.0f));
    clampScroll();
    layoutOrbs();
}

void OrbCluster::layoutOrbs()
{
    const auto columns = getColumnCount();
    const auto size = orbSize(), pitch = orbPitch();
    // Centres the columns, leaving out the gap after the last one. At zoom 1, four columns at a
    // pitch of 50 take 194 pixels, so a width of 212 leaves 9 on the left.
    const auto left = ((float) getWidth() - ((float) columns * pitch - 6.0f * zoom)) / 2.0f;

    for (int j = 0; j < orbs.size(); ++j)
    {
        auto* orb = orbs[j];
        const auto x = (int) ((float) (j % columns) * pitch + left);
        const auto y = (int) ((float) (j / columns) * pitch + 30.0f - scrollOffset);
        orb->setBounds (x, y, (int) size, (int) size);
        // Orbs fade as they near the title: full from y = 44, 0.72 at y = 30, where the top row
        // rests unscrolled, and 0.6 from y = 24 upwards.
        orb->setAlpha (y >= 44 ? 1.0f : juce::jlimit (0.6f, 1.0f, 0.6f + 0.4f * ((float) y - 24.0f) / 20.0f));
        // An orb is hidden once more than half of it has passed above the title strip, or when it
        // starts below the card; a hidden one is neither painted nor a target for drops.
        orb->setVisible ((float) y >= 24.0f - size / 2.0f && y < getHeight());
    }
}

//==============================================================================
void OrbCluster::timerCallback()
{
    // The card can leave the screen without a callback of its own, so each tick checks as well.
    // updateTimer starts the timer again later.
    if (! isOnScreen())
    {
        stopTimer();
        return;
    }

    auto moved = false;

    // The glide loses 8 percent of its speed each tick and ends at 0.1 pixels. From 10 pixels a
    // tick it lasts 56 ticks and covers about 124 pixels, unless it meets an end first.
    if (! isDragScrolling && std::abs (scrollVelocity) > 0.1f)
    {
        scrollOffset -= scrollVelocity;
        scrollVelocity *= 0.92f;
        clampScroll();
        layoutOrbs();
        moved = true;
    }

    // The motif and the orbs' breathing are ornaments: they come to rest with the editor's
    // others and, slow as they are, are drawn at a quarter of the tick's rate (15 frames a
    // second), every orb of the cluster painting again with each.
    if (EditorActivity::ornamentsMayMove (*this))
    {
        animationPhase = std::fmod (animationPhase + 0.012f, twoPi);
        // A gliding tick repaints anyway and, as the test stops early, does not advance the
        // ornament count.
        moved = moved || (++ornamentTicks % 4) == 0;
    }
    else if (! moved)
    {
        // At rest and no longer gliding, nothing is left to move: the timer waits for an input
        // or a sound.
        EditorActivity::rest (*this, *this, EditorActivity::Rest::ornaments);
        return;
    }

    if (moved)
        repaint();

    // Runs on ticks that skipped the repaint above too, so a hovered orb is drawn at the full
    // rate. Repainting the parent covers this card and everything in it, so one hovered orb is
    // enough and the loop ends.
    for (auto* orb : orbs)
    {
        if (orb->isVisible() && orb->isHovered())
        {
            if (auto* parent = getParentComponent())
                parent->repaint();

            break;
        }
    }
}

void OrbCluster::mouseDown (const juce::MouseEvent& e)
{
    // Returns before isDragScrolling is set, so moving the pointer after a menu click does not
    // scroll the card.
    if (e.mods.isPopupMenu())
    {
        if (auto* footer = findParentComponentOfClass<ModulationFooter>())
            footer->showLabelsMenu (*this);

        return;
    }

    isDragScrolling = true;
    lastDragPosition = e.position;
    // Taking hold of the card stops a glide still under way.
    scrollVelocity = 0.0f;
}

void OrbCluster::mouseDrag (const juce::MouseEvent& e)
{
    if (! isDragScrolling)
        return;

    const auto dy = e.position.y - lastDragPosition.y;
    // The last movement becomes the speed of the glide after release. It is set before the clamp,
    // so that reaching an end clears it.
    scrollVelocity = dy;
    scrollOffset -= dy;
    clampScroll();
    layoutOrbs();
    lastDragPosition = e.position;
    repaint();
}

void OrbCluster::mouseUp (const juce::MouseEvent&)
{
    // Only the flag changes; the next timer tick sees it and carries on with the speed left by the
    // last drag.
    isDragScrolling = false;
}

void OrbCluster::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (e.mods.isCtrlDown())
    {
        // A deltaY of 0.5 adds 0.1 to the zoom. At either limit the value stays the same and the
        // new layout is skipped.
        const auto newZoom = juce::jlimit (0.8f, 1.6f, zoom + 0.2f * wheel.deltaY);

        if (newZoom != zoom)
        {
            zoom = newZoom;
            // Zoom changes the pitch, and with it the columns, the rows and the scroll range, so
            // placing the orbs again would not be enough.
            resized();
            repaint();
        }

        return;
    }

    // Ends a glide, which would otherwise go on moving the card after the wheel has placed it.
    scrollVelocity = 0.0f;
    scrollOffset = juce::jlimit (0.0f, maxScroll, scrollOffset - 150.0f * wheel.deltaY);
    layoutOrbs();
    repaint();
}

//==============================================================================
void OrbCluster::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto& scheme = findSkinColourScheme (*this);
    juce::Colour fill, outline, titleColour, thumb;

    if (scheme.isLightScheme())
    {
        const auto& entries = scheme.modulation.entries;
        titleColour = entries[cardTitleEntry];
        titleColour = titleColour.withMultipliedAlpha (0.95f);
        fill = entries[cardFillEntry];
        outline = entries[cardOutlineEntry];
        thumb = entries[cardThumbEntry];
    }
    else
    {
        const auto bg = findColour (juce::ResizableWindow::backgroundColourId);
        fill = bg.darker (0.7f);
        outline = bg.brighter (0.35f).withAlpha ((juce::uint8) 0xD9);
        titleColour = findColour (juce::Label::textColourId).withAlpha ((juce::uint8) 0xE6);
        thumb = juce::Colours::white.withAlpha ((juce::uint8) 0x1A);
    }

    g.setColour (fill);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 10.0f);
    g.setColour (outline);
    g.drawRoundedRectangle (getLocalBounds().toFloat(), 10.0f, 1.0f);

    const auto font = EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, 11.0f, juce::Font::bold);
    g.setFont (font);
    g.setColour (titleColour);
    g.drawFittedText (title, 10, 4, std::max (0, getWidth() - 20), 16, juce::Justification::centredLeft, 1);
    g.setColour (colour);
    // The title starts at x = 10, so this puts the dot 8 pixels after its end.
    g.fillEllipse (font.getStringWidthFloat (title) + 18.0f, 10.0f, 4.0f, 4.0f);

    drawMotif (g, { 0.0f, 24.0f, w, std::max (0.0f, h - 24.0f) });

    // Also keeps the division by maxScroll below from meeting a zero.
    if (maxScroll > 0.0f)
    {
        // The thumb shrinks as the range grows, down to 20 pixels. With a height of 150 and a
        // range of 80 it is 22500 / 230, about 98 long, and its top moves from 28 to about 48, so
        // that it ends 4 pixels above the bottom edge.
        const auto length = std::max (20.0f, h * h / (h + maxScroll));
        const auto top = 28.0f + (h - 32.0f - length) * scrollOffset / maxScroll;
        g.setColour (thumb);
        g.fillRoundedRectangle (w - 5.0f, top, 3.0f, length, 1.5f);
    }
}

void OrbCluster::drawMotif (juce::Graphics& g, juce::Rectangle<float> area)
{
    // The cases below divide by the width or by f, and both are above zero once the area is not
    // empty.
    if (area.isEmpty())
        return;

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (area.toNearestInt());
    const auto motifColour = colour.withAlpha ((juce::uint8) 0x1A);
    const auto c = area.getCentre();
    const auto f = 0.4f * std::min (area.getWidth(), area.getHeight());
    const auto phase = animationPhase;
    const juce::PathStrokeType stroke (1.5f);
    g.setColour (motifColour);

    switch (motifStyle)
    {
        case 0:
        {
            juce::Path wave;
            wave.startNewSubPath (area.getX(), c.y);

            // Two whole waves cross the width whatever its size, drawn as 5 pixel segments; the
            // phase slides them sideways.
            for (float l = 0.0f; l <= area.getWidth(); l += 5.0f)
                wave.lineTo (area.getX() + l, c.y + 0.6f * f * std::sin (2.0f * twoPi * l / area.getWidth() + phase));

            g.strokePath (wave, stroke);
            break;
        }

        case 1:
        {
            const auto r = f * (0.8f + 0.2f * std::sin (phase));
            g.drawEllipse (c.x - r, c.y - r, 2.0f * r, 2.0f * r, 1.5f);
            break;
        }

        case 2:
            for (int i = 0; i < 3; ++i)
            {
                // Three rings a third of a cycle apart, each keeping only the fraction of its
                // cycle. At phase 0 the second has r = 0.33 f, a radius of about 0.5 f and an
                // alpha of 0.067. A ring fades to nothing as it nears 1.5 f, which is wider than
                // the shorter side, so the clip cuts it.
                const auto cycle = 0.33f * (float) i + 0.2f * phase;
                const auto r = f * (cycle - std::floor (cycle));
                const auto radius = 1.5f * r;
                g.setColour (colour.withAlpha (0.1f * (1.0f - r / f)));
                g.drawEllipse (c.x - radius, c.y - radius, 2.0f * radius, 2.0f * radius, 1.5f);
            }
            break;

        default:
        {
            juce::Path triangle;
            // An equilateral triangle with its centre at c, 0.866 being half the square root of 3,
            // so the rotation turns it in place. Every style other than 0, 1 and 2 is drawn this
            // way.
            triangle.addTriangle (c.x, c.y - f, c.x - 0.866f * f, c.y + 0.5f * f, c.x + 0.866f * f, c.y + 0.5f * f);
            triangle.applyTransform (juce::AffineTransform::rotation (0.5f * phase, c.x, c.y));
            g.strokePath (triangle, stroke);
            break;
        }
    }
}
