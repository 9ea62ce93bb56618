/*
 * Tests the shape text, the view maths and the undo history of GraphicalEnvelopeDisplay without
 * painting anything. The text tests write and load JSON and feed the same texts to
 * MsegShapePublication, so that the editor shows the points, shapes and step grid the voices play.
 * The maths tests set size, zoom and view centre directly and compare fitting, snapping and hit
 * testing with hand-worked numbers. The history tests build on the text format, since undo
 * snapshots are shape texts that have to load again before an entry moves.
 */
#include "UI/Envelopes/GraphicalEnvelopeDisplay.h"

#include "Processor/Modulation/MsegShapeJson.h"
#include "Processor/Modulation/MsegShapePublication.h"
#include "Support/HostileJson.h"

#include <gtest/gtest.h>

using ORVANE::Envelopes::SegmentShape;

namespace
{
//==============================================================================
TEST (GraphicalEnvelopeDisplayText, WritesSixKeysWithPointsSortedAndSegmentsInEditorOrder)
{
    GraphicalEnvelopeDisplay display;
    // The points are out of time order on purpose. Writing sorts them by time, while the segments
    // keep their places, so the Sine segment stays first.
    display.points = { { 0.5, 1.0, 0.25f }, { 0.0, 0.0, 0.0f }, { 1.0, 0.2, -0.5f } };
    display.segments = { { (int) SegmentShape::Sine, 0.5f }, { (int) SegmentShape::Step, -1.0f } };
    display.stepVisualStyle = StepVisualStyle::Sequencer;

    const auto written = juce::JSON::parse (display.shapeToJson());
    auto* object = written.getDynamicObject();
    // The object is dereferenced below, so the test has to end here if the text did not parse to
    // an object.
    ASSERT_NE (object, nullptr);

    juce::StringArray keys;
    for (const auto& property : object->getProperties())
        keys.add (property.name.toString());
    // The joined names check the order of the keys as well as their presence.
    EXPECT_EQ (keys.joinIntoString (","), "points,segments,segTension,stepGridEnabled,stepGridSteps,stepVisualStyle");

    juce::StringArray pointKeys;
    for (const auto& property : written["points"][0].getDynamicObject()->getProperties())
        pointKeys.add (property.name.toString());
    EXPECT_EQ (pointKeys.joinIntoString (","), "t,l,c");

    const auto golden = juce::JSON::parse (R"({"points": [{"t": 0.0, "l": 0.0, "c": 0.0}, {"t": 0.5, "l": 1.0, "c": 0.25},
                                                           {"t": 1.0, "l": 0.2, "c": -0.5}],
                                               "segments": [2, 16], "segTension": [0.5, -1.0],
                                               "stepGridEnabled": false, "stepGridSteps": 0, "stepVisualStyle": "sequencer"})");
    // Both sides are printed by the same function, so spacing in the golden text does not matter,
    // but values and key order do.
    EXPECT_EQ (juce::JSON::toString (written), juce::JSON::toString (golden));
}

TEST (GraphicalEnvelopeDisplayText, AValidShapeLoadsUnchanged)
{
    GraphicalEnvelopeDisplay source;
    source.points = { { 0.0, 0.1, 0.0f }, { 0.3, 0.9, 0.5f }, { 0.7, 0.4, -1.0f }, { 2.0, 0.0, 0.0f } };
    // Four points need three segments. With any other number the loader would replace them, and
    // the two texts would differ.
    source.segments = { { 0, 0.75f }, { (int) SegmentShape::Bounce, 0.0f }, { (int) SegmentShape::Stair, 0.0f } };
    const auto text = source.shapeToJson();

    GraphicalEnvelopeDisplay loaded;
    ASSERT_TRUE (loaded.loadShapeJson (text));
    EXPECT_EQ (loaded.shapeToJson(), text);
    // The length of a shape is the time of its last point.
    EXPECT_FLOAT_EQ (loaded.shapeLength, 2.0f);
}

