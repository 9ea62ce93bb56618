/*
 * Draws the round source orbs and turns presses on them into route drags, ring edits or a menu.
 * The base class handles mouse and painting, and sends ring edits through a begin, apply, end
 * sequence that the ring orbs fill in. LFO orbs write their free or synced rate inside a host
 * change gesture. Envelope orbs share one time scale parameter and write it either through the
 * Note DNA gesture or as a plain host gesture. A fixed roster supplies ids, labels and orb kinds,
 * and drives the functions that create orbs.
 */
#include "SourceOrbs.h"

#include "Parameters/ModulationTables.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/EmbeddedFonts.h"
#include "UI/Foundation/NoteDnaInteractionService.h"
#include "UI/Foundation/NoteDnaWriteGesture.h"
#include "UI/Foundation/SaturatingColour.h"

#include <array>
#include <cmath>
#include <utility>

namespace
{
// Selects the class createSourceOrb makes: LFO and envelope orbs have a ring, simple ones do not.
enum class OrbClass
{
    lfo,
    envelope,
    simple
};

/** One orb of the roster, in dock order. */
struct RosterEntry
{
    int sourceId;
    const char* name;
    const char* shortLabel;
    OrbClass orbClass;
    // Stored because it does not follow from the id: LFO5 has source id 9. It is 0 for the other
    // orbs.
    int lfoNumber;            // LFO orbs
    const char* modeSwitchId; // envelope orbs
};

// clang-format off
constexpr std::array<RosterEntry, 16> roster { {
    { 1, "LFO1", "1", OrbClass::lfo, 1, nullptr },
    { 2, "LFO2", "2", OrbClass::lfo, 2, nullptr },
    { 3, "LFO3", "3", OrbClass::lfo, 3, nullptr },
    { 4, "LFO4", "4", OrbClass::lfo, 4, nullptr },
    { 5, "AMP", "A", OrbClass::envelope, 0, "AMP_MODE_SWITCH" },
    { 6, "FILT", "F", OrbClass::envelope, 0, "FILTER_MODE_SWITCH" },
    { 7, "MOD1", "M1", OrbClass::envelope, 0, "MOD1_MODE_SWITCH" },
    { 8, "MOD2", "M2", OrbClass::envelope, 0, "MOD2_MODE_SWITCH" },
    { 9, "LFO5", "5", OrbClass::lfo, 5, nullptr },
    { 10, "LFO6", "6", OrbClass::lfo, 6, nullptr },
    { 11, "LFO7", "7", OrbClass::lfo, 7, nullptr },
    { 12, "LFO8", "8", OrbClass::lfo, 8, nullptr },
    { 13, "VEL", "V", OrbClass::simple, 0, nullptr },
    { 14, "NOTE", "N", OrbClass::simple, 0, nullptr },
    { 15, "ARP", "ARP", OrbClass::simple, 0, nullptr },
    { 25, "MW", "MW", OrbClass::simple, 0, nullptr },
} };
// clang-format on

const RosterEntry* findRosterEntry (int sourceId) noexcept
{
    // Ids are not positions in the roster (the last entry is 25), so the entry is searched for
    // rather than indexed.
    for (const auto& entry : roster)
        if (entry.sourceId == sourceId)
            return &entry;

    return nullptr;
}

const juce::String timeScaleId ("MSEG_TIME_SCALE");
const juce::String noteDnaUndoName ("Note DNA MSEG Time");
const juce::Colour labelColour (0xfff5f5f5);

/** A choice's position 0..1: index / (choices - 1), 0 with fewer than two choices. */
float choicePosition (const juce::AudioParameterChoice& choice, int index) noexcept
{
    // With 5 choices, index 3 gives 3 / 4 = 0.75. The early return avoids dividing by zero for a
    // single choice.
    const auto count = choice.choices.size();
    return count < 2 ? 0.0f : (float) index / (float) (count - 1);
}

/** One host change gesture around one write of a normalised value. */
void writeAsGesture (juce::RangedAudioParameter& parameter, float normalised)
{
    // The begin and end calls must stay paired, since hosts use them to tell where an edit starts
    // and stops when recording automation.
    parameter.beginChangeGesture();
    parameter.setValueNotifyingHost (normalised);
    parameter.endChangeGesture();
}

bool hasVisibleItem (const juce::PopupMenu& menu)
{
    // Section headers count as items here, so a menu holding just a header is still shown. An
    // empty menu or one of bare separators is not.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (! it.getItem().isSeparator)
            return true;

    return false;
}

NoteDnaInteractionService* findService (CopperWrenAudioProcessor* processor)
{
    // A null result is normal for callers: beginRingGesture then stays with the plain host
    // gesture.
    return processor != nullptr ? NoteDnaInteractionService::findForProcessor (processor) : nullptr;
}
} // namespace

