#include "game/world/LightningBridge.h"

#include "game/world/WorldSounds.h"

TARNEL_REGISTER(LightningBridge, engine::Behaviour) {
    t.Field("_part1", &LightningBridge::_part1)
        .Field("_collider1", &LightningBridge::_collider1)
        .Field("_collider1Wall", &LightningBridge::_collider1Wall)
        .Field("_part1PS1", &LightningBridge::_part1PS1)
        .Field("_part1PS2", &LightningBridge::_part1PS2)
        .Field("_part2", &LightningBridge::_part2)
        .Field("_collider2", &LightningBridge::_collider2)
        .Field("_part2PS1", &LightningBridge::_part2PS1)
        .Field("_part2PS2", &LightningBridge::_part2PS2)
        .Field("_middle", &LightningBridge::_middle);
    t.Method("SetPart1Active", &LightningBridge::SetPart1Active)
        .Method("ExtendPart1", &LightningBridge::ExtendPart1)
        .Method("SetPart2Active", &LightningBridge::SetPart2Active)
        .Method("ExtendPart2", &LightningBridge::ExtendPart2)
        .Method("SetMiddleActive", &LightningBridge::SetMiddleActive);
}

void LightningBridge::SetPart1Active() {
    if (_part1) _part1->SetActive(true);
}

void LightningBridge::ExtendPart1() {
    if (_part1PS1) _part1PS1->startSpeed = 32;
    if (_part1PS2) _part1PS2->startLifetime = 1.6f;
    if (_collider1) _collider1->SetLocalScale({3, 1, 1});
    if (_collider1Wall) _collider1Wall->SetActive(false);
}

void LightningBridge::SetPart2Active() {
    if (_part2) _part2->SetActive(true);
}

void LightningBridge::ExtendPart2() {
    if (_part2PS1) _part2PS1->startSpeed = 13.3f;
    if (_part2PS2) _part2PS2->startLifetime = 0.91f;
    if (_collider2) _collider2->SetLocalScale({2.7f, 1, 1});
}

void LightningBridge::SetMiddleActive(bool muted) {
    for (const auto& middle : _middle)
        if (middle) middle->SetActive(true);
    if (!muted) WorldSounds::Play(&AudioGame::fireExplosion);
}
