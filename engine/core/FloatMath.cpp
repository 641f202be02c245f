// The float functions of the C library that the game and its libraries call (sinf, cosf, sincosf,
// tanf, asinf, acosf, atanf, atan2f, powf, exp2f, expf, log2f, logf), computed with nothing but
// IEEE additions, multiplications, divisions and square roots in double precision, which round
// the same on every processor.
//
// The C library's own versions differ in the last bit between x86-64 and ARM64 (and on x86-64
// between processors with and without fused multiply-add), so a battle played on a phone would
// drift away from the same battle on a desktop. These definitions carry the C names: every program
// of the game links them (they live in the engine library, which every program links), and the
// dynamic linker then hands the same definitions to the libraries we link (Bullet, Recast/Detour)
// and to GLM's inline code, so every caller gets the same bits everywhere. Results are within one
// unit in the last place of the exact value, correctly rounded for nearly every argument.
//
// Exact functions (sqrtf, fmodf, floorf, ceilf, roundf, lroundf) need no replacement: IEEE fixes
// their results. This file must be compiled without multiply-add contraction, like all our code.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace {

constexpr double kPi = 3.14159265358979311600e+00;
constexpr double kHalfPi = 1.57079632679489655800e+00;
constexpr double kTwoOverPi = 6.36619772367581382433e-01;
// pi/2 split so that k * kHalfPiHigh is exact for |k| < 2^20: 33 bits, then the rest.
constexpr double kHalfPiHigh = 1.57079632673412561417e+00;
constexpr double kHalfPiLow = 6.07710050650619224932e-11;
constexpr double kTwoPi = 6.28318530717958623200e+00;
constexpr double kLn2 = 6.93147180559945286227e-01;
constexpr double kSqrtHalf = 7.07106781186547572737e-01;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// p(x) = c[0] x^(n-1) + c[1] x^(n-2) + ... + c[n-1], in Horner form, written out term by term
// (the same operations in the same order as a loop, without the loop's counting).
template <size_t N, size_t... I>
double hornerTerms(const double (&c)[N], double x, std::index_sequence<I...>) {
    double p = c[0];
    ((p = p * x + c[I + 1]), ...);
    return p;
}
template <size_t N> double horner(const double (&c)[N], double x) {
    return hornerTerms(c, x, std::make_index_sequence<N - 1>());
}

// Taylor series on |r| <= pi/4; the first term left out is below 1e-24.
// sin r = r + r^3 (-1/3! + r^2/5! - ... + r^18/21!)
constexpr double kSinTerms[] = {1.0 / 51090942171709440000.0,
                                -1.0 / 121645100408832000.0,
                                1.0 / 355687428096000.0,
                                -1.0 / 1307674368000.0,
                                1.0 / 6227020800.0,
                                -1.0 / 39916800.0,
                                1.0 / 362880.0,
                                -1.0 / 5040.0,
                                1.0 / 120.0,
                                -1.0 / 6.0};
// cos r = 1 - r^2/2 + r^4 (1/4! - r^2/6! + ... + r^16/20!)
constexpr double kCosTerms[] = {1.0 / 2432902008176640000.0,
                                -1.0 / 6402373705728000.0,
                                1.0 / 20922789888000.0,
                                -1.0 / 87178291200.0,
                                1.0 / 479001600.0,
                                -1.0 / 3628800.0,
                                1.0 / 40320.0,
                                -1.0 / 720.0,
                                1.0 / 24.0};

double sinKernel(double r) {
    const double r2 = r * r;
    return r + r * r2 * horner(kSinTerms, r2);
}

double cosKernel(double r) {
    const double r2 = r * r;
    return 1.0 - 0.5 * r2 + r2 * r2 * horner(kCosTerms, r2);
}

// x reduced to r in [-pi/4, pi/4] and the quadrant k (x = k pi/2 + r).
void reduce(double x, double& r, int& quadrant) {
    const double size = std::fabs(x);
    if (size < 0.75) {
        // Already in range: k is a zero (of x's sign), which leaves every x but a zero as it is and
        // turns both zeros into +0, as x + 0 does.
        r = x + 0.0;
        quadrant = 0;
        return;
    }
    if (size < 1048576.0) {
        const double k = std::nearbyint(x * kTwoOverPi);
        r = (x - k * kHalfPiHigh) - k * kHalfPiLow;
        quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
        return;
    }
    // Far beyond any angle the game uses: less precise, still the same bits everywhere.
    const double y = std::fmod(x, kTwoPi);
    const double k = std::nearbyint(y * kTwoOverPi);
    r = y - k * kHalfPi;
    quadrant = static_cast<int>(static_cast<int64_t>(k) & 3);
}

void sinCos(double x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = c = kNaN;
        return;
    }
    double r;
    int q;
    reduce(x, r, q);
    const double sr = sinKernel(r), cr = cosKernel(r);
    switch (q) {
    case 0:
        s = sr, c = cr;
        break;
    case 1:
        s = cr, c = -sr;
        break;
    case 2:
        s = -sr, c = -cr;
        break;
    default:
        s = -cr, c = sr;
        break;
    }
}

