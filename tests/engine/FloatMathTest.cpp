// The float functions every battle runs on give the same bits on every processor: the fingerprints
// below were taken on x86-64 and must come out the same under the ARM64 build (./test --arm64).
#include "engine/app/Runtime.h"
#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/GameObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace engine;

namespace {

// Copying the bytes is the defined way to read a float's representation; a pointer cast would
// break the aliasing rules. Zero and minus zero come out different, as 0 and 0x80000000.
uint32_t bitsOf(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// A running hash in the FNV manner that takes in whole 32-bit words and wraps modulo 2^64. It
// depends on the order of the values, so a change to the constants, the word size or the order of
// adding makes the stored fingerprints useless.
struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void add(uint32_t v) { h = (h ^ v) * 1099511628211ull; }
    void add(float f) { add(bitsOf(f)); }
    // The comma operator evaluates from left to right, so the components enter the hash in a fixed
    // order.
    void add(const Vec3& v) { add(v.x), add(v.y), add(v.z); }
    void add(const Quat& q) { add(q.w), add(q.x), add(q.y), add(q.z); }
};

// A fixed sweep of arguments from a small linear congruential generator: a in [-1, 1), b in [-8, 8).
template <typename F> uint64_t sweep(F f, int count = 20000) {
    uint64_t state = 12345;
    const auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The shift leaves the top 24 bits, which a float holds exactly, and dividing by 2^24
        // gives [0, 1). For example 12582912 gives 0.75, and then 0.5 after scaling. The upper
        // bits are used because the low bits of such a generator repeat after short periods.
        return static_cast<float>(state >> 40) / 16777216.0f * 2 - 1;
    };
    Fnv fnv;
    for (int i = 0; i < count; ++i) {
        // Drawn in two statements because the order in which function arguments are evaluated is
        // unspecified; next() inside the call could swap a and b between compilers.
        const float a = next();
        const float b = next() * 8;
        fnv.add(f(a, b));
    }
    return fnv.h;
}

struct FunctionCase {
    const char* name;
    std::function<float(float, float)> ours;
    // Takes the same float argument as ours, with any scaling already rounded to float, so a
    // difference comes from the function and not from its input.
    std::function<long double(float, float)> exact;
    uint64_t fingerprint;
};

// The arguments cover what the game passes: angles of a few turns, cosines, ratios, bases and
// exponents of easing curves, sound levels.
const FunctionCase kFunctions[] = {
    {"sin", [](float a, float) { return std::sin(a * 40); }, [](float a, float) { return sinl(a * 40); },
     0xc13c9825361e5be8ull},
    {"cos", [](float a, float) { return std::cos(a * 40); }, [](float a, float) { return cosl(a * 40); },
     0xdc0aa3f44fdac711ull},
    {"tan", [](float a, float) { return std::tan(a * 3); }, [](float a, float) { return tanl(a * 3); },
     0x327da2a58148a939ull},
    {"asin", [](float a, float) { return std::asin(a); }, [](float a, float) { return asinl(a); },
     0x54a18eddab0bde2dull},
    {"acos", [](float a, float) { return std::acos(a); }, [](float a, float) { return acosl(a); },
     0xc3a7aa44246f4367ull},
    {"atan", [](float, float b) { return std::atan(b); }, [](float, float b) { return atanl(b); },
     0x43d23737e9a08de4ull},
    {"atan2", [](float a, float b) { return std::atan2(a, b); },
     [](float a, float b) { return atan2l(a, b); }, 0xe977ebb9b4ef6416ull},
    {"pow", [](float a, float b) { return std::pow(std::fabs(a) * 4, b); },
     [](float a, float b) { return powl(std::fabs(a) * 4, b); }, 0xe1233ed5b5003043ull},
    {"exp", [](float a, float b) { return std::exp(a * b * 10); },
     [](float a, float b) { return expl(a * b * 10); }, 0x7eb10dcebfb84a94ull},
    {"exp2", [](float a, float b) { return std::exp2(a * b * 10); },
     [](float a, float b) { return exp2l(a * b * 10); }, 0xdb1640d129cd1cd9ull},
    {"log", [](float a, float) { return std::log(std::fabs(a) * 100); },
     [](float a, float) { return logl(std::fabs(a) * 100); }, 0xb8bc996d5be808e4ull},
    {"log2", [](float a, float) { return std::log2(std::fabs(a) * 100); },
     [](float a, float) { return log2l(std::fabs(a) * 100); }, 0x5da8737ed7694df2ull},
};