//==============================================================================
/*  The editor and a publication to the voices read the same text. A text the editor refuses
    leaves its callers showing the published shape, which it then loads.
*/
struct VoicesCase
{
    // One text with the result expected from the editor and the publication alike. When
    // editorLoadsText is false, points counts the published shape that the editor loads instead.
    // The steps in grid are compared only when the grid is enabled, so the 1 in disabled rows has
    // no effect.
    const char* name;
    juce::String text;
    bool useLfoRole;
    bool editorLoadsText;
    size_t points;
    ORVANE::Envelopes::MsegStepGrid grid;
};

// Returns a bare JSON array, usable as the value of a "points" key or as a whole text with an
// array root. Times and levels keep six decimals and the curve is 0 throughout.
juce::String pointsText (std::initializer_list<std::pair<double, double>> timesAndLevels)
{
    juce::StringArray items;
    for (const auto& [t, l] : timesAndLevels)
        items.add ("{\"t\": " + juce::String (t, 6) + ", \"l\": " + juce::String (l, 6) + ", \"c\": 0}");
    return "[" + items.joinIntoString (", ") + "]";
}

// Nine points joined by eight segments of shape 16, with no grid keys, so a step grid can only be
// inferred from the even spacing. With an oddGap of 0.125 the gaps add up to 1 and average 0.125,
// and 0.13 and 0.12 are 4 % off. With 0.14 the average is 0.1269 and that gap is about 10 % too
// long, so no grid is found.
juce::String legacySteps (double oddGap)
{
    const double gaps[] { 0.125, 0.125, 0.13, 0.125, 0.12, oddGap, 0.125, 0.125 };
    juce::StringArray items { "{\"t\": 0, \"l\": 0.5}" };
    double t = 0.0;
    for (const auto gap : gaps)
        items.add ("{\"t\": " + juce::String (t += gap, 6) + ", \"l\": 0.5}");
    return R"({"points": [)" + items.joinIntoString (", ") + R"(], "segments": [16, 16, 16, 16, 16, 16, 16, 16]})";
}

// Points 0.01 s apart, so three decimals keep the times distinct and rising.
juce::String manyPoints (int count)
{
    juce::StringArray items;
    for (int i = 0; i < count; ++i)
        items.add ("{\"t\": " + juce::String (i * 0.01, 3) + ", \"l\": 0.5, \"c\": 0}");
    return R"({"points": [)" + items.joinIntoString (",") + "]}";
}

// Brackets only, with no point inside, so this tries the depth of the nesting and nothing else.
juce::String nested (int depth)
{
    return R"({"points": )" + juce::String::repeatedString ("[", depth) + juce::String::repeatedString ("]", depth) + "}";
}

const juce::String threePoints = pointsText ({ { 0.0, 0.0 }, { 0.5, 1.0 }, { 1.0, 0.0 } });

