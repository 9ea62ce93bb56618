/*
 * Damages one valid state text and one valid sidecar text at random, writes the pairs into a
 * sandbox folder and reads them back three ways. The sidecar reader runs on each file as it is
 * written, then one scan lists the whole folder, and the full validation is run on the scan's
 * answers. A damaged file may be accepted or refused, but it must still get a record, and the scan
 * and the full validation must agree on it.
 */
#include "Presets/PresetIndex.h"
#include "Presets/PresetSidecar.h"
#include "Presets/PresetStateFile.h"

#include "PresetTestSupport.h"
#include "Support/DeadlockWatchdog.h"

#include <gtest/gtest.h>

#include <random>

using namespace orvane;

namespace
{
constexpr int mutationsPerFile = 250;

/** A copy of the text with a few random edits: flipped, dropped, repeated or inserted bytes,
    including the characters that steer the parsers.
*/
std::string mutate (const std::string& text, std::mt19937& random)
{
    static const char steeringBytes[] = "<>\"'=/&;[]{}:,\\0123456789eE-.\x00\xff\xc3\r\n ";
    // The length is passed explicitly because the array holds a zero byte in its middle; built
    // from the bare pointer, the string would end there and lose the bytes after it.
    static const std::string steering (steeringBytes, sizeof (steeringBytes) - 1);
    auto out = text;
    const auto edits = 1 + random() % 4;

    // An edit can empty the text. Stopping then keeps the modulo by out.size() below from dividing
    // by zero.
    for (unsigned e = 0; e < edits && ! out.empty(); ++e)
    {
        const auto at = random() % out.size();

        switch (random() % 5)
        {
            case 0: out[at] = (char) (random() % 256); break;
            // erase and substr clamp their count to the end of the text: in 10 bytes, erasing 16
            // from position 8 removes 2.
            case 1: out.erase (at, 1 + random() % 16); break;
            case 2: out.insert (at, out.substr (at, 1 + random() % 64)); break;
            case 3: out.insert (at, 1, steering[random() % steering.size()]); break;
            default: out.resize (at); break;
        }
    }

    return out;
}

/** Writes the bytes, also none (JUCE's replaceWithData deletes the file instead). */
void writeBytes (const juce::File& file, const std::string& bytes)
{
    // A JUCE FileOutputStream opens an existing file at its end, so without the delete the bytes
    // would be appended to the old ones.
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (out.openedOk());
    out.write (bytes.data(), bytes.size());
}
} // namespace

TEST (PresetFileFuzz, MutatedStateFilesAndSidecarsAreReadOrRefusedNeverCrash)
{
    const orvane::test::DeadlockWatchdog watchdog ("reading mutated preset files", std::chrono::seconds (300));
    orvane::test::PresetSandbox box;
    const auto folder = box.folder ("Presets");

    const auto validState = test::makePresetState().createXml()->toString().toStdString();

    PresetInfo record;
    record.file = folder.getChildFile ("Seed.orvpreset");
    record.name = "Seed";
    record.tags.genre = { "Techno" };
    record.analysis.wtSets = { "A" };
    record.macroSnapshot = { { "Cut", 0.5f } };
    record.generated.emplace();
    const auto validSidecar = presetSidecarToText (record).toStdString();

    // The fixed seed gives the same run of edits each time, so a failing file can be produced
    // again.
    std::mt19937 random (20240521);
    int unreadable = 0, invalid = 0, valid = 0;

    for (int i = 0; i < mutationsPerFile; ++i)
    {
        const auto file = folder.getChildFile ("P" + juce::String (i) + ".orvpreset");
        writeBytes (file, mutate (validState, random));
        writeBytes (getSidecarFileFor (file), mutate (validSidecar, random));

        const auto read = readPresetSidecar (file);
        // However broken the sidecar is, the record must still name its preset file and have a
        // name to show.
        EXPECT_EQ (read.file, file);
        EXPECT_FALSE (read.name.isEmpty());
    }

    PresetIndex::ScanRequest request;
    request.userRoot = folder;
    // The callback never asks to stop, so the count below can demand a record for each file,
    // refused ones included.
    const auto records = PresetIndex::scan (request, [] { return false; });
    ASSERT_EQ (records.size(), (size_t) mutationsPerFile);

    for (const auto& r : records)
    {
        switch (r.validationStatus)
        {
            // The scan's checks without a tree agree with the full validation: what they pass
            // fails at most the Note DNA compile, and what they refuse, it refuses alike.
            case PresetValidationStatus::Unchecked:
            {
                ++valid;
                EXPECT_TRUE (r.validationMessage.isEmpty());
                const auto code = validatePresetState (readPresetStateFile (r.file)).code;
                EXPECT_TRUE (code == 0 || code == 4) << r.name << " " << code;
                break;
            }
            case PresetValidationStatus::Unreadable:
                ++unreadable;
                EXPECT_EQ (r.validationMessage, "Preset XML could not be parsed.");
                EXPECT_FALSE (readPresetStateFile (r.file).isValid()) << r.name;
                break;
            case PresetValidationStatus::Invalid:
                ++invalid;
                EXPECT_EQ (validatePresetState (readPresetStateFile (r.file)).message, r.validationMessage) << r.name;
                break;
            case PresetValidationStatus::Valid:
                ADD_FAILURE() << "the scan validated " << r.name << " in full";
                break;
        }
    }

    // Without these two checks the loop could pass while one side of the switch was never reached.
    EXPECT_GT (unreadable, 0) << "the mutations do break files";
    EXPECT_GT (valid + invalid, 0) << "and some still parse";
}
