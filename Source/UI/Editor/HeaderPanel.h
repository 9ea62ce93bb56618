#pragma once

#include "HeaderPainter.h"
#include "Presets/PresetInfo.h"
#include "UI/Foundation/CustomLookAndFeel.h"
#include "UI/Foundation/OrvaneDialog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

/*  The strip across the top of the editor: eight page tabs, the Genome, Genesis and Note DNA
    WRITE launchers, undo, redo and help, and the preset strip (name, main menu, previous, next,
    SAVE and DELETE).

    The header decides nothing about the rest of the editor: every action leaves through one of
    its std::function members, which the editor fills; an empty member makes its control inert.
    The editor pushes state back in through the setters. The preset strip acts on the preset
    library through PresetActions. Dialogs are built as objects and handed to a launcher, so
    that they can be driven without a display. Message thread only.
*/
class HeaderPanel : public juce::Component,
                    public juce::Button::Listener
{
public:
    /** The eight tabs, in the order the editor's navigation reads them. */
    enum NavigationTarget
    {
        Synth = 0,
        Sample = 1,
        Filter = 2,
        Matrix = 3,
        Arp = 4,
        Fx = 5,
        Forge = 6,
        Global = 7
    };

    /** One tab: its button, target and the editor page it lights for (-1 for none). */
    struct NavEntry
    {
        juce::Button* button = nullptr;
        NavigationTarget target = Synth;
        int pageIndex = -1;
    };

    /** How the preset strip reaches the preset library; an empty member makes its control inert. */
    struct PresetActions
    {
        std::function<juce::String()> getCurrentPresetName;
        /** Saves the current sound under a name; the completion reports whether it was saved
            and, when not, why.
        */
        std::function<void (const juce::String& name, std::function<void (bool saved, const juce::String& reason)> completion)>
            saveNewPreset;
        /** True when a user preset of that name exists: SAVE then asks before replacing it. */
        std::function<bool (const juce::String& name)> hasUserPreset;
        std::function<void()> loadPreviousPreset;
        std::function<void()> loadNextPreset;
        /** True when the loaded preset is a user preset whose file lies in the user folder. */
        std::function<bool()> canDeleteCurrentPreset;
        /** Deletes the loaded preset's file; false when that failed. */
        std::function<bool()> deleteCurrentPreset;
        /** Returns the sound to the init preset. */
        std::function<void()> initialisePreset;
        /** A copy of the preset index's current records. */
        std::function<std::vector<orvane::PresetInfo>()> getLibraryPresets;
        /** Loads a record; false when the load failed (the library reports why). */
        std::function<bool (const orvane::PresetInfo&)> loadLibraryPreset;
    };

    /** Opens a web address; the default is the product's safe link opener. */
    using LinkOpener = std::function<bool (const juce::String& address)>;

    /** The community chat's invitation, opened by the main menu. */
    static constexpr const char* communityInviteUrl = "https://fernquartz.com/community";

    /** Presets a library category submenu lists before it points to the browser. */
    static constexpr int maxPresetsPerCategoryMenu = 31;

    /** What a dialog shows and how it answers: the product's own dialog (OrvaneDialog). */
    using DialogRequest = OrvaneDialog::Request;
    using DialogCallback = OrvaneDialog::Callback;

    /** Shows a dialog and calls back once it is answered. The default opens an OrvaneDialog
        over the header's parent (the editor's content), in the skin that parent paints with.
    */
    using DialogLauncher = std::function<void (const DialogRequest&, DialogCallback)>;

    explicit HeaderPanel (PresetActions presetActions);
    ~HeaderPanel() override;

    //==============================================================================
    std::function<void (int)> onPageSelected;
    std::function<void (NavigationTarget)> onNavigate;
    std::function<void()> onOpenPresetBrowser;
    std::function<void()> onOpenCommunityPresets;
    std::function<void()> onOpenGenome;
    std::function<void()> onOpenGenesis;
    std::function<void()> onOpenEnvelopePage;
    std::function<void (const juce::String&)> onSelectSkin;
    std::function<float()> getInterfaceScale;
    std::function<bool()> isScaleToMonitorEnabled;
    std::function<void (float)> onInterfaceScaleChosen;
    std::function<void (bool)> onScaleToMonitorChanged;
    std::function<bool()> isStartupCameraFree;
    std::function<void (bool)> onStartupCameraChanged;
    std::function<bool()> isMicroEtchedSkinEnabled;
    std::function<void()> onToggleMicroEtchedSkin;
    std::function<bool()> isFloatingHudEnabled;
    std::function<void()> onToggleFloatingHud;
    std::function<void()> onReplayWelcome;
    std::function<void()> onReplaySynthTour;
    std::function<void()> onReplayForgeTour;
    std::function<void()> onResetSynthTour;
    std::function<void()> onResetForgeTour;
    std::function<void()> onOpenSynthManual;
    std::function<void()> onOpenForgeManual;
    std::function<void()> onCheckForUpdates;
    std::function<void()> onUndo;
    std::function<void()> onRedo;
    std::function<void (bool)> onHelpModeChanged;
    std::function<void()> onToggleNoteDnaWrite;
    std::function<void()> onOpenNoteDnaPanel;

    //==============================================================================
    /** Lights the tab of an editor page 0..5; -1 clears every tab. SAMPLE and FILTER are never
        lit this way.
    */
    void setActivePage (int pageIndex);

    /** Lights exactly the tab of a target. */
    void setActiveNavigationTarget (NavigationTarget target);

    /** The help button's state, set by the editor; onHelpModeChanged is not fired. */
    void setHelpModeActive (bool active);

    void setGenomeGenesisActive (bool genomeActive, bool genesisActive);

    /** The WRITE button's state; its tooltip follows it. */
    void setNoteDnaWriteState (bool armed, bool noteSelected, bool capturing);

    /** Reads the current preset's name again. */
    void refreshPresetName();

    /** Takes a skin: its colour scheme colours the tabs, the buttons and the painting. */
    void applySkin (const SkinDescriptor& skin);
    const SkinDescriptor& getActiveSkin() const noexcept { return activeSkin; }
    const SkinColourScheme& getColourScheme() const noexcept { return colourScheme; }

    /** Replaces the dialog launcher (tests capture dialogs instead of showing them). */
    void setDialogLauncher (DialogLauncher launcher);

    /** The main menu as it reads now: every item carries its own action, and items whose
        callback is empty are left out (or do nothing, for the few that are always listed).
        The menu button shows it.
    */
    juce::PopupMenu buildMainMenu();
    void showMainMenu();

    /** Adds one submenu per category (the first type tag, else "Uncategorized"), ordered by
        case-sensitive comparison, each listing its presets by name up to
        maxPresetsPerCategoryMenu and then "... (More in Browser)".
    */
    static void addLibraryCategoryMenus (juce::PopupMenu& target, const std::vector<orvane::PresetInfo>& presets,
                                         const std::function<void (const orvane::PresetInfo&)>& load,
                                         const std::function<void()>& openBrowser);

    /** Replaces the link opener (tests capture links instead of opening them). */
    void setLinkOpener (LinkOpener opener) { linkOpener = std::move (opener); }

    /** The right-click menu of the WRITE button; its result goes to handleNoteDnaMenuResult. */
    juce::PopupMenu buildNoteDnaMenu() const;
    void handleNoteDnaMenuResult (int result);

    /** The tooltip the WRITE button shows for a state. */
    static juce::String noteDnaTooltip (bool armed, bool noteSelected, bool capturing);

    bool isHelpModeActive() const noexcept { return helpModeActive; }
    bool isNoteDnaWriteArmed() const noexcept { return noteDnaWriteArmed; }
    bool isGenomeActive() const noexcept { return genomeActive; }
    bool isGenesisActive() const noexcept { return genesisActive; }
    const std::vector<NavEntry>& getNavEntries() const noexcept { return navEntries; }

    //==============================================================================
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override;
    void buttonClicked (juce::Button*) override;

    //==============================================================================
    juce::TextButton synthButton { "SYNTH" }, sampleButton { "SAMPLE" }, filterButton { "FILTER" },
        matrixButton { "MATRIX" }, arpButton { "ARP" }, fxButton { "FX" }, forgeButton { "FORGE" },
        globalButton { "GLOBAL" };
    juce::TextButton undoButton { "U" }, redoButton { "R" }, helpButton;
    juce::TextButton mainMenuButton, openGenomeButton;
    juce::TextButton openGenesisButton, noteDnaButton, presetNameButton;
    juce::TextButton previousPresetButton { "<" }, nextPresetButton { ">" }, saveButton { "SAVE" },
        deleteButton { "DELETE" };

    /** The tabs' look-and-feel: the skin's colours and fonts, no plates (the header paints
        those itself).
    */
    struct StripLookAndFeel : CustomLookAndFeel
    {
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
        void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour&, bool, bool) override {}
    };

    /** The other header buttons' look-and-feel, which also draws the header's menus: a dark
        panel with an accent bar at the left, rounded highlights, accent section headers with an
        underline and a bar in place of a tick, in the active skin's menu colours.
    */
    struct MenuLookAndFeel final : StripLookAndFeel
    {
        MenuLookAndFeel();

        /** Takes the menu colours of a skin; the header calls it whenever its skin changes. */
        void applySkinColours (const SkinColourScheme& scheme, const SkinPalette& palette);

        juce::Font getPopupMenuFont() override;
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& name) override;
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                const juce::String& shortcutKeyText, const juce::Drawable* icon,
                                const juce::Colour* textColour) override;
    };

    MenuLookAndFeel& getMenuLookAndFeel() noexcept { return menuLookAndFeel; }

    /** The SAVE button's dialog: asks "Enter name:" (and before replacing a user preset), then
        saves through PresetActions::saveNewPreset. Asynchronous; nothing happens when cancelled.
    */
    void showSaveDialog();

private:

    void paintTabs (juce::Graphics&, const HeaderPainter::Roles&) const;
    void paintPresetStrip (juce::Graphics&, const HeaderPainter::Roles&) const;
    void paintBadges (juce::Graphics&, const HeaderPainter::Roles&) const;

    void confirmOverwrite (const juce::String& name);
    void savePresetNamed (const juce::String& name);
    void showDeleteDialog();
    void showMessage (const juce::String& title, const juce::String& message);
    void launch (const DialogRequest& request, DialogCallback onAnswer);
    void repaintAround (juce::Component& c);
    void applyButtonColours();
    juce::String currentPresetName() const;

    PresetActions presets;
    SkinDescriptor activeSkin;
    SkinColourScheme colourScheme;
    StripLookAndFeel stripLookAndFeel;
    MenuLookAndFeel menuLookAndFeel;
    DialogLauncher dialogLauncher;
    LinkOpener linkOpener;
    std::vector<NavEntry> navEntries;

    bool helpModeActive = false;
    bool genomeActive = false, genesisActive = false;
    bool noteDnaWriteArmed = false, noteDnaNoteSelected = false, noteDnaCapturing = false;

    JUCE_DECLARE_WEAK_REFERENCEABLE (HeaderPanel)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderPanel)
};
