#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  Where the editor shows its Genesis panel: the full panel or the compact one (exactly one is
    active, the user's choice being kept in the settings as "genesisMediumPanelEnabled"),
    docked inside the editor's content in logical coordinates, or floating as a desktop window
    over the full-window performance page. A floating panel is an opaque window: many X11
    desktops run without a compositor, where a see-through window shows garbage.

    The dock owns nothing: the editor owns the panels and tells the dock what it needs through
    EditorAccess. Message thread only.
*/
class GenesisDock
{
public:
    /** What the dock needs of its editor; empty members do nothing (or read as false). */
    struct EditorAccess
    {
        juce::Component* editor = nullptr;     // its local and screen bounds frame the dock
        juce::Component* content = nullptr;    // the docked panels' parent (logical coordinates)
        std::function<float()> getScale;
        std::function<bool()> isPerformancePageOpen;
        std::function<void (bool genomeOpen, bool genesisOpen)> setHeaderLights;
        /** Shows the performance page under a floating panel, without focus. */
        std::function<void()> showPerformancePageUnderPanel;
        /** Gives the performance page the focus back and keeps the editor's chrome hidden. */
        std::function<void()> returnToPerformancePage;
        /** Lays the editor out again. */
        std::function<void()> relayout;
        /** True while the full panel's own view toggle is on (true when empty). */
        std::function<bool()> isFullPanelViewToggleOn;
        /** Tells the full panel it was opened or closed. */
        std::function<void (bool open)> setFullPanelOpen;
        /** The compact panel's size for what it shows now (the dock size when empty). */
        std::function<juce::Point<int>()> getMediumPanelSize;
        /** The full panel's size for what it shows now (the dock size when empty). */
        std::function<juce::Point<int>()> getFullPanelSize;
    };

    /** How a panel goes onto and off the desktop; replaced in tests, which have no display. */
    struct DesktopAccess
    {
        std::function<void (juce::Component&)> addToDesktop;
        std::function<void (juce::Component&)> removeFromDesktop;
    };

    /** The dock sizes: 600 x 520 for the compact panel, 700 x 292 for the full one. */
    static juce::Point<int> getDockSize (bool medium) noexcept;

    /** The compact panel's size: 600 wide; 520 high while Genesis is disabled or its welcome
        is pending, else 704 with the technical details shown and 522 without, each taller by
        what a wrapped status makes its card higher than 46.
    */
    static juce::Point<int> getMediumPanelSize (bool participationDisabled, bool welcomePending, bool technicalDetailsShown,
                                                int statusCardHeight) noexcept;

    /** The full panel's size: 700 wide; 292 high, or 444 with the technical details shown, so
        that they get lines of their own below the status.
    */
    static juce::Point<int> getFullPanelSize (bool technicalDetailsShown) noexcept;

    /** Where a panel docks by default in the editor's logical area. */
    static juce::Rectangle<int> getDefaultDockedBounds (juce::Rectangle<int> area, bool medium, bool viewToggleOn,
                                                        bool performancePageOpen);

    /** Where a floating panel opens by default, over the editor's screen bounds at a scale. */
    static juce::Rectangle<int> getDefaultFloatingBounds (juce::Rectangle<int> editorScreenBounds, float scale, bool medium,
                                                          bool viewToggleOn);

    /** Keeps a panel inside an area: an 8-pixel margin when it fits, else at least 40 pixels
        visible at the left and its top at most 32 pixels above the area's bottom. Empty
        rectangles or areas give the rectangle unchanged.
    */
    static juce::Rectangle<int> constrainBounds (juce::Rectangle<int> r, juce::Rectangle<int> area);

    //==============================================================================
    /** Takes the two panels (either may be null) and the settings holding the choice. */
    GenesisDock (EditorAccess editorAccess, juce::Component* fullPanel, juce::Component* mediumPanel,
                 bool mediumPanelEnabled, juce::PropertySet* settings);

    void setDesktopAccess (DesktopAccess access) { desktop = std::move (access); }

    void show();
    void showOverPerformancePage();
    void hide();
    void toggle();

    /** Switches between the compact (true) and the full panel, keeping where a visible panel
        was; the choice is stored at once.
    */
    void setMediumPanelEnabled (bool enabled);

    /** Places the active panel: at its default when reset (or when it has no size yet), else
        where it is; always at the dock size and inside the constraint area.
    */
    void place (bool reset);

    /** The user moved the active panel: from now on showing it again, docked or floating as
        it was moved, keeps it where the user put it instead of at its default place.
    */
    void stopAutomaticPlacement() noexcept;

    /** Takes a floating panel off the desktop and back into the editor, calling nothing else
        (the editor's teardown).
    */
    void releaseDesktop();

    /** The constraint area's answer for a panel's popovers. */
    juce::Rectangle<int> constrain (juce::Rectangle<int> r) const { return constrainBounds (r, getConstraintArea()); }

    juce::Component* getActivePanel() const noexcept;
    bool isMediumPanelEnabled() const noexcept { return mediumEnabled; }
    bool isVisible() const noexcept;
    bool isFloating() const noexcept { return floatingPanel != nullptr && floatingPanel == getActivePanel(); }
    bool isFloatingFromPerformancePage() const noexcept { return floatingFromPerformance; }

    /** The area the active panel is kept in: the editor's screen bounds (or a display's user
        area) while it floats, the editor's logical area while docked.
    */
    juce::Rectangle<int> getConstraintArea() const;

    /** A panel's size for what it shows now, from the editor's answer (the dock size without one). */
    juce::Point<int> getPanelSize (bool medium) const;

private:
    juce::Rectangle<int> getLogicalArea() const;
    float getScale() const;
    bool isPerformancePageOpen() const;
    bool isViewToggleOn() const;
    void setFullPanelOpen (bool open);
    void lights (bool genesisOpen);
    void hideBoth();
    void returnToEditor (juce::Component& panel);
    void floatOnDesktop (juce::Component& panel);

    EditorAccess editor;
    DesktopAccess desktop;
    juce::Component* fullPanel = nullptr;
    juce::Component* mediumPanel = nullptr;
    juce::Component* floatingPanel = nullptr;
    bool mediumEnabled = true;
    bool floatingFromPerformance = false;
    bool placedByUser = false, placedByUserWhileFloating = false;
    juce::PropertySet* settings = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GenesisDock)
};
