/*
 * Builds the editor's popup menu and carries out the chosen entry. showEditMenu asks buildEditMenu
 * for the menu and opens it without waiting for a choice. The tables below supply texts and ids,
 * and segmentContext decides between the list of segment shapes and the tools and point
 * operations. Greyed and ticked states are fixed while the menu is built, so the selection has to
 * be settled before that. Each action holds a SafePointer to the display and does nothing once the
 * display is gone.
 */
#include "GraphicalEnvelopeDisplay.h"

#include <algorithm>

/*  The MSEG editor's context menu. It is built afresh from the state at every right-click;
    its items carry their actions, which run later on the message thread and act on the state
    at that moment.
*/
namespace
{
using ORVANE::Envelopes::SegmentShape;

// One row of a menu table; rows appear in table order, whatever their ids. The negative id marks a
// separator, not the null text, so a real entry needs an id of 0 or more.
struct NamedId
{
    const char* text;
    int id; // -1: a separator
};

// These ids go to setSelectedSegmentShape and are numbered differently from the insert table
// below: Sine is 2 here and 0 there. The tables therefore cannot share rows or be swapped.
constexpr NamedId segmentShapeItems[] {
    { "Linear", 1 },
    { "Sine", 2 },
    { "Triangle", 3 },
    { "Square", 4 },
    { nullptr, -1 },
    { "Ramp Up", 5 },
    { "Ramp Down", 6 },
    { nullptr, -1 },
    { "Exp Up", 7 },
    { "Exp Down", 8 },
    { "Log Up", 9 },
    { "Log Down", 10 },
    { nullptr, -1 },
    { "Bounce", 11 },
    { "Stair", 12 },
    { nullptr, -1 },
    { "Sample & Hold", 13 },
    { "Sample & Glide", 14 },
    { "Chaos", 15 },
    { nullptr, -1 },
    { "Custom Curve", 0 },
};

// The ids are those applyShapeToSelection takes. Step Sequencer keeps its id 14 although it is
// listed before 11, 12 and 13.
constexpr NamedId insertShapeItems[] {
    { "Sine", 0 },
    { "Triangle", 1 },
    { "Square", 2 },
    { nullptr, -1 },
    { "Ramp Up", 3 },
    { "Ramp Down", 4 },
    { nullptr, -1 },
    { "Exp Up", 5 },
    { "Exp Down", 6 },
    { "Log Up", 7 },
    { "Log Down", 8 },
    { nullptr, -1 },
    { "Bounce", 9 },
    { "Stair", 10 },
    { nullptr, -1 },
    { "Step Sequencer", 14 },
    { "Sample & Hold", 11 },
    { "Sample & Glide", 12 },
    { "Chaos", 13 },
};

// The ids end up in brushShape and match the insert table's numbers for the same shapes, for
// example 3 for ramp up and 14 for the step sequencer.
constexpr NamedId brushItems[] {
    { "Sine Brush", 0 },
    { "Triangle Brush", 1 },
    { "Square Brush", 2 },
    { nullptr, -1 },
    { "Ramp Up Brush", 3 },
    { "Ramp Down Brush", 4 },
    { nullptr, -1 },
    { "Step Sequencer Brush", 14 },
};

// Here the null text marks the separator, and the beats of such a row are never read.
struct SnapItem
{
    const char* text;
    float beats; // 0: a separator
};

// A bar counts as four beats, so 4 Bars is 16 and 1/16 is a quarter of a beat. The values are
// powers of two, which a float holds exactly; the tick in the menu relies on that when it compares
// for equality.
constexpr SnapItem snapItems[] {
    { "4 Bars", 16.0f },
    { "2 Bars", 8.0f },
    { "1 Bar", 4.0f },
    { nullptr, 0.0f },
    { "1/2", 2.0f },
    { "1/4", 1.0f },
    { "1/8", 0.5f },
    { "1/16", 0.25f },
    { "1/32", 0.125f },
};

// All table values lie inside these limits, so the clamp in the menu action leaves them as they
// are and the chosen entry is ticked next time.
constexpr float minSnapBeats = 1.0f / 64.0f, maxSnapBeats = 16.0f;
} // namespace

// Adds one brush, ticked only if the shape brush is the active tool and holds this very shape.
// Choosing it sets the shape and, if needed, switches the tool as well.
void GraphicalEnvelopeDisplay::addBrushMenuItem (juce::PopupMenu& menu, const juce::String& text, int id)
{
    juce::Component::SafePointer<GraphicalEnvelopeDisplay> safe (this);
    menu.addItem (text, true, activeTool == (int) EnvelopeTool::ShapeBrush && brushShape == id, [safe, id] {
        if (safe == nullptr)
            return;

        safe->brushShape = id;

        // With the shape brush already active only the shape changes, and the cursor is right as
        // it stands.
        if (safe->activeTool != (int) EnvelopeTool::ShapeBrush)
        {
            safe->activeTool = (int) EnvelopeTool::ShapeBrush;
            safe->setMouseCursor (juce::MouseCursor::CrosshairCursor);
            safe->repaint();
        }
    });
}

