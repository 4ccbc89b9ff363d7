#include "game/world/LinkedPortals.h"

#include "engine/time/Clock.h"
#include "game/world/PortalTeleporter.h"

TARNEL_REGISTER(LinkedPortals, engine::Behaviour) {
    t.Field("_cycles", &LinkedPortals::_cycles)
        .Field("_firstPortal", &LinkedPortals::_firstPortal)
        .Field("_secondPortal", &LinkedPortals::_secondPortal)
        // Only a set that can send the player out elsewhere has one.
        .Field("_neutralOutPortal", &LinkedPortals::_neutralOutPortal)
        .Optional()
        .Field("activate", &LinkedPortals::activate);
    t.Method("Activate", &LinkedPortals::Activate).Method("Deactivate", &LinkedPortals::Deactivate);
}

void LinkedPortals::Awake() {
    for (const auto& portal : _firstPortal) {
        if (!portal) continue;
        portal->OnPlayerTeleported.Add(this, &LinkedPortals::OnFirstPortalTeleported);
        portal->gameObject()->SetActive(false);
    }
    _currentFirstPortal = CycleFirstPortal(0);
    if (Portal* first = _currentFirstPortal.Get()) first->gameObject()->SetActive(true);
    if (Portal* second = _secondPortal.Get())
        second->OnPlayerTeleported.Set(this, &LinkedPortals::OnSecondPortalTeleported);
}

void LinkedPortals::Start() {
    if (activate) Activate(true);
}

void LinkedPortals::Update() {
    const float dt = engine::Time::DeltaTime();
    if (PlayerTimeout > 0) PlayerTimeout -= dt;
    if (ItemTimeout > 0) ItemTimeout -= dt;
}

Portal* LinkedPortals::CycleFirstPortal(int cycle) const {
    if (cycle < 0 || cycle >= static_cast<int>(_firstPortal.size())) return nullptr;
    return _firstPortal[static_cast<size_t>(cycle)].Get();
}

void LinkedPortals::OnFirstPortalTeleported(Portal*) {
    OnPlayerTeleported.Invoke();
}

void LinkedPortals::OnSecondPortalTeleported(Portal* portal) {
    OnPlayerTeleportedWithSecondPortal.Invoke();
    if (portal && _neutralOutPortal && portal->pairPortal.Get() == _neutralOutPortal.Get())
        _cameThroughNeutral = true;
}

void LinkedPortals::Activate(bool atFirst) {
    _isActive = true;
    Portal* first = _currentFirstPortal.Get();
    if (first && (atFirst || !_outToNeutral)) first->Activate();
    if (first && !_outToNeutral && first->_readyEffectGO) first->_readyEffectGO->SetActive(false);
    if (Portal* second = _secondPortal.Get()) second->Activate();
}

void LinkedPortals::Deactivate() {
    _isActive = false;
    if (Portal* first = _currentFirstPortal.Get()) first->Deactivate();
    if (Portal* second = _secondPortal.Get()) second->Deactivate();
    if (!_cameThroughNeutral) return;
    _cameThroughNeutral = false;
    if (Portal* first = _currentFirstPortal.Get()) first->ResetToStart();
    SetCycle(_currentCycle, _outToNeutral);
}

void LinkedPortals::SetReady(bool state, float delay) {
    if (delay <= 0)
        ApplyReady(state);
    else
        StartCoroutine(IE_SetReady(state, delay));
}

engine::Routine LinkedPortals::IE_SetReady(bool state, float delay) {
    co_await engine::WaitForSeconds(delay);
    ApplyReady(state);
}

void LinkedPortals::ApplyReady(bool state) {
    _isReady = state;
    if (Portal* first = _currentFirstPortal.Get()) first->SetIsReady(state);
    if (Portal* second = _secondPortal.Get()) second->SetIsReady(state);
}

void LinkedPortals::RouteTeleporter(Portal* from, Portal* to) {
    PortalTeleporter* teleporter = from ? from->Teleporter() : nullptr;
    if (!teleporter || !to) return;
    teleporter->reciever = to->OutPosition();
    teleporter->otherTeleport = to->transform();
}

void LinkedPortals::SetCycle(int cycle, bool outToNeutral) {
    _outToNeutral = outToNeutral;
    if (cycle != _currentCycle)
        if (Portal* old = _currentFirstPortal.Get()) {
            // Its show would stop half-way with its object and come back so with its cycle.
            old->ResetToStart();
            old->gameObject()->SetActive(false);
        }
    _currentCycle = cycle;
    _currentFirstPortal = CycleFirstPortal(cycle);
    Portal* first = _currentFirstPortal.Get();
    Portal* second = _secondPortal.Get();
    if (outToNeutral) {
        if (Portal* neutral = _neutralOutPortal.Get()) {
            neutral->pairPortal = second;
            if (second) second->pairPortal = neutral;
            RouteTeleporter(second, neutral);
        }
    } else if (first) {
        first->gameObject()->SetActive(true);
        first->ResetToStart();
        if (second) second->pairPortal = first;
        RouteTeleporter(second, first);
    }
    if (first) {
        first->gameObject()->SetActive(true);
        first->SetIsReady(_isReady);
    }
}
