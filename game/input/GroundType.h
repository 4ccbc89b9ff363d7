#pragma once

// The footstep set the ground under the player asks for.
enum class GroundType { rock = 0, grass = 1, wood = 2, water = 3, laser = 4 };
