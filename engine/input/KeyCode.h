#pragma once
#include <optional>
#include <string_view>

namespace engine {

// Keys by their place on the keyboard (a US layout names them), so W/A/S/D stay where they are on
// other layouts. The names below are also the names used in assets/input.json.
// clang-format off
#define TARNEL_KEY_CODES(X)                                                                                \
    X(None)                                                                                                \
    X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R) X(S) X(T)    \
    X(U) X(V) X(W) X(X) X(Y) X(Z)                                                                          \
    X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8) X(Alpha9)   \
    X(Space) X(Return) X(Escape) X(Tab) X(Backspace) X(Delete) X(Insert) X(Home) X(End) X(PageUp)         \
    X(PageDown) X(UpArrow) X(DownArrow) X(LeftArrow) X(RightArrow)                                         \
    X(LeftShift) X(RightShift) X(LeftControl) X(RightControl) X(LeftAlt) X(RightAlt) X(CapsLock)           \
    X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12)                             \
    X(Minus) X(Equals) X(LeftBracket) X(RightBracket) X(Backslash) X(Semicolon) X(Quote) X(BackQuote)     \
    X(Comma) X(Period) X(Slash)                                                                            \
    X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7) X(Keypad8)    \
    X(Keypad9) X(KeypadEnter) X(KeypadPlus) X(KeypadMinus) X(KeypadMultiply) X(KeypadDivide)              \
    X(KeypadPeriod)
// clang-format on

enum class KeyCode {
#define TARNEL_KEY_ENUM(name) name,
    TARNEL_KEY_CODES(TARNEL_KEY_ENUM)
#undef TARNEL_KEY_ENUM
        Count
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Count);

const char* KeyCodeName(KeyCode key);
// Exact, case-sensitive match of a name above; None is not a key to bind.
std::optional<KeyCode> KeyCodeFromName(std::string_view name);

} // namespace engine
