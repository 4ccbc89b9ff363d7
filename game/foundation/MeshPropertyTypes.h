#pragma once

// The kind of material property an effect writes.
enum class MeshPropertyTypes { Color = 0, Float = 1 };
