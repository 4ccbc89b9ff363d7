#include "engine/math/Color.h"
