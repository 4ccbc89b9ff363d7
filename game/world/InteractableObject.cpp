/*
 * Registers InteractableObject as a Behaviour, with no fields or methods listed.
 */
#include "game/world/InteractableObject.h"

TARNEL_REGISTER(InteractableObject, engine::Behaviour) {}