//==============================================================================
SourceOrb::SourceOrb (juce::AudioProcessorValueTreeState& state, int id, bool withRing)
    : parameterState (state), sourceId (id), hasRing (withRing)
{
    // An id without a source still makes a usable orb, with the fallback colour; one outside the
    // roster is labelled "?".
    const auto* source = findModSource (id);
    colour = juce::Colour (source != nullptr ? source->colour : unknownModSourceColour);
    setName (getSourceOrbLabel (id, false));
    shortLabel = getSourceOrbLabel (id, true);
    setRepaintsOnMouseActivity (true);
    setSize (32, 32);
}

SourceOrb::~SourceOrb() = default;

void SourceOrb::setRingValue (float newValue)
{
    // The finite test comes first because clamping does not reliably remove a NaN. This sets just
    // the displayed value; applyRingValue is what writes the parameter.
    ringValue = std::isfinite (newValue) ? juce::jlimit (0.0f, 1.0f, newValue) : 0.0f;
    repaint();
}

juce::Rectangle<float> SourceOrb::getOrbBounds() const noexcept
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The orb is a centred circle 3 px inside the shorter side, which leaves room for the 2.5 px
    // hover halo. A 44 x 38 component gives a diameter of 32 at (6, 3); a side of 6 px or less
    // gives 0, and paint then draws nothing.
    const auto m = std::min (w, h);
    const auto diameter = std::max (m - 6.0f, 0.0f);
    return { (w - m) * 0.5f + 3.0f, (h - m) * 0.5f + 3.0f, diameter, diameter };
}

juce::Rectangle<float> SourceOrb::getIconBounds() const noexcept
{
    const auto orb = getOrbBounds();
    const auto diameter = orb.getWidth();
    // The icon is concentric with the orb, as 0.22 + 0.56 + 0.22 = 1. For a diameter of 26 it is
    // 14.56 wide, 5.72 in from the edge.
    const auto side = std::max (0.56f * diameter, 0.0f);
    return { orb.getX() + 0.22f * diameter, orb.getY() + 0.22f * diameter, side, side };
}

bool SourceOrb::isInsideOrb (juce::Point<float> p) const noexcept
{
    // This tests the square around the orb, not the circle, so its corners count as inside. The
    // right and bottom edges are excluded.
    const auto orb = getOrbBounds();
    return p.x >= orb.getX() && p.x < orb.getRight() && p.y >= orb.getY() && p.y < orb.getBottom();
}

juce::Colour SourceOrb::findBackgroundColour() const
{
    // The search goes up until a parent's look is a CustomLookAndFeel, so another kind of look set
    // in between does not hide the skin's background. The orb's own look is the fallback.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        if (auto* skin = dynamic_cast<CustomLookAndFeel*> (&parent->getLookAndFeel()))
            return skin->findColour (juce::ResizableWindow::backgroundColourId);

    return getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId);
}

//==============================================================================
juce::PopupMenu SourceOrb::createMenu()
{
    juce::PopupMenu menu;
    addMenuItems (menu);
    return menu;
}

