/*
 * Opens the game's outside pages: each function passes Links::Open a short key and a page
 * constant.
 */
#include "game/foundation/Functions.h"
#include "game/foundation/Links.h"

void Functions::ShowToS() {
    Links::Open("privacy", Links::PrivacyPage);
}

void Functions::RateGame() {
    Links::Open("rate", Links::StoreRatingPage);
}

void Functions::ShowInstagram() {
    Links::Open("photos", Links::PhotoProfile);
}

void Functions::ShowTwitter() {
    Links::Open("messages", Links::MessageProfile);
}
