/*
 * Places a panel either inside the editor's content or in a desktop window of its own, and
 * switches between two alternative panels. Opening, closing and switching go through
 * getActivePanel(), move the panel with returnToEditor() or floatOnDesktop(), and end in place()
 * when a panel is to be seen. The floatingPanel pointer decides which coordinates apply: screen
 * coordinates while it names the active panel, logical editor coordinates otherwise. It must
 * therefore be up to date, and the panel visible, before place() runs. The static functions hold
 * the pure geometry and touch no component.
 */
#include "GenesisDock.h"

namespace
{
// Added to the area's horizontal middle to give the panel's left edge, not its centre.
constexpr int mediumCentreOffset = 64, fullCentreOffset = 105;
constexpr int dockMargin = 24, performanceMarginMedium = 64, performanceMarginFull = 300;
constexpr int fullTop = 168, mediumTop = 92, viewToggleOffDrop = 46;
constexpr int topLimit = 56, bottomClearance = 96;
constexpr int fitMargin = 8, visibleWhenTooWide = 40, tooWideOverhang = 2, visibleWhenTooTall = 32;

// The default top edge in logical pixels: the full panel starts at 168 with its view toggle on and
// at 168 + 46 = 214 with it off.
int topOffset (bool medium, bool viewToggleOn)
{
    return (medium ? mediumTop : fullTop) + (viewToggleOn ? 0 : viewToggleOffDrop);
}
} // namespace

juce::Point<int> GenesisDock::getDockSize (bool medium) noexcept
{
    return medium ? juce::Point<int> (600, 520) : juce::Point<int> (700, 292);
}

// Only a card higher than 46 changes the height: with the details shown, a card of 64 gives 704 +
// 18 = 722, while one of 30 still gives 704.
juce::Point<int> GenesisDock::getMediumPanelSize (bool participationDisabled, bool welcomePending, bool technicalDetailsShown,
                                                  int statusCardHeight) noexcept
{
    if (participationDisabled || welcomePending)
        return { 600, 520 };

    // A status that wraps to more lines than the card's one makes the panel that much taller.
    return { 600, (technicalDetailsShown ? 704 : 522) + juce::jmax (0, statusCardHeight - 46) };
}

juce::Point<int> GenesisDock::getFullPanelSize (bool technicalDetailsShown) noexcept
{
    return { 700, technicalDetailsShown ? 444 : 292 };
}

juce::Point<int> GenesisDock::getPanelSize (bool medium) const
{
    if (medium)
        return editor.getMediumPanelSize ? editor.getMediumPanelSize() : getDockSize (true);

    return editor.getFullPanelSize ? editor.getFullPanelSize() : getDockSize (false);
}

// The wanted place is clamped between the margins. In a 1400 x 900 area at the origin, the full
// panel wants x = 700 + 105 = 805, but its right margin allows at most 1400 - 24 - 700 = 676, so
// it opens at 676. In an area too small for both margins, jmax keeps the limits in order and the
// left or top margin wins.
juce::Rectangle<int> GenesisDock::getDefaultDockedBounds (juce::Rectangle<int> a, bool medium, bool viewToggleOn,
                                                          bool performancePageOpen)
{
    const auto size = getDockSize (medium);
    const auto rightMargin = performancePageOpen ? (medium ? performanceMarginMedium : performanceMarginFull) : dockMargin;
    const auto xLo = a.getX() + dockMargin;
    const auto x = juce::jlimit (xLo, juce::jmax (a.getRight() - rightMargin - size.x, xLo),
                                 a.getX() + a.getWidth() / 2 + (medium ? mediumCentreOffset : fullCentreOffset));
    const auto yLo = a.getY() + topLimit;
    const auto y = juce::jlimit (yLo, juce::jmax (a.getBottom() - bottomClearance - size.y, yLo),
                                 topOffset (medium, viewToggleOn));
    return { x, y, size.x, size.y };
}