void SourceOrb::showMenu()
{
    auto menu = createMenu();

    if (! hasVisibleItem (menu))
        return;

    // The result may arrive after the orb has been deleted, so the callback holds a SafePointer
    // instead of this. JUCE reports a dismissed menu as 0, which is dropped.
    juce::Component::SafePointer<SourceOrb> safeThis (this);
    auto onResult = [safeThis] (int itemId) {
        if (auto* orb = safeThis.getComponent(); orb != nullptr && itemId != 0)
            orb->handleMenuResult (itemId);
    };

    // When launchMenu is set it receives both the menu and the result handler, and the standard
    // popup is skipped. Exactly one branch moves from the two objects.
    if (launchMenu)
        launchMenu (std::move (menu), std::move (onResult));
    else
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this), std::move (onResult));
}

//==============================================================================
void SourceOrb::paint (juce::Graphics& g)
{
    using namespace SaturatingColour;

    const auto orb = getOrbBounds();
    const auto diameter = orb.getWidth();

    if (diameter <= 0.0f)
        return;

    const auto bg = findBackgroundColour();
    const auto centre = orb.getCentre();
    const auto haloOffset = hovered ? 2.5f : 1.5f;

    // The layers go from back to front: dark halo, tinted disc, ring track, value arc, icon disc,
    // label. Each one covers part of the last, so the order matters.
    g.setColour (bg.darker (0.88f));
    g.fillEllipse (orb.expanded (haloOffset));

    g.setColour (withAlpha (colour, hovered ? 0.34f : 0.22f));
    g.fillEllipse (orb);

    const auto track = std::max (0.14f * diameter, 2.0f);
    g.setColour (withAlpha (colour, hasRing ? 0.42f : 0.78f));
    // Pulling the ellipse in by half the stroke puts the track's outer edge on the orb's edge. A
    // diameter of 26 gives a track of 0.14 x 26 = 3.64 px.
    g.drawEllipse (orb.reduced (track * 0.5f), track);

    if (hasRing && ringValue > 0.0f)
    {
        const auto radius = diameter * 0.5f;
        // JUCE measures arc angles clockwise from twelve o'clock, so minus a quarter turn starts
        // at nine o'clock. A value of 0.25 then reaches the top and 1 closes the circle.
        const auto startAngle = -juce::MathConstants<float>::halfPi;
        juce::Path arc;
        // Unlike the track, the arc is centred on the orb's edge, so its stroke reaches half a
        // track width outside it, within the 3 px margin at the sizes the dock gives.
        arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, startAngle,
                           startAngle + ringValue * juce::MathConstants<float>::twoPi, true);
        g.setColour (hovered ? colour.withAlpha ((juce::uint8) 255) : colour.withAlpha ((juce::uint8) 230));
        g.strokePath (arc, juce::PathStrokeType (track, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    const auto icon = getIconBounds();
    g.setColour (bg.brighter (hovered ? 0.095f : 0.055f));
    g.fillEllipse (icon);

    g.setColour (withAlpha (colour, hovered ? 0.46f : 0.25f));
    g.drawEllipse (icon.reduced (0.5f), 1.0f);

    const auto& label = shortLabel.isNotEmpty() ? shortLabel : getName();
    g.setFont (EmbeddedFonts::makeFont (EmbeddedFonts::rajdhani, getSourceOrbLabelHeight (label), juce::Font::bold));
    // Near-white on the dark skins; the light skin's icon disc is pale, so its label takes the
    // skin's own text colour.
    const auto& scheme = findSkinColourScheme (*this);
    const auto ink = scheme.isLightScheme() ? scheme.panel.textPrimary : labelColour;
    g.setColour (hovered ? ink : ink.withMultipliedAlpha (230.0f / 255.0f));
    const auto labelArea = icon.toNearestInt();
    g.drawFittedText (label, labelArea.getX() + 1, labelArea.getY() + 1, std::max (labelArea.getWidth() - 2, 0),
                      std::max (labelArea.getHeight() - 2, 0), juce::Justification::centred, 1);
}

//==============================================================================
void SourceOrb::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SourceOrb::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SourceOrb::mouseDown (const juce::MouseEvent& event)
{
    // The press position and value are the fixed origin for the whole drag. Both modes are cleared
    // first, so a press that opens the menu or uses another button leaves nothing armed.
    pressPosition = event.position;
    valueAtPress = ringValue;
    ringDragActive = false;
    dragArmed = false;

    if (event.mods.isPopupMenu())
    {
        showMenu();
        return;
    }

    if (! event.mods.isLeftButtonDown())
        return;

    const auto icon = getIconBounds();
    const auto inIcon = event.position.x >= icon.getX() && event.position.x < icon.getRight()
                        && event.position.y >= icon.getY() && event.position.y < icon.getBottom();

    // The icon is tested before the ring because it lies inside the orb's bounds. Pressing it only
    // arms the route drag, which starts once the pointer has moved, while a ring press opens its
    // gesture at once.
    if (inIcon)
    {
        dragArmed = true;
    }
    else if (hasRing && isInsideOrb (event.position))
    {
        ringDragActive = true;
        beginRingGesture();
    }
}

void SourceOrb::mouseDrag (const juce::MouseEvent& event)
{
    if (dragArmed)
    {
        // A distance that rounds to the threshold or less still counts as a click, so a slightly
        // shaky press does not start a route.
        if (juce::roundToInt (event.position.getDistanceFrom (pressPosition)) <= dragThresholdPixels)
            return;

        // Disarming first means one press starts at most one drag, and later moves fall through to
        // the ring test, which is false for an icon press.
        dragArmed = false;

        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            container->startDragging (juce::var (sourceId), this, juce::ScaledImage(), false, nullptr, &event.source);

        return;
    }

    if (! ringDragActive)
        return;

    // The value is worked out from the press, not from the last move, so rounding never adds up
    // and an overshoot undoes itself on the way back. Screen y grows downwards, so dragging up
    // raises it; ringDragPixels of movement cover the full range.
    const auto v = juce::jlimit (0.0f, 1.0f, valueAtPress + (pressPosition.y - event.position.y) / ringDragPixels);
    applyRingValue (v);
    setRingValue (v);
}

void SourceOrb::mouseUp (const juce::MouseEvent&)
{
    // The flag is read before it is cleared, so a click on the icon or a menu press does not end a
    // gesture that was never begun here.
    const auto wasDragging = ringDragActive;
    ringDragActive = false;
    dragArmed = false;

    if (wasDragging)
        endRingGesture();
}

void SourceOrb::mouseWheelMove (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
{
    if (! hasRing || ! isInsideOrb (event.position))
        return;

    // Each wheel event is a complete gesture of its own, since a wheel has no release that could
    // close a longer one.
    const auto v = juce::jlimit (0.0f, 1.0f, ringValue + wheel.deltaY * wheelStep);
    beginRingGesture();
    applyRingValue (v);
    setRingValue (v);
    endRingGesture();
}

//==============================================================================
SimpleSourceOrb::SimpleSourceOrb (juce::AudioProcessorValueTreeState& state, int id) : SourceOrb (state, id, false) {}

//==============================================================================
LfoSourceOrb::LfoSourceOrb (juce::AudioProcessorValueTreeState& state, int id, int lfoNumber) : SourceOrb (state, id, true)
{
    const auto prefix = "LFO" + juce::String (lfoNumber);
    // A parameter that is missing or of another type becomes null through dynamic_cast, and the
    // methods below check for that before use.
    rate = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (prefix + "_RATE"));
    syncRate = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (prefix + "_RATE_SYNC"));
    sync = dynamic_cast<juce::AudioParameterBool*> (state.getParameter (prefix + "_SYNC"));
    shape = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (prefix + "_SHAPE"));
    // The first reading has to follow the lookups above: with a null sync pointer it would be 0.5
    // whatever the stored rate.
    setRingValue (readRingValue());
}

