/*
 * Declares one handler without arguments for each page button; the class keeps no state between
 * clicks.
 */
#pragma once
#include "engine/core/Behaviour.h"

// The makers' and stores' page buttons.
class SocialButtons : public engine::Behaviour {
    TARNEL_OBJECT(SocialButtons)
public:
    void OnDiscordClicked();
    void OnInstagramClicked();
    void OnTwitterClicked();
    void OnYoutubeClicked();
    void OnSteamClicked();
    void OnMSClicked();
    void OnNewsletterClicked();
};