// Margins and offsets are scaled, the panel's size is not. For an editor at (100, 100) of 1500 x
// 1200 and scale 1.5, the compact panel wants x = 100 + 750 + 96 = 946, is held to 1600 - 600 - 96
// = 904, and gets y = 100 + 138 = 238.
juce::Rectangle<int> GenesisDock::getDefaultFloatingBounds (juce::Rectangle<int> e, float scale, bool medium, bool viewToggleOn)
{
    const auto s = scale > 0.0f ? scale : 1.0f;
    const auto px = [s] (int v) { return juce::roundToInt ((float) v * s); };
    const auto size = getDockSize (medium);

    const auto xLo = e.getX() + px (dockMargin);
    const auto x = juce::jlimit (xLo, juce::jmax (e.getRight() - size.x - px (medium ? performanceMarginMedium : performanceMarginFull), xLo),
                                 e.getX() + e.getWidth() / 2 + px (medium ? mediumCentreOffset : fullCentreOffset));
    const auto yLo = e.getY() + px (topLimit);
    const auto y = juce::jlimit (yLo, juce::jmax (e.getBottom() - px (bottomClearance) - size.y, yLo),
                                 e.getY() + px (topOffset (medium, viewToggleOn)));
    return { x, y, size.x, size.y };
}

juce::Rectangle<int> GenesisDock::constrainBounds (juce::Rectangle<int> r, juce::Rectangle<int> c)
{
    if (r.getWidth() <= 0 || r.getHeight() <= 0 || c.getWidth() <= 0 || c.getHeight() <= 0)
        return r;

    int lo = c.getX() + fitMargin, hi = c.getRight() - r.getWidth() - fitMargin;

    // Too wide for both margins: the panel may now hang out at the left. With an area from 0 to
    // 500 and a width of 600, x may run from -560, where 40 pixels still show, to -98, where the
    // right edge lies 2 pixels past the area.
    if (lo > hi)
    {
        lo = c.getX() - r.getWidth() + visibleWhenTooWide;
        hi = c.getRight() - r.getWidth() + tooWideOverhang;
    }

    // In an area narrower than 38 pixels the two limits above swap order, and jlimit needs the
    // lower one first.
    const auto x = juce::jlimit (juce::jmin (lo, hi), juce::jmax (lo, hi), r.getX());

    const auto top = c.getY() + fitMargin;
    auto bottom = c.getBottom() - r.getHeight() - fitMargin;

    // A panel too tall keeps its top edge in reach instead: a height of 292 in an area of 300 lets
    // y run from 8 to 268.
    if (top > bottom)
        bottom = c.getBottom() - visibleWhenTooTall;

    const auto y = juce::jlimit (juce::jmin (top, bottom), juce::jmax (top, bottom), r.getY());
    return { x, y, r.getWidth(), r.getHeight() };
}

//==============================================================================
GenesisDock::GenesisDock (EditorAccess editorAccess, juce::Component* full, juce::Component* medium, bool mediumPanelEnabled,
                          juce::PropertySet* settingsToUse)
    : editor (std::move (editorAccess)), fullPanel (full), mediumPanel (medium), mediumEnabled (mediumPanelEnabled),
      settings (settingsToUse)
{
    // Opaque windows without a title bar, kept off the task bar.
    desktop.addToDesktop = [] (juce::Component& c)
    {
        c.addToDesktop (juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowHasDropShadow);
    };
    desktop.removeFromDesktop = [] (juce::Component& c) { c.removeFromDesktop(); };
}

juce::Component* GenesisDock::getActivePanel() const noexcept
{
    // The compact panel's choice falls back to the full panel when there is no compact one, so the
    // result is null only if the chosen fallback is null too.
    return mediumEnabled && mediumPanel != nullptr ? mediumPanel : fullPanel;
}

bool GenesisDock::isVisible() const noexcept
{
    return (fullPanel != nullptr && fullPanel->isVisible()) || (mediumPanel != nullptr && mediumPanel->isVisible());
}

float GenesisDock::getScale() const
{
    const auto s = editor.getScale ? editor.getScale() : 1.0f;
    // getLogicalArea() divides by this, so zero or a negative scale must not get through.
    return s > 0.0f ? s : 1.0f;
}

bool GenesisDock::isPerformancePageOpen() const { return editor.isPerformancePageOpen && editor.isPerformancePageOpen(); }
bool GenesisDock::isViewToggleOn() const        { return fullPanel == nullptr || ! editor.isFullPanelViewToggleOn || editor.isFullPanelViewToggleOn(); }

