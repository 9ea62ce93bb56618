/*
 * Installs a packaged preset over the loopback server and loads it into a real processor, then
 * compares the live parameters with the preset's values. The package is built from a known state,
 * the flows download and unpack it, and the loadPreset hook passes the record to the processor's
 * preset manager. The processor has to be settled before the install and again before the
 * comparison.
 */
#include "UI/Browser/OnlineInstallFlows.h"

#include "Online/CommunityPackageFixture.h"
#include "Online/LoopbackHttpsServer.h"
#include "Presets/PresetManager.h"
#include "Presets/PresetTestSupport.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Support/MessagePump.h"

#include <gtest/gtest.h>

/*  A Community preset installed from the loopback catalogue into a real processor's sandboxed
    home and loaded: the live sound is the package's preset.
*/
namespace
{
using namespace orvane;
using test::pumpMessagesUntil;

TEST (InstallFlowsOnAProcessor, AnInstalledCommunityPresetLoadsAsThePackagedSound)
{
    // Declared first so that the sandbox is in place before the processor starts and is removed
    // after it.
    test::PresetSandbox box;
    auto processor = std::make_unique<CopperWrenAudioProcessor>();
    auto& manager = processor->getPresetManager();
    // Settled means that the preset scan has ended, no state load is in progress and no undo
    // commit is waiting. Values read earlier could still change.
    const auto settled = [&] {
        return ! manager.getIndex().hasScanThread() && ! processor->isStateLoadGuardRaised() && ! processor->getUndoHistory().isCommitPending();
    };
    ASSERT_TRUE (pumpMessagesUntil (settled));

    // The package's preset: a state unlike the live one in every value it holds.
    auto packaged = test::makePresetState (3210.0f);
    packaged.getChildWithProperty ("id", "OSC1_FINE").setProperty ("value", 7.0, nullptr);
    const auto presetXml = packaged.createXml()->toString().toStdString();
    auto entries = test::glassEntries();
    // Entry 1 is the preset file of the package. The same text is compared with the installed file
    // further down.
    entries[1].data = presetXml;

    test::LoopbackHttpsServer server;
    test::ScopedHttpsOpener opener { server.makeOpener() };
    server.respond ("/wp-json/fernquartz/orvane/v1/presets/glass/download",
                    { 200, { { "Content-Type", "application/zip" } }, [&] {
                         const auto zip = test::makeZip (entries);
                         return std::string (static_cast<const char*> (zip.getData()), zip.getSize());
                     }() });

    online::CatalogService catalog ("https://fernquartz.com/wp-json/fernquartz/orvane/v1");
    OnlineInstallFlows flows (catalog);
    int loadedCalls = 0;
    flows.host.isCatalogueShown = [] { return true; };
    flows.host.resolveState = [&] (const online::DetailResponse& item)
    {
        auto state = makeOnlineInstallState (3, {}, {}, false);
        state.offersInstall = flows.findInstallState (online::makeInstallPackageKey (item)) == nullptr;
        return state;
    };
    flows.host.loadPreset = [&] (const PresetInfo& record, juce::String& error)
    { return manager.loadPreset (record, manager.getActiveCompareSlot(), &error); };
    flows.host.presetLoaded = [&] { ++loadedCalls; };

    auto item = test::glassDetail();
    item.delivery.available = true;
    flows.installCatalogItem (item);
    // A successful install removes its entry. A failed one leaves it, so the wait would run out.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return flows.getInstallStates().empty(); }));
    ASSERT_TRUE (online::isCommunityItemInstalled (item));
    EXPECT_EQ (juce::File (online::getInstalledPackageFolder (test::glassKey).getChildFile ("preset.orvpreset")).loadFileAsString().toStdString(),
               presetXml);

    flows.loadInstalledCatalogItem (item);
    // The message after << is evaluated only when the check fails, so begin() is not dereferenced
    // on an empty map.
    ASSERT_TRUE (flows.getInstallStates().empty()) << flows.getInstallStates().begin()->second.message;
    EXPECT_EQ (loadedCalls, 1);
    ASSERT_TRUE (pumpMessagesUntil (settled));

    // Every value of the packaged state is the live parameter's.
    auto& parameters = processor->getValueTreeState();

    for (const auto& child : packaged)
    {
        if (! child.hasType ("PARAM"))
            continue;

        const auto id = child["id"].toString();
        auto* parameter = parameters.getParameter (id);
        ASSERT_NE (parameter, nullptr) << id;
        // getValue() is normalised to 0..1, while the preset holds real units, so the value is
        // converted first. OSC1_FINE, for instance, has to read 7.0 within 0.001.
        EXPECT_NEAR (parameter->convertFrom0to1 (parameter->getValue()), (double) child["value"], 1.0e-3) << id;
    }

    EXPECT_EQ (manager.getCurrentPresetName(), "Glass");
}
} // namespace