LfoSourceOrb::~LfoSourceOrb()
{
    // Closes a gesture still open when the orb is deleted during a drag, so the host is not left
    // with a begin without an end.
    endRingGesture();
}

bool LfoSourceOrb::isSynced() const
{
    return sync != nullptr && sync->get();
}

juce::RangedAudioParameter* LfoSourceOrb::getRingParameter() const
{
    // Without a sync parameter the orb cannot tell which rate applies, so the ring edits nothing
    // and readRingValue shows the middle. The result can also be null when the chosen rate is
    // missing.
    if (sync == nullptr)
        return nullptr;

    return isSynced() ? static_cast<juce::RangedAudioParameter*> (syncRate) : static_cast<juce::RangedAudioParameter*> (rate);
}

float LfoSourceOrb::readRingValue() const
{
    if (sync == nullptr)
        return 0.5f;

    // A synced ring shows the position in the list of divisions, evenly spaced; a free one shows
    // the rate through its parameter's own range.
    if (isSynced())
        return syncRate != nullptr ? choicePosition (*syncRate, syncRate->getIndex()) : 0.5f;

    return rate != nullptr ? rate->convertTo0to1 (rate->get()) : 0.5f;
}

void LfoSourceOrb::applyRingValue (float normalised)
{
    if (auto* parameter = getRingParameter())
        parameter->setValueNotifyingHost (normalised);
}