void GenesisDock::setFullPanelOpen (bool open)
{
    if (editor.setFullPanelOpen)
        editor.setFullPanelOpen (open);
}

void GenesisDock::lights (bool genesisOpen)
{
    if (editor.setHeaderLights)
        editor.setHeaderLights (isPerformancePageOpen(), genesisOpen);
}

juce::Rectangle<int> GenesisDock::getLogicalArea() const
{
    if (editor.editor == nullptr)
        return {};

    // The editor's own size is in scaled pixels; 1500 x 900 at scale 1.5 becomes a logical area of
    // 1000 x 600.
    return editor.editor->getLocalBounds().toFloat().withSize ((float) editor.editor->getWidth() / getScale(),
                                                               (float) editor.editor->getHeight() / getScale()).toNearestInt();
}

juce::Rectangle<int> GenesisDock::getConstraintArea() const
{
    if (! isFloating())
        return getLogicalArea();

    if (editor.editor != nullptr)
    {
        // An editor without usable screen bounds falls through to the display under its window,
        // then to the primary display, and last to the logical area.
        if (const auto screen = editor.editor->getScreenBounds(); ! screen.isEmpty())
            return screen;

        const auto& displays = juce::Desktop::getInstance().getDisplays();

        if (auto* peer = editor.editor->getPeer())
            if (const auto* display = displays.getDisplayForRect (peer->getBounds()))
                return display->userArea;

        if (const auto* display = displays.getPrimaryDisplay())
            return display->userArea;
    }

    return getLogicalArea();
}

void GenesisDock::hideBoth()
{
    for (auto* p : { fullPanel, mediumPanel })
        if (p != nullptr)
            p->setVisible (false);
}

// Also called for a panel that is already docked, where it changes nothing unless the parent
// differs. Clearing floatingPanel turns isFloating() false, so the next place() uses logical
// coordinates.
void GenesisDock::returnToEditor (juce::Component& panel)
{
    if (floatingPanel == &panel)
    {
        if (desktop.removeFromDesktop)
            desktop.removeFromDesktop (panel);

        panel.setAlwaysOnTop (false);
        panel.setTransform ({});
        floatingPanel = nullptr;
    }

    // addChildComponent leaves the visibility alone, so a hidden panel stays hidden until the
    // caller shows it.
    if (editor.content != nullptr && panel.getParentComponent() != editor.content)
        editor.content->addChildComponent (panel);
}

void GenesisDock::floatOnDesktop (juce::Component& panel)
{
    if (floatingPanel == &panel)
        return;

    if (auto* parent = panel.getParentComponent())
        parent->removeChildComponent (&panel);

    if (desktop.addToDesktop)
        desktop.addToDesktop (panel);

    // Must be set before place(), which otherwise would treat the window's position as a docked
    // one.
    floatingPanel = &panel;
    panel.setAlwaysOnTop (true);
}

//==============================================================================
void GenesisDock::show()
{
    auto* active = getActivePanel();

    // Without a full panel nothing opens, even if the compact one is active.
    if (active == nullptr || fullPanel == nullptr)
        return;

    if (isPerformancePageOpen())
    {
        showOverPerformancePage();
        return;
    }

    floatingFromPerformance = false;
    hideBoth();
    returnToEditor (*active);
    active->setVisible (true);
    setFullPanelOpen (true);
    lights (true);
    // A position the user chose while floating is in screen coordinates and means nothing inside
    // the editor, so it gives way to the default; one chosen while docked is kept.
    place (! placedByUser || placedByUserWhileFloating);
    active->toFront (true);
}

void GenesisDock::showOverPerformancePage()
{
    auto* active = getActivePanel();

    if (active == nullptr || fullPanel == nullptr)
        return;

    if (! isPerformancePageOpen())
    {
        show();
        return;
    }

    // Remembered for hide(), which then hands control back to the performance page.
    floatingFromPerformance = true;
    hideBoth();

    if (editor.showPerformancePageUnderPanel)
        editor.showPerformancePageUnderPanel();

    floatOnDesktop (*active);
    active->setVisible (true);
    setFullPanelOpen (true);
    lights (true);
    // The mirror of the rule in show(): only a position chosen while floating survives here.
    place (! placedByUser || ! placedByUserWhileFloating);
    active->toFront (true);
}