// atan on [0, 1]: two half-angle steps bring t below tan(pi/16), then the series.
double atanUnit(double t) {
    for (int i = 0; i < 2; ++i) {
        t = t / (1.0 + std::sqrt(1.0 + t * t));
    }
    const double t2 = t * t;
    double p = 0;
    for (int n = 12; n >= 1; --n) {
        p = p * t2 + ((n & 1) ? -1.0 : 1.0) / (2 * n + 1);
    }
    return 4.0 * (t + t * t2 * p);
}

// atan2 in double, with the C library's rules for zeros, infinities and NaN.
double atan2d(double y, double x) {
    if (std::isnan(x) || std::isnan(y)) {
        return kNaN;
    }
    const double ay = std::fabs(y), ax = std::fabs(x);
    double a;
    if (ay == 0) {
        a = 0;
    } else if (ax == 0) {
        a = kHalfPi;
    } else if (std::isinf(ay) && std::isinf(ax)) {
        a = kHalfPi / 2;
    } else if (std::isinf(ay)) {
        a = kHalfPi;
    } else if (std::isinf(ax)) {
        a = 0;
    } else if (ay <= ax) {
        a = atanUnit(ay / ax);
    } else {
        a = kHalfPi - atanUnit(ax / ay);
    }
    if (std::signbit(x)) {
        a = kPi - a;
    }
    return std::copysign(a, y);
}

// 2^t: 2^k exactly, times e^(f ln 2) from its series on |f| <= 1/2.
double exp2d(double t) {
    if (std::isnan(t)) {
        return t;
    }
    if (t > 1100) {
        return kInf;
    }
    if (t < -1100) {
        return 0;
    }
    const double k = std::nearbyint(t);
    const double u = (t - k) * kLn2;
    // 1 + u (1 + u/2 (1 + u/3 (... (1 + u/15)))): the series of e^u to u^15/15!, below 1e-19.
    double p = 1;
    for (int n = 15; n >= 1; --n) {
        p = 1.0 + u * p / n;
    }
    return std::ldexp(p, static_cast<int>(k));
}

// log base 2 of x > 0: the exponent exactly, plus 2 atanh((m-1)/(m+1)) / ln 2 for the mantissa.
double log2d(double x) {
    if (std::isnan(x) || x < 0) {
        return kNaN;
    }
    if (x == 0) {
        return -kInf;
    }
    if (std::isinf(x)) {
        return kInf;
    }
    int e = 0;
    double m = std::frexp(x, &e); // [0.5, 1)
    if (m < kSqrtHalf) {
        m *= 2;
        e -= 1;
    }
    const double s = (m - 1) / (m + 1);
    const double s2 = s * s;
    double p = 0;
    for (int n = 10; n >= 1; --n) {
        p = p * s2 + 1.0 / (2 * n + 1);
    }
    const double lnM = 2.0 * (s + s * s2 * p);
    return e + lnM / kLn2;
}

bool isInteger(float y) {
    return std::nearbyint(y) == y;
}
bool isOddInteger(float y) {
    return isInteger(y) && std::fmod(y, 2.0f) != 0;
}

} // namespace

extern "C" {

float sinf(float x) noexcept {
    double s, c;
    sinCos(x, s, c);
    return static_cast<float>(s);
}

float cosf(float x) noexcept {
    double s, c;
    sinCos(x, s, c);
    return static_cast<float>(c);
}

void sincosf(float x, float* s, float* c) noexcept {
    double sd, cd;
    sinCos(x, sd, cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}

float tanf(float x) noexcept {
    double s, c;
    sinCos(x, s, c);
    return static_cast<float>(s / c);
}

float atan2f(float y, float x) noexcept {
    return static_cast<float>(atan2d(y, x));
}

float atanf(float x) noexcept {
    return static_cast<float>(atan2d(x, 1.0));
}

float asinf(float x) noexcept {
    const double d = x;
    if (!(std::fabs(d) <= 1)) {
        return static_cast<float>(kNaN);
    }
    return static_cast<float>(atan2d(d, std::sqrt((1 - d) * (1 + d))));
}

float acosf(float x) noexcept {
    const double d = x;
    if (!(std::fabs(d) <= 1)) {
        return static_cast<float>(kNaN);
    }
    return static_cast<float>(atan2d(std::sqrt((1 - d) * (1 + d)), d));
}

float exp2f(float x) noexcept {
    return static_cast<float>(exp2d(x));
}

float expf(float x) noexcept {
    // e^x = 2^(x / ln 2); the quotient's rounding is far below a float's last place.
    return static_cast<float>(exp2d(static_cast<double>(x) / kLn2));
}

float log2f(float x) noexcept {
    return static_cast<float>(log2d(x));
}

float logf(float x) noexcept {
    return static_cast<float>(log2d(x) * kLn2);
}

float powf(float x, float y) noexcept {
    if (y == 0 || x == 1) {
        return 1.0f;
    }
    if (std::isnan(x) || std::isnan(y)) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    if (x == -1 && std::isinf(y)) {
        return 1.0f;
    }
    double sign = 1;
    double base = x;
    if (std::signbit(x)) {
        if (x != 0 && !std::isinf(x) && !isInteger(y)) {
            return std::numeric_limits<float>::quiet_NaN();
        }
        if (isOddInteger(y)) {
            sign = -1;
        }
        base = -base;
    }
    if (base == 0) {
        return static_cast<float>(sign * (y < 0 ? kInf : 0.0));
    }
    return static_cast<float>(sign * exp2d(static_cast<double>(y) * log2d(base)));
}

} // extern "C"
