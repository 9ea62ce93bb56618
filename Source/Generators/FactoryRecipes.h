#pragma once

#include <vector>

/*  The 33 factory table creators, in table order. Each is a FactoryWavetableCreator:
    it fills the vector with 64 conditioned frames of 2048 samples and keeps nothing after
    it returns, so two calls give identical tables.
*/
namespace ORVANE::Generators::FactoryRecipes
{

void evolvingAnalog (std::vector<float>&);
void digitalAggression (std::vector<float>&);
void acousticHybrids (std::vector<float>&);
void junoChorusPad (std::vector<float>&);
void moogBassMorph (std::vector<float>&);
void acidScreamer (std::vector<float>&);
void polyphonicBrass (std::vector<float>&);
void softSyncLead (std::vector<float>&);
void neuroBassFormant (std::vector<float>&);
void glassyWavescanner (std::vector<float>&);
void wavefolderMayhem (std::vector<float>&);
void glitchAndStutter (std::vector<float>&);
void fmGrowlMachine (std::vector<float>&);
void metallicBell (std::vector<float>&);
void humanChoir (std::vector<float>&);
void crystalSpires (std::vector<float>&);
void resonantFeedback (std::vector<float>&);
void phasedInterference (std::vector<float>&);
void recursiveDistortion (std::vector<float>&);

void harmonicManifold (std::vector<float>&);
void goldenChoir (std::vector<float>&);
void phiSupersaw (std::vector<float>&);
void tamedChaos (std::vector<float>&);
void bioMechanicalVoice (std::vector<float>&);
void lorenzAttractorTrace (std::vector<float>&);
void cryogenicBuckling (std::vector<float>&);
void recursiveFoldDistort (std::vector<float>&);
void quantumQuantizer (std::vector<float>&);
void shepardRissetSpiral (std::vector<float>&);
void plasmaInteraction (std::vector<float>&);
void hyperCombFeedback (std::vector<float>&);
void tchebyshevMorph (std::vector<float>&);
void voidTextureScramble (std::vector<float>&);

/** One step of "Recursive Distortion" on n samples: drive, fold and a share of the
    plain sine, then a rescale to peak 0.95.
*/
void recursiveDistortStep (float* v, int n, float drive, float fold, float sineShare);

} // namespace ORVANE::Generators::FactoryRecipes