void GenesisDock::hide()
{
    if (fullPanel == nullptr)
        return;

    const auto wasFloatingFromPerformance = floatingFromPerformance;
    setFullPanelOpen (false);
    hideBoth();
    lights (false);

    if (auto* active = getActivePanel(); active != nullptr && floatingPanel == active)
        returnToEditor (*active);

    if (wasFloatingFromPerformance)
    {
        floatingFromPerformance = false;

        // The page may have been closed while the panel floated, so it is asked again.
        if (isPerformancePageOpen() && editor.returnToPerformancePage)
            editor.returnToPerformancePage();
    }

    if (editor.relayout)
        editor.relayout();
}

void GenesisDock::toggle()
{
    if (fullPanel == nullptr && mediumPanel == nullptr)
        return;

    if (isVisible())
        hide();
    else
        show();
}

void GenesisDock::setMediumPanelEnabled (bool enabled)
{
    if (fullPanel == nullptr || mediumPanel == nullptr || enabled == mediumEnabled)
        return;

    // Read before mediumEnabled changes, because getActivePanel() depends on it; the bounds and
    // the floating state likewise belong to the old panel.
    auto* old = getActivePanel();
    const auto wasVisible = isVisible();
    const auto oldBounds = old->getBounds();
    const auto wasFloating = floatingPanel == old;

    old->setVisible (false);

    if (wasFloating)
        returnToEditor (*old);

    mediumEnabled = enabled;

    if (settings != nullptr)
    {
        settings->setValue ("genesisMediumPanelEnabled", enabled);

        // setValue changes only the set in memory; a file-backed one is written to disk here.
        if (auto* file = dynamic_cast<juce::PropertiesFile*> (settings))
            file->saveIfNeeded();
    }

    // With no panel showing, only the choice changes, and the next show() picks up the other
    // panel.
    if (! wasVisible)
        return;

    auto* next = getActivePanel();

    if (wasFloating)
        floatOnDesktop (*next);
    else
        returnToEditor (*next);

    // The new panel takes over the old one's top left corner with its own size; place (false) then
    // pulls it inside the area if it sticks out.
    if (! oldBounds.isEmpty())
        next->setBounds (oldBounds.withSize (getPanelSize (enabled).x, getPanelSize (enabled).y));

    next->setVisible (true);
    place (false);
    next->toFront (true);
}

void GenesisDock::place (bool reset)
{
    auto* active = getActivePanel();

    if (active == nullptr)
        return;

    const auto medium = active == mediumPanel;
    const auto size = getPanelSize (medium);
    juce::Rectangle<int> r;

    if (floatingPanel == active)
    {
        // A hidden floating panel is left as it is, which is why callers make it visible first.
        if (! active->isVisible())
            return;

        const auto screen = editor.editor != nullptr ? editor.editor->getScreenBounds() : juce::Rectangle<int>();

        if (reset)
            r = screen.isEmpty() ? getDefaultDockedBounds (getLogicalArea(), medium, isViewToggleOn(), isPerformancePageOpen())
                                 : getDefaultFloatingBounds (screen, getScale(), medium, isViewToggleOn());
        else
            r = active->getBounds();
    }
    else
    {
        r = reset || active->getBounds().isEmpty()
                ? getDefaultDockedBounds (getLogicalArea(), medium, isViewToggleOn(), isPerformancePageOpen())
                : active->getBounds();
    }

    // Defaults are worked out from the dock size, but the panel may be larger by now, so it is
    // clamped again. In a 600-high area the full panel defaults to y = 168; at 444 high with its
    // details it moves up to 600 - 444 - 8 = 148.
    active->setBounds (constrain (r.withSize (size.x, size.y)));

    // The keyboard focus is taken only by a floating panel; a docked one is just raised.
    if (active->isVisible())
        active->toFront (floatingPanel == active);
}

void GenesisDock::stopAutomaticPlacement() noexcept
{
    // Nothing clears this again, so it holds for the dock's lifetime; a later move only updates
    // whether the position was chosen while floating or docked.
    placedByUser = true;
    placedByUserWhileFloating = isFloating();
}

void GenesisDock::releaseDesktop()
{
    // Goes by floatingPanel rather than the active panel, and does nothing when no panel floats.
    if (floatingPanel != nullptr)
        returnToEditor (*floatingPanel);
}