// Returns the menu without showing it. A true segmentContext offers shapes for the selected
// segments; false offers tools, point editing and shape insertion, depending on lfoMode and the
// selection.
juce::PopupMenu GraphicalEnvelopeDisplay::buildEditMenu (bool segmentContext)
{
    juce::Component::SafePointer<GraphicalEnvelopeDisplay> safe (this);
    // Wraps an operation so that it runs only if the display still exists. The operation is
    // captured by value because the menu outlives this function, and with it any local a reference
    // would point to.
    const auto act = [safe] (auto operation) {
        return [safe, operation] {
            if (safe != nullptr)
                operation (*safe);
        };
    };

    juce::PopupMenu menu;

    if (fullScreenMenuEnabled && onFullScreenRequested)
    {
        menu.addItem ("Full Screen Editor", act ([] (GraphicalEnvelopeDisplay& d) {
                          // Asked again because the callback may have been cleared between
                          // building the menu and the click.
                          if (d.onFullScreenRequested)
                              d.onFullScreenRequested();
                      }));
        menu.addSeparator();
    }

    // The first flag after the text enables the item and the second ticks it, so an empty undo
    // stack greys the entry.
    menu.addItem ("Undo", ! undoStack.empty(), false, act ([] (GraphicalEnvelopeDisplay& d) { d.undo(); }));
    menu.addItem ("Redo", ! redoStack.empty(), false, act ([] (GraphicalEnvelopeDisplay& d) { d.redo(); }));
    menu.addSeparator();
    menu.addItem ("Copy Shape", act ([] (GraphicalEnvelopeDisplay& d) { d.copyShapeToClipboard(); }));
    menu.addItem ("Paste Shape", act ([] (GraphicalEnvelopeDisplay& d) { d.pasteShapeFromClipboard(); }));
    menu.addSeparator();
    menu.addItem ("Reset Envelope", act ([] (GraphicalEnvelopeDisplay& d) { d.resetShape(); }));
    menu.addSeparator();

    // Fills a menu from one of the id tables. Each id is copied into its action, since the action
    // runs long after the loop has ended.
    const auto addIdItems = [&act] (juce::PopupMenu& target, const auto& items, bool enabled, auto operation) {
        for (const auto& item : items)
        {
            if (item.id < 0)
            {
                target.addSeparator();
                continue;
            }

            const auto id = item.id;
            target.addItem (item.text, enabled, false, act ([operation, id] (GraphicalEnvelopeDisplay& d) { operation (d, id); }));
        }
    };

    if (segmentContext)
    {
        // This can be false even after a click on a segment: a Ctrl+right-click on the only
        // selected segment takes it out of the selection, and the submenu is then greyed.
        const auto anySegment = ! selectedSegments.isEmpty();
        juce::PopupMenu shapes;
        addIdItems (shapes, segmentShapeItems, anySegment, [] (GraphicalEnvelopeDisplay& d, int id) { d.setSelectedSegmentShape (id); });
        menu.addSubMenu ("Segment Shape", shapes, anySegment);
    }
    else
    {
        const auto anyPoint = ! selectedPoints.isEmpty();
        const auto anySelection = anyPoint || ! selectedSegments.isEmpty();

        if (lfoMode == 1)
        {
            juce::PopupMenu tools, brushes;
            tools.addItem ("Selection Tool", true, activeTool == (int) EnvelopeTool::Selection, act ([] (GraphicalEnvelopeDisplay& d) {
                               // Choosing the active tool again changes nothing. Each tool sets
                               // its own cursor, so tool and cursor have to change together.
                               if (d.activeTool != (int) EnvelopeTool::Selection)
                               {
                                   d.activeTool = (int) EnvelopeTool::Selection;
                                   d.setMouseCursor (juce::MouseCursor::NormalCursor);
                                   d.repaint();
                               }
                           }));

            for (const auto& item : brushItems)
                if (item.id < 0)
                    brushes.addSeparator();
                else
                    addBrushMenuItem (brushes, item.text, item.id);

            tools.addSubMenu ("Shape Brush", brushes);
            tools.addItem ("Step Brush", true, activeTool == (int) EnvelopeTool::StepBrush, act ([] (GraphicalEnvelopeDisplay& d) {
                               if (d.activeTool != (int) EnvelopeTool::StepBrush)
                               {
                                   d.activeTool = (int) EnvelopeTool::StepBrush;
                                   d.setMouseCursor (juce::MouseCursor::CopyingCursor);
                                   d.repaint();
                               }
                           }));
            menu.addSubMenu ("Tools", tools);
            menu.addSeparator();
        }

        menu.addItem ("Insert Point", act ([] (GraphicalEnvelopeDisplay& d) { d.insertPointAtMouse(); }));
        // The entry needs more than two points because buildShapePath draws no outline with fewer
        // than two.
        menu.addItem ("Delete Selected Points", anyPoint && points.size() > 2, false, act ([] (GraphicalEnvelopeDisplay& d) { d.deleteSelectedPoints(); }));
        menu.addSeparator();

        juce::PopupMenu insertShape;
        addIdItems (insertShape, insertShapeItems, true, [] (GraphicalEnvelopeDisplay& d, int id) { d.applyShapeToSelection (id); });
        // The items inside are always enabled; the submenu as a whole is greyed when nothing is
        // selected.
        menu.addSubMenu ("Insert Shape", insertShape, anySelection);
        menu.addSeparator();

        if (points.size() >= 2)
        {
            juce::PopupMenu convert;

            for (const auto steps : { 8, 16, 32 })
                convert.addItem (juce::String (steps) + " Steps", true, stepGridEnabled && stepGridSteps == steps,
                                 act ([steps] (GraphicalEnvelopeDisplay& d) { d.convertToStepSequencer (steps); }));

            menu.addSubMenu ("Convert to Step Sequencer", convert);
            menu.addSeparator();
        }

        if (lfoMode != 1)
        {
            menu.addItem ("Mirror Vertically", anySelection, false, act ([] (GraphicalEnvelopeDisplay& d) { d.mirrorSelectionVertically(); }));
            menu.addItem ("Reverse Horizontally", anySelection, false, act ([] (GraphicalEnvelopeDisplay& d) { d.reverseSelectionHorizontally(); }));
            menu.addItem ("Flatten Levels", anySelection, false, act ([] (GraphicalEnvelopeDisplay& d) { d.flattenSelectedLevels(); }));
            menu.addItem ("Flatten Tension (Linear)", anySelection, false, act ([] (GraphicalEnvelopeDisplay& d) { d.flattenSelectedTension(); }));
            menu.addSeparator();
            // Takes three selected points or more, as two have none between them to spread.
            menu.addItem ("Distribute Times Horizontally", selectedPoints.size() > 2, false,
                          act ([] (GraphicalEnvelopeDisplay& d) { d.distributeSelectedTimes(); }));
        }
    }

    menu.addSeparator();
    menu.addItem ("Show Status Badge", true, showStatusBadge, act ([] (GraphicalEnvelopeDisplay& d) {
                      d.showStatusBadge = ! d.showStatusBadge;
                      d.repaint();
                  }));

    // Offered when the step grid is on or at least one segment has the Step shape, as isStepShape
    // decides.
    if (lfoMode == 1 && isStepShape())
    {
        menu.addSeparator();
        juce::PopupMenu visuals;
        visuals.addItem ("Classic", true, stepVisualStyle == StepVisualStyle::Classic,
                         act ([] (GraphicalEnvelopeDisplay& d) { d.setStepVisualStyle (StepVisualStyle::Classic); }));
        visuals.addItem ("Sequencer", true, stepVisualStyle == StepVisualStyle::Sequencer,
                         act ([] (GraphicalEnvelopeDisplay& d) { d.setStepVisualStyle (StepVisualStyle::Sequencer); }));
        menu.addSubMenu ("Step Visuals", visuals);
    }

    juce::PopupMenu snap;

    for (const auto& item : snapItems)
    {
        if (item.text == nullptr)
        {
            snap.addSeparator();
            continue;
        }

        const auto beats = item.beats;
        snap.addItem (item.text, true, snapBeats == beats,
                      act ([beats] (GraphicalEnvelopeDisplay& d) { d.snapBeats = std::clamp (beats, minSnapBeats, maxSnapBeats); }));
    }

    menu.addSubMenu ("Set Snap Grid", snap);
    return menu;
}

void GraphicalEnvelopeDisplay::showEditMenu (bool segmentContext)
{
    auto menu = buildEditMenu (segmentContext);

    // Without a display JUCE cannot show a menu (it would crash trying).
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        return;

    // Returns at once, so the mouse handler that asked for the menu finishes before an entry is
    // chosen. The deletion check closes the menu if the display is destroyed while it is open.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this).withDeletionCheck (*this));
}
