// The one rule for each authored number, vector and rotation, wherever it is read.
#include "loader/json/json_values.hpp"

#include <gtest/gtest.h>

namespace {

using loader::Json;

struct IntCase {
  const char* text;
  bool read;
  int value;
};

class ReadInt : public ::testing::TestWithParam<IntCase> {};

TEST_P(ReadInt, TakesWholeNumbersWithinAnInt) {
  // No case expects -7, so a read that reports success without writing its result fails the
  // comparison below.
  int out = -7;
  EXPECT_EQ(loader::read_int(Json::parse(GetParam().text), out), GetParam().read);
  if (GetParam().read) {
    EXPECT_EQ(out, GetParam().value);
  }
}

// The value decides, not the spelling: "2.0" and "1e2" are whole numbers and are read. The limits
// are tried on both sides; the lowest int is written as -2147483647 - 1 because 2147483648 does
// not fit an int literal. 18446744073709551615 is 2^64 - 1, which a plain narrowing would turn
// into -1. The value in refused cases is not compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInt,
    ::testing::Values(IntCase{"2", true, 2}, IntCase{"2.0", true, 2}, IntCase{"-0", true, 0},
                      IntCase{"1e2", true, 100}, IntCase{"2147483647", true, 2147483647},
                      IntCase{"-2147483648", true, -2147483647 - 1}, IntCase{"2.5", false, 0},
                      IntCase{"2147483648", false, 0}, IntCase{"-2147483649", false, 0},
                      IntCase{"18446744073709551615", false, 0}, IntCase{"1e300", false, 0},
                      IntCase{"\"2\"", false, 0}, IntCase{"true", false, 0}));

struct FloatCase {
  const char* text;
  bool read;
};

class ReadFloat : public ::testing::TestWithParam<FloatCase> {};

TEST_P(ReadFloat, TakesNumbersAFloatHoldsWithoutBecomingInfinite) {
  float out = 0.0f;
  ASSERT_EQ(loader::read_float(Json::parse(GetParam().text), out), GetParam().read);
  if (GetParam().read) {
    EXPECT_TRUE(std::isfinite(out));
  }
}

// 3.4028234663852886e38 is the largest finite float, and 3.5e38 is an ordinary double that a float
// cannot hold. 1e-50 is too small for a float and becomes zero, which is finite and so accepted.
INSTANTIATE_TEST_SUITE_P(Cases, ReadFloat,
                         ::testing::Values(FloatCase{"0.5", true}, FloatCase{"-3", true},
                                           FloatCase{"3.4028234663852886e38", true},
                                           FloatCase{"-3.4028234663852886e38", true},
                                           FloatCase{"1e-50", true}, FloatCase{"3.5e38", false},
                                           FloatCase{"-1e39", false}, FloatCase{"null", false},
                                           FloatCase{"[1]", false}));

TEST(ReadVectors, TakeExactlyTheirCountOfFloats) {
  engine::Vec3 v;
  EXPECT_TRUE(loader::read_vec3(Json::parse("[1, 2.5, -3]"), v));
  EXPECT_EQ(v, engine::Vec3(1.0f, 2.5f, -3.0f));
  EXPECT_FALSE(loader::read_vec3(Json::parse("[1, 2]"), v));
  EXPECT_FALSE(loader::read_vec3(Json::parse("[1, 2, 3, 4]"), v));
  EXPECT_FALSE(loader::read_vec3(Json::parse("[1, \"2\", 3]"), v));
  // 1e39 is a valid JSON number but too large for a float; one such part refuses the whole vector.
  EXPECT_FALSE(loader::read_vec3(Json::parse("[1, 1e39, 3]"), v));
  engine::Vec2 w;
  EXPECT_TRUE(loader::read_vec2(Json::parse("[0, 1]"), w));
  // This object has two members, so a check of the size alone would let it through; the value must
  // be a list.
  EXPECT_FALSE(loader::read_vec2(Json::parse("{\"x\": 0, \"y\": 1}"), w));
}

struct RotationCase {
  const char* text;
  engine::Quat expected;  // w first, as GLM takes it
};

class ReadRotation : public ::testing::TestWithParam<RotationCase> {};

// Parts are compared one by one, so the sign matters: q and -q are the same rotation, but only the
// one listed passes.
TEST_P(ReadRotation, NormalisesWhatIsWrittenXYZW) {
  engine::Quat q;
  ASSERT_TRUE(loader::read_rotation(Json::parse(GetParam().text), q));
  const engine::Quat& e = GetParam().expected;
  EXPECT_NEAR(q.w, e.w, 1e-6f);
  EXPECT_NEAR(q.x, e.x, 1e-6f);
  EXPECT_NEAR(q.y, e.y, 1e-6f);
  EXPECT_NEAR(q.z, e.z, 1e-6f);
}

// "[0, 3, 0, 4]" has length 5, giving y = 0.6 and w = 0.8; the w written last comes first in
// engine::Quat. As a float 1e-46 is already zero, and 3e38 squared is past a float's range, so the
// length must be worked out in a wider type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadRotation,
    ::testing::Values(RotationCase{"[0, 0, 0, 1]", engine::Quat(1, 0, 0, 0)},
                      RotationCase{"[0, 0, 0, 2]", engine::Quat(1, 0, 0, 0)},
                      RotationCase{"[0, 3, 0, 4]", engine::Quat(0.8f, 0, 0.6f, 0)},
                      // Parts too small or too large to square in a float still normalise.
                      RotationCase{"[1e-46, 0, 0, 0]", engine::Quat(0, 1, 0, 0)},
                      RotationCase{"[3e38, 3e38, 0, 0]",
                                   engine::Quat(0, 0.70710678f, 0.70710678f, 0)}));

// All zeros have no length to divide by, and "-0" must count as zero as well. The other two fail
// before that, by their count and by a part too large for a float.
TEST(ReadRotation, RefusesZerosAndOtherCounts) {
  engine::Quat q;
  EXPECT_FALSE(loader::read_rotation(Json::parse("[0, 0, 0, 0]"), q));
  EXPECT_FALSE(loader::read_rotation(Json::parse("[-0, 0, 0, 0]"), q));
  EXPECT_FALSE(loader::read_rotation(Json::parse("[0, 0, 1]"), q));
  EXPECT_FALSE(loader::read_rotation(Json::parse("[0, 0, 1e39, 1]"), q));
}

}  // namespace
