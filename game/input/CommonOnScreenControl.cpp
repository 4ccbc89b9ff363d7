/*
 * Registers the marker type, with no fields or methods to reflect.
 */
#include "game/input/CommonOnScreenControl.h"

TARNEL_REGISTER(CommonOnScreenControl, Behaviour) {}