// The table shared by two tests, which find some rows by name, so renaming a row means changing
// those lookups too.
std::vector<VoicesCase> voicesCases()
{
    // 1e400 is too large for a double, and a point with such a time is dropped: three points
    // become two and still load, while two become one and the text is refused. Enabled grids are
    // held to 1 to 128 steps, so 0 becomes 1 and 500 becomes 128. Evenly spaced legacy steps turn
    // the grid on even where the text says false.
    return {
        { "dual form with an empty lfo", R"({"env": {"points": )" + threePoints + R"(, "segments": [2, 2]}, "lfo": {}})", true, true, 3, { false, 1 } },
        { "plain shape", R"({"points": )" + threePoints + R"(, "segments": [7, 8], "segTension": [0.5, 0.5]})", false, true, 3, { false, 1 } },
        { "segments of the wrong length", R"({"points": )" + threePoints + R"(, "segments": [2], "segTension": [0.5]})", false, true, 3, { false, 1 } },
        { "array root", threePoints, false, false, 3, { false, 1 } },
        { "grid on with 0 steps", R"({"points": )" + threePoints + R"(, "stepGridEnabled": true, "stepGridSteps": 0})", false, true, 3, { true, 1 } },
        { "grid on with 500 steps", R"({"points": )" + threePoints + R"(, "stepGridEnabled": true, "stepGridSteps": 500})", false, true, 3, { true, 128 } },
        { "grid on without steps", R"({"points": )" + threePoints + R"(, "stepGridEnabled": true})", false, true, 3, { true, 1 } },
        { "legacy steps within 5 %", legacySteps (0.125), false, true, 9, { true, 8 } },
        { "legacy steps with one gap of 0.14", legacySteps (0.14), false, true, 9, { false, 1 } },
        { "legacy steps with the grid set off", legacySteps (0.125).replace ("]}", "], \"stepGridEnabled\": false}"), false, true, 9, { true, 8 } },
        { "capital Sequencer", R"({"points": )" + threePoints + R"(, "stepVisualStyle": "Sequencer"})", false, true, 3, { false, 1 } },
        { "NaN", R"({"points": [{"t": NaN, "l": 0.5}, {"t": 1, "l": 0.5}, {"t": 2, "l": 0.5}]})", false, false, 4, { false, 1 } },
        { "time 1e400", R"({"points": [{"t": 1e400, "l": 0.5}, {"t": 1, "l": 0.5}, {"t": 2, "l": 0.5}]})", false, true, 2, { false, 1 } },
        { "only one finite point", R"({"points": [{"t": 1e400, "l": 0.5}, {"t": 1, "l": 0.5}]})", false, false, 4, { false, 1 } },
        { "levels 50 and -3", R"({"points": [{"t": 0, "l": 50}, {"t": 1, "l": -3}], "segments": [1]})", false, true, 2, { false, 1 } },
        { "2,000 points", manyPoints (2000), false, true, (size_t) ORVANE::Envelopes::maxShapePoints, { false, 1 } },
        { "nested 100 deep", nested (100), false, false, 4, { false, 1 } },
    };
}

TEST (GraphicalEnvelopeDisplayText, HoldsWhatThePublicationPlaysForEveryText)
{
    for (const auto& c : voicesCases())
    {
        SCOPED_TRACE (c.name);
        MsegShapePublication publication;
        publication.publishText (0, c.text, c.useLfoRole);

        GraphicalEnvelopeDisplay display;
        // The publication picks the role from the whole text itself, whereas the editor is handed
        // the part already picked, with the same useLfoRole for both.
        const auto role = ORVANE::Envelopes::selectMsegShapeJson (c.text, c.useLfoRole);
        const auto loaded = display.loadShapeJson (role);
        EXPECT_EQ (loaded, c.editorLoadsText);

        if (! loaded)
        {
            // This is the route a caller takes after a refusal. The published text has to load, or
            // there would be nothing to compare.
            ASSERT_TRUE (display.loadShapeJson (publication.getPublishedJson (0)));
        }

        const auto published = publication.getPoints (0);
        const auto shapes = publication.getSegmentShapes (0);
        ASSERT_NE (published, nullptr);
        // The sizes are asserted because the loops below index both sides by the same counter.
        ASSERT_EQ (display.points.size(), c.points);
        ASSERT_EQ (published->size(), c.points);
        ASSERT_EQ (display.segments.size(), shapes->size());

        for (size_t i = 0; i < c.points; ++i)
        {
            // The comparison is exact, without a tolerance, because both sides are meant to read
            // and clamp the numbers in the same way.
            EXPECT_EQ (display.points[i].t, (*published)[i].t);
            EXPECT_EQ (display.points[i].l, (*published)[i].l);
            EXPECT_EQ (display.points[i].c, (*published)[i].c);
            EXPECT_TRUE (display.points[i].l >= 0.0 && display.points[i].l <= 1.0);
        }

        // Only the shapes are compared here; tensions are checked in the next test.
        for (size_t i = 0; i < shapes->size(); ++i)
            EXPECT_EQ (display.segments[i].shape, (int) (*shapes)[i]);

        // Whether the grid is on must agree for every text, but a step count means something only
        // while it is on.
        const auto grid = publication.getStepGrid (0);
        EXPECT_EQ (grid.enabled, c.grid.enabled);
        EXPECT_EQ (display.stepGridEnabled, grid.enabled);

        if (grid.enabled)
        {
            EXPECT_EQ (grid.steps, c.grid.steps);
            EXPECT_EQ (display.stepGridSteps, grid.steps);
        }
    }
}

