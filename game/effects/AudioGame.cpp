/*
 * Fills the sound bank when it wakes and starts or stops the scene's ambient sources to match the
 * sound option. Two groups of sources are handled: those whose object name contains "fx", searched
 * for on each update, and those added to activeSources by hand. Adding a source only records it;
 * SceneFXUpdate is what plays or stops it. The list may hold references to destroyed sources,
 * which the next update removes.
 */
#include "game/effects/AudioGame.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "game/effects/SoundBankFile.h"
#include "game/foundation/GameSettings.h"

// Binds each name to its member so that reflection can reach the bank by name. A new item needs an
// entry here as well as a member in the header, or reflection does not see it. Lists such as sonar
// are registered in the same way as single items.
TARNEL_REGISTER(AudioGame, engine::Behaviour) {
    t.Field("bank", &AudioGame::bank)
        .Field("tutorial", &AudioGame::tutorial)
        .Field("maze", &AudioGame::maze)
        .Field("gorge", &AudioGame::gorge)
        .Field("gorge2", &AudioGame::gorge2)
        .Field("stonehenge", &AudioGame::stonehenge)
        .Field("stones8", &AudioGame::stones8)
        .Field("stones8_2", &AudioGame::stones8_2)
        .Field("focus", &AudioGame::focus)
        .Field("planetarium_intro", &AudioGame::planetarium_intro)
        .Field("planetarium_level", &AudioGame::planetarium_level)
        .Field("planetarium_tower", &AudioGame::planetarium_tower)
        .Field("planetarium_end", &AudioGame::planetarium_end)
        .Field("lvl_01_whiteGate", &AudioGame::lvl_01_whiteGate)
        .Field("lvl_03_middle", &AudioGame::lvl_03_middle)
        .Field("planetarium_sky", &AudioGame::planetarium_sky)
        .Field("buttonTap", &AudioGame::buttonTap)
        .Field("pauseTap", &AudioGame::pauseTap)
        .Field("puzzleCompleteBad", &AudioGame::puzzleCompleteBad)
        .Field("puzzleCompleteSuccess", &AudioGame::puzzleCompleteSuccess)
        .Field("puzzleEnter", &AudioGame::puzzleEnter)
        .Field("puzzleExit", &AudioGame::puzzleExit)
        .Field("puzzleSlotClick", &AudioGame::puzzleSlotClick)
        .Field("puzzleLineComplete", &AudioGame::puzzleLineComplete)
        .Field("puzzleBoxOpen", &AudioGame::puzzleBoxOpen)
        .Field("puzzleBoxOrnament", &AudioGame::puzzleBoxOrnament)
        .Field("tarnelRotate", &AudioGame::tarnelRotate)
        .Field("slideSegment", &AudioGame::slideSegment)
        .Field("pickArtPiece", &AudioGame::pickArtPiece)
        .Field("completeArtPieces", &AudioGame::completeArtPieces)
        .Field("artPieceFit", &AudioGame::artPieceFit)
        .Field("tarnelEcho", &AudioGame::tarnelEcho)
        .Field("doorUnlock", &AudioGame::doorUnlock)
        .Field("doorOpen", &AudioGame::doorOpen)
        .Field("stoneTrigger1", &AudioGame::stoneTrigger1)
        .Field("stoneTrigger2", &AudioGame::stoneTrigger2)
        .Field("tarnelUnlock", &AudioGame::tarnelUnlock)
        .Field("tarnelUnlockDebris", &AudioGame::tarnelUnlockDebris)
        .Field("tarnelCompleted", &AudioGame::tarnelCompleted)
        .Field("gateOpen", &AudioGame::gateOpen)
        .Field("woodGateDrop", &AudioGame::woodGateDrop)
        .Field("teleport", &AudioGame::teleport)
        .Field("rollingStone", &AudioGame::rollingStone)
        .Field("shiftingStones", &AudioGame::shiftingStones)
        .Field("crystalVanish", &AudioGame::crystalVanish)
        .Field("laserShoot", &AudioGame::laserShoot)
        .Field("energySurge", &AudioGame::energySurge)
        .Field("slidingDoor", &AudioGame::slidingDoor)
        .Field("iceExplosion", &AudioGame::iceExplosion)
        .Field("grassDrag", &AudioGame::grassDrag)
        .Field("stoneDrag", &AudioGame::stoneDrag)
        .Field("stoneDrag2", &AudioGame::stoneDrag2)
        .Field("lightIgnite", &AudioGame::lightIgnite)
        .Field("liftStones", &AudioGame::liftStones)
        .Field("buzz", &AudioGame::buzz)
        .Field("islandMove", &AudioGame::islandMove)
        .Field("heartbeat", &AudioGame::heartbeat)
        .Field("laserCannonPulse", &AudioGame::laserCannonPulse)
        .Field("treeOutro", &AudioGame::treeOutro)
        .Field("fireExplosion", &AudioGame::fireExplosion)
        .Field("pop", &AudioGame::pop)
        .Field("tremor", &AudioGame::tremor)
        .Field("dissolve", &AudioGame::dissolve)
        .Field("ringsSurprise", &AudioGame::ringsSurprise)
        .Field("ringFlash", &AudioGame::ringFlash)
        .Field("sonar", &AudioGame::sonar)
        .Field("stoneHit", &AudioGame::stoneHit)
        .Field("grassHit", &AudioGame::grassHit)
        .Field("waterHit", &AudioGame::waterHit)
        .Field("woodJump", &AudioGame::woodJump)
        .Field("activeSources", &AudioGame::activeSources);
}

