// A resource table as the resource compiler writes it, with the two names whose hashes the
// lookup is specified by.
const char* namedResourceList[] = {
    "ADDRESSING_MAP_json",
    "WAVETABLE_BEHAVIOR_MODELS_json",
    "synth_overview_png"
};
