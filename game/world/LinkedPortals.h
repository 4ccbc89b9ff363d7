#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "game/world/Portal.h"

// A set of portals: one fixed second portal and, per cycle, one of several first portals, with an
// optional neutral exit the second portal can lead to instead. It opens and closes them together,
// rewires the pairs when the cycle changes and holds the timeouts its teleporters respect.
class LinkedPortals : public engine::Behaviour {
    TARNEL_OBJECT(LinkedPortals)
public:
    int _cycles = 1;
    std::vector<engine::Ref<Portal>> _firstPortal;
    engine::Ref<Portal> _secondPortal;
    engine::Ref<Portal> _neutralOutPortal;
    bool activate = false;

    engine::Action OnPlayerTeleported;
    engine::Action OnPlayerTeleportedWithSecondPortal;

    // Seconds during which the set's teleporters ignore the player, or items.
    float PlayerTimeout = 0;
    float ItemTimeout = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void Activate(bool atFirst);
    void Deactivate();
    void SetReady(bool state, float delay = 0);
    void SetCycle(int cycle, bool outToNeutral = true);

    int Cycles() const { return _cycles; }
    int CurrentCycle() const { return _currentCycle; }
    Portal* FirstPortal() const { return _currentFirstPortal.Get(); }
    Portal* SecondPortal() const { return _secondPortal.Get(); }
    bool IsActive() const { return _isActive; }
    bool OutToNeutral() const { return _outToNeutral; }

private:
    engine::Routine IE_SetReady(bool state, float delay);
    void ApplyReady(bool state);
    void OnFirstPortalTeleported(Portal* portal);
    void OnSecondPortalTeleported(Portal* portal);
    static void RouteTeleporter(Portal* from, Portal* to);
    Portal* CycleFirstPortal(int cycle) const;

    bool _isActive = false;
    bool _isReady = false;
    bool _outToNeutral = false;
    bool _cameThroughNeutral = false;
    int _currentCycle = 0;
    engine::Ref<Portal> _currentFirstPortal;
};
