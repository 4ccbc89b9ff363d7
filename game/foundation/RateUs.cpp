/*
 * Logs the rating click with its inMenu flag if an Analytics object exists, and calls
 * Functions::RateGame either way.
 */
#include "game/foundation/RateUs.h"

#include "game/foundation/Analytics.h"
#include "game/foundation/Functions.h"

TARNEL_REGISTER(RateUs, Behaviour) {
    t.Method("OnRateUsClicked", &RateUs::OnRateUsClicked);
}

void RateUs::OnRateUsClicked(bool inMenu) {
    if (Analytics* analytics = Analytics::Instance()) analytics->LogRateButton(inMenu);
    Functions::RateGame();
}
