#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "game/effects/AudioItem.h"
#include "game/effects/SoundSource.h"
#include "game/foundation/Singleton.h"

// The game's sound bank: the chapters' music first, then every effect. Its items come from the bank
// file when it is created; the lists are played through AudioManager.PlayRandomEffect.
class AudioGame : public Singleton<AudioGame> {
    TARNEL_OBJECT(AudioGame)
public:
    // Path under assets/ of the file that holds the items; empty keeps the fields as the scene set them.
    std::string bank = "sounds/banks.json";
    AudioItem tutorial;
    AudioItem maze;
    AudioItem gorge;
    AudioItem gorge2;
    AudioItem stonehenge;
    AudioItem stones8;
    AudioItem stones8_2;
    AudioItem focus;
    AudioItem planetarium_intro;
    AudioItem planetarium_level;
    AudioItem planetarium_tower;
    AudioItem planetarium_end;
    AudioItem lvl_01_whiteGate;
    AudioItem lvl_03_middle;
    AudioItem planetarium_sky;
    AudioItem buttonTap;
    AudioItem pauseTap;
    AudioItem puzzleCompleteBad;
    AudioItem puzzleCompleteSuccess;
    AudioItem puzzleEnter;
    AudioItem puzzleExit;
    AudioItem puzzleSlotClick;
    std::vector<AudioItem> puzzleLineComplete;
    AudioItem puzzleBoxOpen;
    AudioItem puzzleBoxOrnament;
    AudioItem tarnelRotate;
    AudioItem slideSegment;
    AudioItem pickArtPiece;
    AudioItem completeArtPieces;
    std::vector<AudioItem> artPieceFit;
    AudioItem tarnelEcho;
    AudioItem doorUnlock;
    AudioItem doorOpen;
    AudioItem stoneTrigger1;
    AudioItem stoneTrigger2;
    AudioItem tarnelUnlock;
    AudioItem tarnelUnlockDebris;
    std::vector<AudioItem> tarnelCompleted;
    AudioItem gateOpen;
    AudioItem woodGateDrop;
    AudioItem teleport;
    AudioItem rollingStone;
    AudioItem shiftingStones;
    AudioItem crystalVanish;
    AudioItem laserShoot;
    AudioItem energySurge;
    AudioItem slidingDoor;
    AudioItem iceExplosion;
    AudioItem grassDrag;
    AudioItem stoneDrag;
    AudioItem stoneDrag2;
    AudioItem lightIgnite;
    AudioItem liftStones;
    AudioItem buzz;
    AudioItem islandMove;
    AudioItem heartbeat;
    AudioItem laserCannonPulse;
    AudioItem treeOutro;
    AudioItem fireExplosion;
    AudioItem pop;
    AudioItem tremor;
    AudioItem dissolve;
    AudioItem ringsSurprise;
    AudioItem ringFlash;
    std::vector<AudioItem> sonar;
    AudioItem stoneHit;
    AudioItem grassHit;
    AudioItem waterHit;
    AudioItem woodJump;
    std::vector<engine::Ref<SoundSource>> activeSources;

    void Awake() override;

    void AddActiveSource(SoundSource* source);
    void RemoveActiveSource(SoundSource* source);
    static bool IsSoundsPlayable();
    // Starts (sound on) or stops (sound off) every active source whose object name holds "fx", then
    // every listed source, dropping the destroyed ones.
    void SceneFXUpdate(bool sound);
};
