/*
 * Turns each button click into one Links::Open call that pairs a short name for the log with the
 * address constant of the page. The handlers share no state and need no order.
 */
#include "game/foundation/SocialButtons.h"

#include "game/foundation/Links.h"

// The text is the name a handler is registered under. It is separate from the C++ name, so
// renaming the method alone leaves the registered name as it was.
TARNEL_REGISTER(SocialButtons, Behaviour) {
    t.Method("OnDiscordClicked", &SocialButtons::OnDiscordClicked);
    t.Method("OnInstagramClicked", &SocialButtons::OnInstagramClicked);
    t.Method("OnTwitterClicked", &SocialButtons::OnTwitterClicked);
    t.Method("OnYoutubeClicked", &SocialButtons::OnYoutubeClicked);
    t.Method("OnSteamClicked", &SocialButtons::OnSteamClicked);
    t.Method("OnMSClicked", &SocialButtons::OnMSClicked);
    t.Method("OnNewsletterClicked", &SocialButtons::OnNewsletterClicked);
}

void SocialButtons::OnDiscordClicked() {
    Links::Open("chat", Links::ChatServer);
}

void SocialButtons::OnInstagramClicked() {
    Links::Open("photos", Links::PhotoProfile);
}

void SocialButtons::OnTwitterClicked() {
    Links::Open("messages", Links::MessageProfile);
}

void SocialButtons::OnYoutubeClicked() {
    Links::Open("videos", Links::VideoChannel);
}

void SocialButtons::OnSteamClicked() {
    Links::Open("desktop store", Links::DesktopStorePage);
}

void SocialButtons::OnMSClicked() {
    Links::Open("second desktop store", Links::SecondDesktopStorePage);
}

void SocialButtons::OnNewsletterClicked() {
    Links::Open("newsletter", Links::NewsletterPage);
}