TEST (GraphicalEnvelopeDisplayText, KeepsWhatTheTextAloneCarries)
{
    const auto cases = voicesCases();
    // The name has to be one from the table, because the row found is read straight away.
    const auto find = [&cases] (const char* name) { return std::find_if (cases.begin(), cases.end(), [name] (auto& c) { return juce::String (c.name) == name; })->text; };

    // A plain shape passes the role selection unchanged, character for character.
    const auto plain = find ("plain shape");
    EXPECT_EQ (ORVANE::Envelopes::selectMsegShapeJson (plain, true), plain);

    GraphicalEnvelopeDisplay display;
    ASSERT_TRUE (display.loadShapeJson (plain));
    // Shape 7 is ExpUp, and a tension belongs to the segment at the same index.
    EXPECT_EQ (display.segments[0], (MsegSegment { (int) SegmentShape::ExpUp, 0.5f }));

    // Tensions of segments that were replaced are dropped with them.
    ASSERT_TRUE (display.loadShapeJson (find ("segments of the wrong length")));
    // Three points need two segments and the text has one, so both become default ones and its
    // tension of 0.5 is gone.
    EXPECT_EQ (display.segments, std::vector<MsegSegment> (2, MsegSegment {}));

    display.stepVisualStyle = StepVisualStyle::Sequencer;
    ASSERT_TRUE (display.loadShapeJson (find ("capital Sequencer")));
    // The style is matched with its case: the writer puts "sequencer" in lower case, and
    // "Sequencer" reads as Classic.
    EXPECT_EQ (display.stepVisualStyle, StepVisualStyle::Classic);

    // An enabled grid without a style key draws Classic; a text without either keeps the style.
    display.stepVisualStyle = StepVisualStyle::Sequencer;
    ASSERT_TRUE (display.loadShapeJson (find ("grid on with 500 steps")));
    EXPECT_EQ (display.stepVisualStyle, StepVisualStyle::Classic);
    display.stepVisualStyle = StepVisualStyle::Sequencer;
    ASSERT_TRUE (display.loadShapeJson (plain));
    EXPECT_EQ (display.stepVisualStyle, StepVisualStyle::Sequencer);

    // Tensions out of range or not finite are clamped or read as 0.
    ASSERT_TRUE (display.loadShapeJson (R"({"points": )" + threePoints + R"(, "segments": [0, 0], "segTension": [7, 1e400]})"));
    EXPECT_EQ (display.segments[0].tension, 1.0f);
    EXPECT_EQ (display.segments[1].tension, 0.0f);
}

TEST (GraphicalEnvelopeDisplayText, ARefusedTextChangesNothing)
{
    GraphicalEnvelopeDisplay display;
    // Nine points with an inferred grid differ from a new display, so a refusal that fell back to
    // a default shape would show up in the comparison.
    display.loadShapeJson (legacySteps (0.125));
    display.pushUndoState();
    const auto before = display.shapeToJson();

    for (const auto& text : { juce::String(), juce::String ("not json"), juce::String ("[1, 2]"), juce::String ("{}"),
                              juce::String (R"({"points": []})"), juce::String (R"({"points": [{"t": 0}, 5]})"),
                              juce::String (R"({"points": 3})"), orvane::test::jsonNestingBypass(),
                              R"({"points": )" + orvane::test::jsonNestingBypass() + "}" })
    {
        SCOPED_TRACE (text.substring (0, 40));
        EXPECT_FALSE (display.loadShapeJson (text));
        EXPECT_EQ (display.shapeToJson(), before);
        // The entry pushed above is still the only one: a refused text neither adds to the history
        // nor clears it.
        EXPECT_EQ (display.undoStack.size(), 1u);
    }
}