void LfoSourceOrb::beginRingGesture()
{
    // An earlier gesture is closed first, so that two begins never overlap. The parameter is
    // remembered because sync may change before the end, and the end must reach the one that was
    // begun.
    endRingGesture();
    gestureParameter = getRingParameter();

    if (gestureParameter != nullptr)
        gestureParameter->beginChangeGesture();
}

void LfoSourceOrb::endRingGesture()
{
    // Clearing the pointer while reading it makes a second call do nothing, which lets begin and
    // the destructor call this without checking.
    if (auto* parameter = std::exchange (gestureParameter, nullptr))
        parameter->endChangeGesture();
}

void LfoSourceOrb::addMenuItems (juce::PopupMenu& menu)
{
    const auto synced = isSynced();
    menu.addSectionHeader (getName());
    menu.addSectionHeader ("Sync");
    menu.addItem (freeRunItem, "Free-run (Hz)", true, ! synced);
    menu.addItem (syncItem, "Beat-locked (Sync)", true, synced);

    if (syncRate != nullptr)
    {
        juce::PopupMenu timing;

        // The item id carries the choice index, which handleMenuResult recovers by subtracting the
        // base. A tick appears only while synced, because the stored division has no effect on the
        // ring otherwise.
        for (int i = 0; i < syncRate->choices.size(); ++i)
            timing.addItem (firstSyncDivisionItem + i, syncRate->choices[i], true, synced && i == syncRate->getIndex());

        if (timing.getNumItems() > 0)
            menu.addSubMenu ("Sync timing", timing);
    }

    // This line shows the current rate and is greyed out while synced. Its id also marks the end
    // of the shape ids in handleMenuResult, so it is not taken for a shape.
    if (rate != nullptr)
        menu.addItem (freeRateItem, "Free rate: " + juce::String (rate->get(), 2) + " Hz", ! synced, false);

    if (shape != nullptr)
    {
        menu.addSeparator();
        menu.addSectionHeader ("Shape");

        for (int i = 0; i < shape->choices.size(); ++i)
            menu.addItem (firstShapeItem + i, shape->choices[i], true, i == shape->getIndex());
    }
}

void LfoSourceOrb::handleMenuResult (int itemId)
{
    if (itemId == freeRunItem || itemId == syncItem)
    {
        if (sync == nullptr)
            return;

        writeAsGesture (*sync, itemId == syncItem ? 1.0f : 0.0f);
        setRingValue (readRingValue());
        return;
    }

    // One hundred ids are set aside for divisions; an index past the real list is ignored below.
    if (itemId >= firstSyncDivisionItem && itemId < firstSyncDivisionItem + 100)
    {
        const auto index = itemId - firstSyncDivisionItem;

        if (syncRate == nullptr || index >= syncRate->choices.size())
            return;

        // The division is written before sync is switched on, so the LFO does not first run at the
        // old one. With 9 choices, index 2 is written as 2 / 8 = 0.25, and the ring shows the same
        // number.
        const auto position = choicePosition (*syncRate, index);
        writeAsGesture (*syncRate, position);

        if (sync != nullptr && ! isSynced())
            writeAsGesture (*sync, 1.0f);

        setRingValue (position);
        return;
    }

    if (itemId >= firstShapeItem && itemId < freeRateItem && shape != nullptr)
    {
        const auto index = itemId - firstShapeItem;

        if (index < shape->choices.size())
            writeAsGesture (*shape, choicePosition (*shape, index));
    }
}

