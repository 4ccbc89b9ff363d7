/*
 * Passes the two button clicks on to Functions and registers both handlers by name, so they can be
 * reached through reflection.
 */
#include "game/foundation/Social.h"

#include "game/foundation/Functions.h"

namespace MyNamespace {

TARNEL_REGISTER(Social, Behaviour) {
    t.Method("OnTwitterClicked", &Social::OnTwitterClicked);
    t.Method("OnInstagramClicked", &Social::OnInstagramClicked);
}

void Social::OnTwitterClicked() {
    Functions::ShowTwitter();
}

void Social::OnInstagramClicked() {
    Functions::ShowInstagram();
}

} // namespace MyNamespace