//==============================================================================
TEST (GraphicalEnvelopeDisplayMaths, FitsTheViewAndClampsTheZoom)
{
    GraphicalEnvelopeDisplay display;
    display.setSize (500, 200);
    display.setMsegMode (true);
    display.resized();
    // 500 pixels at 0.0021 s show 1.05 s, and the centre of 0.525 is half of that, so the fitted
    // view begins at time 0.
    EXPECT_NEAR (display.secondsPerPixel, 0.0021, 1.0e-12);
    EXPECT_NEAR (display.viewCentre, 0.525, 1.0e-12);
    EXPECT_TRUE (display.autoFit);

    // 30 s played plus a 30 s tail on 500 pixels.
    display.points.back().t = 1.0;
    display.shapeLength = 1.0f;
    display.setTimeScale (100.0f);
    EXPECT_FLOAT_EQ (display.playedDuration, 30.0f);
    display.setReleaseTail (30.0f);
    // 60 s on 500 pixels would need at least 0.12 s a pixel, so the zoom stops at its upper limit
    // of 0.1.
    EXPECT_EQ (display.secondsPerPixel, 0.1);

    display.setSize (6000, 200);
    display.setReleaseTail (0.0f);
    display.setTimeScale (0.0f);
    // A time scale of 0 still plays for 0.05 s, so the duration does not collapse to nothing.
    EXPECT_FLOAT_EQ (display.playedDuration, 0.05f);
    // 0.05 s on 6000 pixels would be about 0.000008 s a pixel, below the lower limit, so the limit
    // is what remains.
    EXPECT_EQ (display.secondsPerPixel, 0.00001);
}

TEST (GraphicalEnvelopeDisplayMaths, SnapsTimesToTheActiveGrid)
{
    GraphicalEnvelopeDisplay display;
    display.setSize (500, 200);
    display.setMsegMode (true);
    display.setLfoMode (1);

    // The LFO grid has 16 divisions here: 0.37 x 16 = 5.92 rounds to 6, and 6 / 16 = 0.375. The
    // second argument asks for snapping and the third suspends it.
    EXPECT_NEAR (display.snapTime (0.37, false, false), 0.375, 1.0e-12);
    EXPECT_EQ (display.snapTime (0.37, false, true), 0.37);
    // Times before the start are held at 0.
    EXPECT_EQ (display.snapTime (-0.2, false, false), 0.0);

    // Envelope mode snaps only when asked, to the zoom's grid: a tenth of the visible span.
    display.setLfoMode (0);
    EXPECT_EQ (display.snapTime (0.37, false, false), 0.37);
    display.secondsPerPixel = 1.0 / 500.0;
    // 500 pixels now show 1 s, so the grid step is 0.1 and 0.37 goes to 0.4.
    EXPECT_NEAR (display.snapTime (0.37, true, false), 0.4, 1.0e-12);
    display.secondsPerPixel = 3.0 / 500.0;
    display.snapEnabled = true;
    // With snapEnabled set, no argument has to ask. The visible 3 s give a step of 0.5, and 0.8 /
    // 0.5 = 1.6 rounds to 2 steps.
    EXPECT_NEAR (display.snapTime (0.8, false, false), 1.0, 1.0e-12);

    display.tempoSyncEnabled = true; // a sixteenth at 120 BPM
    // A sixteenth lasts 0.125 s, and 0.2 / 0.125 = 1.6 rounds to 2. The zoom's step of 0.5 would
    // have given 0, so this shows that the tempo grid takes over.
    EXPECT_NEAR (display.snapTime (0.2, false, false), 0.25, 1.0e-12);

    struct GridCase
    {
        double span, step;
    };
    // A tenth of the span is brought to a round step, so 3.0 gives 0.3 and then 0.5. The last two
    // rows show the ends of the range: a tenth would be 0.0001 and 500, but the steps are 0.001
    // and 120.
    for (const auto c : { GridCase { 1.0, 0.1 }, GridCase { 3.0, 0.5 }, GridCase { 0.001, 0.001 }, GridCase { 5000.0, 120.0 } })
        EXPECT_EQ (GraphicalEnvelopeDisplay::niceGridStep (c.span), c.step) << c.span;
}