//==============================================================================
EnvSourceOrb::EnvSourceOrb (juce::AudioProcessorValueTreeState& state, int id, const juce::String& modeSwitchId,
                            CopperWrenAudioProcessor* owner)
    : SourceOrb (state, id, true), processor (owner)
{
    // The mode switch belongs to one envelope, but the time scale is looked up under a single id,
    // so the rings of all the envelope orbs edit the same value.
    modeSwitch = dynamic_cast<juce::AudioParameterChoice*> (state.getParameter (modeSwitchId));
    timeScale = dynamic_cast<juce::AudioParameterFloat*> (state.getParameter (timeScaleId));
    setRingValue (readRingValue());
}

EnvSourceOrb::~EnvSourceOrb()
{
    // A ring edit still open when the orb goes: its capture is undone, its host gesture closed.
    finishNoteDnaWrite (false);

    if (std::exchange (plainGestureOpen, false) && timeScale != nullptr)
        timeScale->endChangeGesture();
}

float EnvSourceOrb::readRingValue() const
{
    return timeScale != nullptr ? timeScale->convertTo0to1 (timeScale->get()) : 0.5f;
}

void EnvSourceOrb::finishNoteDnaWrite (bool commit)
{
    // Nothing is open on the service in the plain and rejected states, so there is nothing to
    // finish.
    if (writeState != WriteState::capturing)
        return;

    if (auto* service = findService (processor))
    {
        auto& gesture = service->getGesture();

        // The gesture belongs to the service and may by now be held by another control, so it is
        // ended or cancelled only if this orb still owns it. The local state is reset either way.
        if (gesture.isActive() && gesture.getControl() == this)
        {
            if (commit)
                gesture.end();
            else
                gesture.cancel();
        }
    }

    writeState = WriteState::plain;
}

void EnvSourceOrb::beginRingGesture()
{
    // Commits whatever was open before a new edit starts, so at most one capture or host gesture
    // belongs to this orb.
    endRingGesture();
    writeState = WriteState::plain;

    if (auto* service = findService (processor))
    {
        const auto begun = service->getGesture().begin (this, juce::StringArray (timeScaleId), noteDnaUndoName);

        // Capturing sends later writes through the service. NotStarted leaves the plain state, and
        // so a host gesture. Other results mean rejected: no gesture is opened and applyRingValue
        // drops the writes.
        if (begun == NoteDnaWriteGesture::Capturing)
            writeState = WriteState::capturing;
        else if (begun != NoteDnaWriteGesture::NotStarted)
            writeState = WriteState::rejected;
    }

    if (writeState == WriteState::plain && timeScale != nullptr)
    {
        timeScale->beginChangeGesture();
        plainGestureOpen = true;
    }
}

void EnvSourceOrb::applyRingValue (float normalised)
{
    if (timeScale == nullptr)
        return;

    if (writeState == WriteState::capturing)
    {
        // The Note DNA gesture is given the value in the parameter's own units, while the host
        // call below takes it normalised. Mixing the two up would store a wrong time scale.
        if (auto* service = findService (processor))
            service->getGesture().writeValue (timeScaleId, timeScale->convertFrom0to1 (normalised));
    }
    else if (writeState == WriteState::plain)
    {
        timeScale->setValueNotifyingHost (normalised);
    }
}

void EnvSourceOrb::endRingGesture()
{
    finishNoteDnaWrite (true);

    // The flag, not the write state, says whether a host gesture is open, because
    // finishNoteDnaWrite and begin both reset the state.
    if (std::exchange (plainGestureOpen, false) && timeScale != nullptr)
        timeScale->endChangeGesture();

    writeState = WriteState::plain;
    // Reading the parameter back replaces the dragged value with the stored one, so after a
    // rejected edit the ring returns to where it was.
    setRingValue (readRingValue());
}