// Counts the representable floats between two values of the same sign, whose bit patterns are
// consecutive integers: 1.0f is 0x3f800000 and the next float 0x3f800001, so they are 1 apart. Two
// NaNs count as equal whatever their bits; a NaN against a number is as far off as can be.
int ulpsApart(float a, float b) {
    if (std::isnan(a) || std::isnan(b)) {
        return std::isnan(a) && std::isnan(b) ? 0 : std::numeric_limits<int>::max();
    }
    const int64_t ia = static_cast<int32_t>(bitsOf(a)), ib = static_cast<int32_t>(bitsOf(b));
    return static_cast<int>(std::llabs(ia - ib));
}

// GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
// would show the raw bytes of the case.
void PrintTo(const FunctionCase& c, std::ostream* os) {
    *os << c.name;
}

class FloatFunctionTest : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(FloatFunctionTest, GivesTheSameBitsOnEveryProcessor) {
    const FunctionCase& c = GetParam();
    // The fingerprints belong to the default count of 20000 and the fixed seed; changing either
    // means taking all of them again.
    EXPECT_EQ(sweep(c.ours), c.fingerprint) << c.name << ": the bits differ from those taken on x86-64";
}

TEST_P(FloatFunctionTest, StaysWithinOneLastPlaceOfTheExactValue) {
    const FunctionCase& c = GetParam();
    int worst = 0, off = 0;
    // The sweep serves only to supply the arguments here, and its hash is dropped.
    sweep([&](float a, float b) {
        const float got = c.ours(a, b);
        // Narrowing the long double result gives the reference: the float nearest to the wider
        // value.
        const int d = ulpsApart(got, static_cast<float>(c.exact(a, b)));
        worst = std::max(worst, d);
        off += d > 0;
        return got;
    });
    EXPECT_LE(worst, 1) << c.name;
    EXPECT_LE(off, 20) << c.name << ": fewer than 1 in 1000 results may miss the correctly rounded value";
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Functions, FloatFunctionTest, ::testing::ValuesIn(kFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

struct EdgeCase {
    const char* what;
    float got;
    float expected; // NaN: expect NaN; zeros compare with their sign
};

TEST(FloatMathTest, ZerosInfinitiesAndNaNFollowTheCLibraryRules) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float pi = 3.14159265358979f;
    const EdgeCase cases[] = {
        {"sin(-0)", std::sin(-0.0f), -0.0f},
        {"cos(0)", std::cos(0.0f), 1.0f},
        {"tan(-0)", std::tan(-0.0f), -0.0f},
        {"sin(inf)", std::sin(inf), nan},
        {"asin(1)", std::asin(1.0f), pi / 2},
        {"acos(-1)", std::acos(-1.0f), pi},
        {"acos(1)", std::acos(1.0f), 0.0f},
        {"acos(1.5)", std::acos(1.5f), nan},
        {"atan2(0, -0)", std::atan2(0.0f, -0.0f), pi},
        {"atan2(-0, 1)", std::atan2(-0.0f, 1.0f), -0.0f},
        {"atan2(1, 0)", std::atan2(1.0f, 0.0f), pi / 2},
        {"atan2(-inf, -inf)", std::atan2(-inf, -inf), -3 * pi / 4},
        {"atan2(nan, 1)", std::atan2(nan, 1.0f), nan},
        {"pow(-2, 3)", std::pow(-2.0f, 3.0f), -8.0f},
        {"pow(-2, 2)", std::pow(-2.0f, 2.0f), 4.0f},
        {"pow(-8, 1/3)", std::pow(-8.0f, 1.0f / 3), nan},
        {"pow(0, -1)", std::pow(0.0f, -1.0f), inf},
        {"pow(-0, -1)", std::pow(-0.0f, -1.0f), -inf},
        {"pow(-0, 3)", std::pow(-0.0f, 3.0f), -0.0f},
        {"pow(nan, 0)", std::pow(nan, 0.0f), 1.0f},
        {"pow(1, nan)", std::pow(1.0f, nan), 1.0f},
        {"pow(-1, inf)", std::pow(-1.0f, inf), 1.0f},
        {"pow(0.5, inf)", std::pow(0.5f, inf), 0.0f},
        {"pow(2, 10)", std::pow(2.0f, 10.0f), 1024.0f},
        {"pow(10, 40)", std::pow(10.0f, 40.0f), inf},
        {"exp(0)", std::exp(0.0f), 1.0f},
        {"exp(-200)", std::exp(-200.0f), 0.0f},
        {"exp(100)", std::exp(100.0f), inf},
        {"exp2(-149)", std::exp2(-149.0f), std::numeric_limits<float>::denorm_min()},
        {"log(1)", std::log(1.0f), 0.0f},
        {"log(0)", std::log(0.0f), -inf},
        {"log(-1)", std::log(-1.0f), nan},
        {"log2(8)", std::log2(8.0f), 3.0f},
        {"log2(inf)", std::log2(inf), inf},
    };
    for (const EdgeCase& c : cases) {
        // NaN has many bit patterns and is unequal even to itself, so it needs a test of its own.
        if (std::isnan(c.expected)) {
            EXPECT_TRUE(std::isnan(c.got)) << c.what << " = " << c.got;
        } else {
            // Bits are compared because == would take -0.0 for 0.0, and several rows are about
            // that sign.
            EXPECT_EQ(bitsOf(c.got), bitsOf(c.expected))
                << c.what << " = " << c.got << ", not " << c.expected;
        }
    }
    float s = 0, co = 0;
    // Compilers may merge a sine and a cosine of the same angle into one sincosf call, so it has
    // to agree with the separate functions to the bit.
    sincosf(0.5f, &s, &co);
    EXPECT_EQ(bitsOf(s), bitsOf(std::sin(0.5f)));
    EXPECT_EQ(bitsOf(co), bitsOf(std::cos(0.5f)));
}

// What a battle does with these functions: crates knocked spinning across a turned slab by the
// physics world (Bullet and the game's rotations), stepped a few seconds. Same bits everywhere.
TEST(FloatMathTest, TumblingCratesLandTheSameOnEveryProcessor) {
    Runtime rt;
    rt.scene().addSystem<PhysicsWorld>();
    GameObject* slab = rt.scene().createObject("slab");
    slab->transform().setLocalPosition({0, -1, 0});
    slab->transform().setLocalEulerAngles({7, 30, -4});
    slab->addComponent<BoxCollider>()->setSize({30, 1, 30});
    std::vector<Rigidbody*> crates;
    for (int i = 0; i < 6; ++i) {
        GameObject* crate = rt.scene().createObject("crate");
        // Each crate gets its own place, turn and motion, so the six follow different paths; the
        // last starts at (3.5, 5.5, 2).
        crate->transform().setLocalPosition({i * 1.3f - 3, 2.0f + i * 0.7f, i * 0.4f});
        crate->transform().setLocalEulerAngles({i * 17.0f, i * 41.0f, i * 5.0f});
        crate->addComponent<BoxCollider>()->setSize({0.8f, 0.6f, 1.1f});
        Rigidbody* rb = crate->addComponent<Rigidbody>();
        rb->setAngularVelocity({0.3f * i, 2.0f - i, 1.1f});
        rb->setVelocity({1.5f - 0.5f * i, 0, 0.7f});
        crates.push_back(rb);
    }
    // Each step builds on the result of the one before, so a single differing bit early on can
    // spread into the final poses.
    rt.stepSeconds(3.0f);
    Fnv fnv;
    // Crates are hashed in the order they were created, which the fingerprint depends on.
    for (Rigidbody* rb : crates) {
        const Transform& t = rb->gameObject().transform();
        fnv.add(t.position());
        fnv.add(t.rotation());
        // The angles follow from the rotation just added; hashing them too brings the conversion
        // to Euler angles under the check.
        fnv.add(math::toEuler(t.rotation()));
    }
    EXPECT_EQ(fnv.h, 0xc8b7bd83e808b67cull) << "the crates came to rest elsewhere than on x86-64";
}

} // namespace