TEST (GraphicalEnvelopeDisplayMaths, HitTestsPointsAndChords)
{
    GraphicalEnvelopeDisplay display;
    display.setSize (500, 206);
    display.setMsegMode (true);
    display.secondsPerPixel = 0.01;
    display.viewCentre = 2.5; // time 0 at x 0, 100 pixels a second

    display.points = { { 1.0, 0.5, 0.0f }, { 1.05, 0.5, 0.0f }, { 3.0, 0.5, 0.0f } };
    // The pointer is 4 pixels from the first point and 1 from the second. Both are within reach
    // and the lower index wins, not the smaller distance.
    EXPECT_EQ (display.hitTestPoint ({ 104, 106 }), 0); // nearer the second, 5 pixels apart
    // Now the first point is 12 pixels away and out of reach, while the second is 7 away.
    EXPECT_EQ (display.hitTestPoint ({ 112, 106 }), 1);
    EXPECT_EQ (display.hitTestPoint ({ 200, 106 }), -1);
    EXPECT_EQ (display.hitTestSegment ({ 200, 110 }), 1);
    // The chord lies at y 106, so this is 9 pixels off and misses, where the 4 pixels above still
    // hit.
    EXPECT_EQ (display.hitTestSegment ({ 200, 115 }), -1);

    // A chord of 12 pixels or less is never hit, wherever the pointer is.
    for (const auto length : { 5.0, 12.0 })
    {
        display.points = { { 1.0, 0.5, 0.0f }, { 1.0 + length / 100.0, 0.5, 0.0f } };

        // Sweeps 1,000 pointer positions around the chord, which starts at x 100, reaching beyond
        // both of its ends as well as above and below it.
        for (int x = 80; x < 130; ++x)
            for (int y = 96; y < 116; ++y)
                ASSERT_EQ (display.hitTestSegment ({ x, y }), -1) << length << " " << x << "," << y;
    }

    // 16 pixels leave room between the ends' 10-pixel circles within 8 pixels of the chord.
    display.points = { { 1.0, 0.5, 0.0f }, { 1.16, 0.5, 0.0f } };
    // The pointer is 7 pixels below the middle of the chord, and its distance to either end is the
    // root of 8 x 8 + 7 x 7, about 10.6, just outside the circles.
    EXPECT_EQ (display.hitTestSegment ({ 108, 113 }), 0);
}

TEST (GraphicalEnvelopeDisplayMaths, ANewDisplayOutlinesTheDefaultDahdsr)
{
    GraphicalEnvelopeDisplay display;
    display.setSize (500, 200);
    EXPECT_EQ (display.msegMode, 0);
    // The outline keeps 2 pixels free at the left and right, which leaves 496, and spans 4 s: 0.01
    // / 4 = 0.0025 of the width.
    EXPECT_FLOAT_EQ (display.dahdsrToScreen (0.01, 1.0).x, 2.0f + 496.0f * 0.0025f);
    EXPECT_FLOAT_EQ (display.dahdsrToScreen (0.01, 1.0).y, 6.0f);
    EXPECT_FLOAT_EQ (display.dahdsrToScreen (4.0, 0.0).y, 198.0f);
    EXPECT_TRUE (display.curvePath.getBounds().contains (display.dahdsrToScreen (0.01, 1.0)));
}