void EnvSourceOrb::addMenuItems (juce::PopupMenu& menu)
{
    menu.addSectionHeader (getName());

    if (modeSwitch == nullptr)
        return;

    // Index 0 is the classic mode and other indices are shown as MSEG. The reset item appears only
    // in MSEG mode.
    const auto isClassic = modeSwitch->getIndex() == 0;
    menu.addSectionHeader ("Mode");
    menu.addItem (classicModeItem, "DAHDSR / classic", true, isClassic);
    menu.addItem (msegModeItem, "MSEG", true, ! isClassic);

    if (! isClassic && timeScale != nullptr)
    {
        menu.addSeparator();
        menu.addItem (resetTimeScaleItem, "Reset MSEG time scale");
    }
}

void EnvSourceOrb::handleMenuResult (int itemId)
{
    if ((itemId == classicModeItem || itemId == msegModeItem) && modeSwitch != nullptr)
    {
        // The values 0 and 1 are the ends of the normalised range, so they select the first and
        // the last choice.
        writeAsGesture (*modeSwitch, itemId == msegModeItem ? 1.0f : 0.0f);
        return;
    }

    if (itemId != resetTimeScaleItem || timeScale == nullptr)
        return;

    const auto& range = timeScale->getNormalisableRange();
    // The target is the middle in the parameter's own units, so a range of 0..4 would give 2. It
    // is converted to a normalised value only for the plain write.
    const auto target = (range.start + range.end) * 0.5f;

    // The reset takes the same path as a ring drag, so it gets the same capture or host gesture,
    // and a rejected start leaves the value alone.
    beginRingGesture();

    if (writeState == WriteState::capturing)
    {
        if (auto* service = findService (processor))
            service->getGesture().writeValue (timeScaleId, target);
    }
    else if (writeState == WriteState::plain)
    {
        timeScale->setValueNotifyingHost (timeScale->convertTo0to1 (target));
    }

    // The ring shows the stored value, which sits off the ring's middle on the skewed range.
    endRingGesture();
}

//==============================================================================
juce::String getSourceOrbLabel (int sourceId, bool shortForm)
{
    if (const auto* entry = findRosterEntry (sourceId))
        return shortForm ? entry->shortLabel : entry->name;

    return "?";
}

float getSourceOrbLabelHeight (const juce::String& label)
{
    // Three letters would fit at 8 px, but no interface text is drawn below 9 px.
    return label.length() <= 1 ? 10.0f : 9.0f;
}

std::unique_ptr<SourceOrb> createSourceOrb (juce::AudioProcessorValueTreeState& parameterState, int sourceId,
                                            CopperWrenAudioProcessor* processor)
{
    const auto* entry = findRosterEntry (sourceId);

    // Ids outside the roster give null, so callers must check the result before using it.
    if (entry == nullptr)
        return nullptr;

    switch (entry->orbClass)
    {
        case OrbClass::lfo: return std::make_unique<LfoSourceOrb> (parameterState, sourceId, entry->lfoNumber);
        case OrbClass::envelope: return std::make_unique<EnvSourceOrb> (parameterState, sourceId, entry->modeSwitchId, processor);
        case OrbClass::simple:
        default: return std::make_unique<SimpleSourceOrb> (parameterState, sourceId);
    }
}

void buildSourceOrbs (juce::OwnedArray<SourceOrb>& orbs, juce::AudioProcessorValueTreeState& parameterState,
                      CopperWrenAudioProcessor* processor)
{
    // Clearing deletes the orbs already in the array, so pointers to them kept elsewhere end here.
    // The new ones follow roster order, which is the order the dock lays them out in.
    orbs.clear();

    for (const auto& entry : roster)
        if (auto orb = createSourceOrb (parameterState, entry.sourceId, processor))
            orbs.add (orb.release());
}
