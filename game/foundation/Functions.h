#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/math/Math.h"
#include "engine/platform/RuntimePlatform.h"
#include "game/foundation/Colors.h"

// Small operations that the rest of the game calls.
class Functions {
public:
    // Iteration and hierarchy.
    template <class T, class F> static void DoForEach(std::vector<T>& array, F&& action) {
        for (T& element : array)
            action(element);
    }
    // A null array does nothing.
    template <class T, class F> static void DoForEach(std::vector<T>* array, F&& action) {
        if (array) DoForEach(*array, std::forward<F>(action));
    }
    static void DoForAllChildren(engine::Transform* parent,
                                 const std::function<void(engine::Transform*)>& action);
    // The direct lookup (a name, or a path "a/b"), else the same search in each child, depth first.
    static engine::Transform* FindDeepChild(engine::Transform* aParent, const std::string& aName);
    // Destroys every child from index offset on: at once, or at the end of the frame.
    static void RemoveAllChildren(engine::Transform* parent, int offset, bool immediate);

    // The colour with its alpha replaced.
    static engine::Color SetColorAlpha(engine::Color color, float a);

    // Laser colours.
    static engine::Color ColorsEnumToColor(Colors color);
    static Colors ColorMixer(Colors color1, Colors color2);

    // Component-wise, not normalised; with shortWay p is turned round when it faces away from q.
    static engine::Quaternion Lerp(bool shortWay, engine::Quaternion p, engine::Quaternion q, float t);
    static bool IsInRange(float f, int target, float range);
    static bool IsInRange(float f, float target, float range);

    // The horizontal scroll position (0..1) that brings the target's centre to the viewport's centre.
    // Content no wider than the viewport cannot scroll: the position is kept.
    static float ScrollToCenter(float position, float viewportCenterX, float targetCenterX,
                                float contentWidth, float viewportWidth);

    // Localization of the control hints.
    static std::string GetPlatformSpecificLocalizationTermPrefix();
    static std::string GetPlatformSpecificLocalizationTermPrefix(engine::RuntimePlatform platform);
    // From the stored options; the unswitched form when no settings are loaded.
    static std::string GetGamepadLookControlsLocalizationSuffix();
    static std::string GetGamepadMoveControlsLocalizationSuffix();
    static std::string GetGamepadLookControlsLocalizationSuffix(bool isControlsSwitched);
    static std::string GetGamepadMoveControlsLocalizationSuffix(bool isControlsSwitched);
    static std::string GetFormattedVersion(engine::RuntimePlatform platform);

    // Links, opened in the system browser.
    static void ShowToS();
    static void RateGame();
    static void ShowInstagram();
    static void ShowTwitter();
};