// The bank is filled first, then the sources that exist at this moment are brought in line with
// the saved option. An empty path skips the filling but not the update.
void AudioGame::Awake() {
    if (!bank.empty()) SoundBankFile::Fill(*this, bank);
    SceneFXUpdate(IsSoundsPlayable());
}

// Duplicates are not checked, so a source added twice is started or stopped twice per update.
void AudioGame::AddActiveSource(SoundSource* source) {
    activeSources.emplace_back(source);
}

// Removes every entry for the source, so duplicates go together. The comparison is by the object's
// address; entries whose object is gone read as null and stay until SceneFXUpdate, unless null is
// passed here.
void AudioGame::RemoveActiveSource(SoundSource* source) {
    std::erase_if(activeSources, [&](const engine::Ref<SoundSource>& s) { return s.Get() == source; });
}

// Without a settings object the answer is the default of a fresh Options, so sound can be decided
// before any settings exist.
bool AudioGame::IsSoundsPlayable() {
    auto* settings = GameSettings::Instance();
    return settings ? settings->saveData.options.sound : Options{}.sound;
}

namespace {

void StartOrStop(SoundSource& source, bool sound) {
    if (sound)
        source.Source().Play();
    else
        source.Source().Stop();
}

} // namespace

// Both groups get the same value, so a source that is in each of them is simply told twice. The
// name search covers the whole scene set on each call, which makes this a call for option changes,
// not for every frame.
void AudioGame::SceneFXUpdate(bool sound) {
    for (SoundSource* source : engine::Engine::Current().FindObjectsOfType<SoundSource>()) {
        std::string name = source->gameObject()->name;
        // Lowercasing makes the match ignore case: "WaterFX_2" becomes "waterfx_2" and is found.
        // The lambda takes unsigned char because tolower is undefined for negative values, which
        // non-ASCII bytes can have as plain char.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        if (name.find("fx") != std::string::npos) StartOrStop(*source, sound);
    }
    // The index advances only past a kept entry, since erasing moves the next one into its place.
    // With A, a destroyed source and B: A is handled at 0, the gap at 1 is erased, B is then
    // handled at 1 and the loop ends at size 2.
    for (size_t i = 0; i < activeSources.size();) {
        if (SoundSource* source = activeSources[i].Get()) {
            StartOrStop(*source, sound);
            ++i;
        } else {
            activeSources.erase(activeSources.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