//==============================================================================
TEST (GraphicalEnvelopeDisplayHistory, KeepsDistinctSnapshotsUpToItsLimit)
{
    GraphicalEnvelopeDisplay display;
    display.pushUndoState();
    display.pushUndoState();
    // The second push finds the same text on top of the stack and adds nothing.
    EXPECT_EQ (display.undoStack.size(), 1u);

    const auto first = display.undoStack.front();

    for (int i = 1; i <= 64; ++i)
    {
        // A new level each time makes every snapshot differ from the one before. With the first
        // that is 65, one more than the stack holds, so the oldest has to go.
        display.points.back().l = i / 100.0;
        display.pushUndoState();
    }

    EXPECT_EQ (display.undoStack.size(), 64u);
    EXPECT_NE (display.undoStack.front(), first);
}

TEST (GraphicalEnvelopeDisplayHistory, UndoAndRedoMoveEntriesOnlyWhenTheSnapshotLoads)
{
    GraphicalEnvelopeDisplay display;
    juce::StringArray changes;
    display.onShapeChanged = [&changes] (const juce::String& text) { changes.add (text); };
    // Loading makes the segments fit the points, so the segment is set beforehand to let the
    // restored text equal the original.
    display.segments = { MsegSegment {} };

    const auto original = display.shapeToJson();
    display.pushUndoState();
    display.points.back().l = 0.25;
    const auto edited = display.shapeToJson();

    display.undo();
    EXPECT_EQ (display.shapeToJson(), original);
    // Undo puts the state it leaves on the redo stack, which is what lets redo bring the edit
    // back.
    EXPECT_EQ (display.redoStack, std::vector<juce::String> { edited });
    display.redo();
    EXPECT_EQ (display.shapeToJson(), edited);
    // Undo and redo each report the shape they restored, once and in that order.
    EXPECT_EQ (changes, juce::StringArray (original, edited));

    // A snapshot that does not load stays where it is, and so does everything else.
    display.undoStack = { "broken" };
    display.redoStack = { "also broken" };
    display.undo();
    display.redo();
    EXPECT_EQ (display.undoStack, std::vector<juce::String> { "broken" });
    EXPECT_EQ (display.redoStack, std::vector<juce::String> { "also broken" });
    EXPECT_EQ (display.shapeToJson(), edited);
    // Still the two reports from before: a snapshot that fails to load does not notify anyone.
    EXPECT_EQ (changes.size(), 2);
}

TEST (GraphicalEnvelopeDisplayHistory, ResetsToTheDefaultShapeOfItsMode)
{
    struct ResetCase
    {
        int lfoMode;
        std::vector<ORVANE::Envelopes::ModPoint> points;
    };
    // LFO mode resets to a cycle of four points that ends at the level it starts from, envelope
    // mode to a rise within 0.001 s and a level held until 0.5 s.
    const ResetCase cases[] { { 1, { { 0.0, 0.5 }, { 0.25, 1.0 }, { 0.75, 0.0 }, { 1.0, 0.5 } } },
                              { 0, { { 0.0, 0.0 }, { 0.001, 1.0 }, { 0.5, 1.0 } } } };

    for (const auto& c : cases)
    {
        GraphicalEnvelopeDisplay display;
        display.setMsegMode (true);
        display.setLfoMode (c.lfoMode);
        // The step shape turns the grid on, so the check that it is off afterwards depends on the
        // reset. The callback is attached after this load, so only the reset is counted.
        display.loadShapeJson (legacySteps (0.125));
        int changes = 0;
        display.onShapeChanged = [&changes] (const juce::String&) { ++changes; };

        display.resetShape();
        ASSERT_EQ (display.points.size(), c.points.size());
        for (size_t i = 0; i < c.points.size(); ++i)
            EXPECT_TRUE (display.points[i].t == c.points[i].t && display.points[i].l == c.points[i].l) << i;

        EXPECT_EQ (display.segments, std::vector<MsegSegment> (c.points.size() - 1, MsegSegment { (int) SegmentShape::Linear, 0.0f }));
        EXPECT_FALSE (display.stepGridEnabled);
        // The reset stores the shape it replaces, so it can be undone; the load before it left no
        // entry.
        EXPECT_EQ (display.undoStack.size(), 1u);
        EXPECT_EQ (changes, 1);
    }
}
} // namespace
