/*
 * Defines the shared constants: an all-zero value for each colour type, and the D65 white.
 */
#include "game/foundation/ColorSpaces.h"

const RGB RGB::Empty{0, 0, 0};
const CIEXYZ CIEXYZ::Empty{0, 0, 0};
const CIEXYZ CIEXYZ::D65{0.9505, 1.0, 1.089};
const CIELab CIELab::Empty{0, 0, 0};
const CMYK CMYK::Empty{0, 0, 0, 0};
