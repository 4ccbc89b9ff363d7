/*
 * Both hooks start empty, and calling an empty std::function throws, so test before calling.
 */
#include "game/effects/RenderPathLinks.h"

std::function<engine::Camera*()> RenderPathLinks::activeCamera;
std::function<void()> RenderPathLinks::levelUpdateQuality;
