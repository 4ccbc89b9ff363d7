/*
 * Four small value types for colours, each starting at zero and having member-wise equality and a
 * hash, so they can be keys in unordered containers. They do not convert into one another. RGB and
 * CIEXYZ clamp in the constructor and the setters, CMYK in the setters alone, and CIELab nowhere.
 */
#pragma once
#include <cstddef>
#include <functional>

// Colour-space value records. Their setters keep each channel in its range.
class RGB {
public:
    // Equal to a default RGB and to black, so a comparison with it cannot tell an unset colour
    // from black.
    static const RGB Empty;
    RGB() = default;
    // Out-of-range input is cut, not rejected: RGB(300, -5, 128) holds 255, 0 and 128.
    RGB(int r, int g, int b) : red(Clamp(r)), green(Clamp(g)), blue(Clamp(b)) {}
    int Red() const { return red; }
    int Green() const { return green; }
    int Blue() const { return blue; }
    void SetRed(int v) { red = Clamp(v); }
    void SetGreen(int v) { green = Clamp(v); }
    void SetBlue(int v) { blue = Clamp(v); }
    bool operator==(const RGB&) const = default;

private:
    static int Clamp(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }
    int red = 0, green = 0, blue = 0;
};

// Each channel runs from 0 to that channel of D65, so the reference white is also the largest
// value the type can hold.
class CIEXYZ {
public:
    static const CIEXYZ Empty;
    static const CIEXYZ D65; // the reference white
    CIEXYZ() = default;
    CIEXYZ(double x_, double y_, double z_) {
        SetX(x_);
        SetY(y_);
        SetZ(z_);
    }
    double X() const { return x; }
    double Y() const { return y; }
    double Z() const { return z; }
    // The limits in these three setters repeat the numbers of D65; they have to change together,
    // or D65 itself would be clamped.
    void SetX(double v) { x = Clamp(v, 0.9505); }
    void SetY(double v) { y = Clamp(v, 1.0); }
    void SetZ(double v) { z = Clamp(v, 1.089); }
    bool operator==(const CIEXYZ&) const = default;

private:
    static double Clamp(double v, double max) { return v < 0 ? 0 : (v > max ? max : v); }
    double x = 0, y = 0, z = 0;
};

// Stores its three values exactly as given, negative ones included, in the constructor and the
// setters alike.
class CIELab {
public:
    static const CIELab Empty;
    CIELab() = default;
    CIELab(double l_, double a_, double b_) : l(l_), a(a_), b(b_) {}
    double L() const { return l; }
    double A() const { return a; }
    double B() const { return b; }
    void SetL(double v) { l = v; }
    void SetA(double v) { a = v; }
    void SetB(double v) { b = v; }
    bool operator==(const CIELab&) const = default;

private:
    double l = 0, a = 0, b = 0;
};

// The constructor keeps its values as given; the setters clamp to 0..1.
class CMYK {
public:
    static const CMYK Empty;
    CMYK() = default;
    // CMYK(2, 0, 0, 0) keeps the 2, while SetCyan(2) stores 1.
    CMYK(double c_, double m_, double y_, double k_) : c(c_), m(m_), y(y_), k(k_) {}
    double Cyan() const { return c; }
    double Magenta() const { return m; }
    double Yellow() const { return y; }
    double Black() const { return k; }
    void SetCyan(double v) { c = Clamp(v); }
    void SetMagenta(double v) { m = Clamp(v); }
    void SetYellow(double v) { y = Clamp(v); }
    void SetBlack(double v) { k = Clamp(v); }
    bool operator==(const CMYK&) const = default;

private:
    static double Clamp(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
    double c = 0, m = 0, y = 0, k = 0;
};

// Hashes combine the fields' hashes with exclusive or.
template <> struct std::hash<RGB> {
    std::size_t operator()(const RGB& v) const noexcept {
        std::hash<int> h;
        // Exclusive or ignores order, so (1, 2, 3) and (3, 2, 1) share a hash; the container's
        // equality test still tells them apart.
        return h(v.Red()) ^ h(v.Green()) ^ h(v.Blue());
    }
};
template <> struct std::hash<CIEXYZ> {
    std::size_t operator()(const CIEXYZ& v) const noexcept {
        std::hash<double> h;
        // std::hash gives 0.0 and -0.0 the same value, as they compare equal, so the hash agrees
        // with the equality operator.
        return h(v.X()) ^ h(v.Y()) ^ h(v.Z());
    }
};
template <> struct std::hash<CIELab> {
    std::size_t operator()(const CIELab& v) const noexcept {
        std::hash<double> h;
        return h(v.L()) ^ h(v.A()) ^ h(v.B());
    }
};
template <> struct std::hash<CMYK> {
    std::size_t operator()(const CMYK& v) const noexcept {
        std::hash<double> h;
        return h(v.Cyan()) ^ h(v.Magenta()) ^ h(v.Yellow()) ^ h(v.Black());
    }
};
