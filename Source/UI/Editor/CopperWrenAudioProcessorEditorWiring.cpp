#include "CopperWrenAudioProcessorEditor.h"

#include "EditorUtilities.h"
#include "Presets/PresetManager.h"
#include "Processor/CopperWrenAudioProcessor.h"
#include "Processor/State/GlobalSettingsFile.h"

/*  The main menu's callbacks: skins, interface scale, the monitor fit, the performance page's
    startup camera and the preset library. The master section's own settings (its etched skin
    and floating readout) join once that section offers them; until then their items show
    unticked and do nothing.
*/
void CopperWrenAudioProcessorEditor::installMainMenuCallbacks()
{
    header->onSelectSkin = [this] (const juce::String& key) { applyTheme (key, 1, true); };

    header->getInterfaceScale = [this] { return uiScale; };
    header->isScaleToMonitorEnabled = [this] { return scaleToMonitorEnabled; };

    // A chosen scale ends the monitor fit, which would otherwise replace it.
    header->onInterfaceScaleChosen = [this] (float scale)
    {
        if (scaleToMonitorEnabled)
            setScaleToMonitor (false);

        setUiScale (scale);
    };

    header->onScaleToMonitorChanged = [this] (bool enabled) { setScaleToMonitor (enabled); };

    header->isStartupCameraFree = [] { return readGenomeStartupCamera() == "free"; };
    header->onStartupCameraChanged = [] (bool free)
    {
        if (auto* settings = getGlobalSettingsFile())
        {
            settings->setValue ("genomeStartupCamera", free ? "free" : "overview");
            settings->saveIfNeeded();
        }
    };
}
