/*
 * Compares, assigns and draws random values in static functions that keep no state of their own.
 * Operators arrive as stored integer codes, and an unknown code falls through its switch to a
 * neutral result: false from compare, the unchanged v from assign. A division or remainder by 0
 * yields not a number, which later arithmetic carries along and compare handles by its own rules.
 */
#include "data/ValueOperation.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

#include "engine/base/Log.h"

namespace zerv::data {
namespace {

constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

}  // namespace

bool ValueOperation::compare(int32_t compareOperator, double v, double c) {
    // The enum has a fixed underlying type, so casting a code outside the list is well defined and
    // matches no case.
    const auto op = static_cast<CompareOperator>(compareOperator);
    const bool vNaN = std::isnan(v);
    const bool cNaN = std::isnan(c);
    // This has to come before the plain operators, for which not a number is unequal even to
    // itself: == would give false and != true when both sides are not a number.
    if (vNaN || cNaN) {
        switch (op) {
            case CompareOperator::LessEqual:
            case CompareOperator::Equal:
            case CompareOperator::GreaterEqual:
                return vNaN && cNaN;
            case CompareOperator::NotEqual:
                return vNaN != cNaN;
            default:
                return false;
        }
    }
    switch (op) {
        case CompareOperator::Less:
            return v < c;
        case CompareOperator::LessEqual:
            return v <= c;
        case CompareOperator::Equal:
            return v == c;
        case CompareOperator::GreaterEqual:
            return v >= c;
        case CompareOperator::Greater:
            return v > c;
        case CompareOperator::NotEqual:
            return v != c;
    }
    return false;
}

double ValueOperation::assign(int32_t assignOperator, double v, double x) {
    switch (static_cast<AssignOperator>(assignOperator)) {
        case AssignOperator::Set:
            return x;
        case AssignOperator::Add:
            return v + x;
        case AssignOperator::Subtract:
            return v - x;
        case AssignOperator::Multiply:
            return v * x;
        case AssignOperator::Divide:
            return divide(v, x);
        case AssignOperator::Remainder:
            return integerRemainder(v, x);
    }
    return v;
}

double ValueOperation::divide(double v, double x) {
    // Also catches -0. Without this test, 5 / 0 would give infinity instead of not a number.
    if (x == 0.0) {
        engine::Log::warning("variable assignment: division by 0 gives not a number");
        return NOT_A_NUMBER;
    }
    return v / x;
}

double ValueOperation::integerRemainder(double v, double x) {
    // Truncation goes toward 0, so -7.9 by 3.5 becomes -7 by 3 and gives -1, while a divisor of
    // 0.5 counts as 0.
    const double divisor = std::trunc(x);
    if (divisor == 0.0) {
        engine::Log::warning("variable assignment: remainder by %g (integer part 0) gives not a number", x);
        return NOT_A_NUMBER;
    }
    // fmod of the integer parts is exact and equals the integer remainder
    // wherever that exists; NaN and infinite operands give NaN or v as fmod
    // defines. Adding 0 turns a remainder of -0 into 0.
    return std::fmod(std::trunc(v), divisor) + 0.0;
}

int ValueOperation::randomInRange(int min, int max, uint64_t r) {
    if (max < min) {
        engine::Log::warning("random operand: upper bound %d is below lower bound %d; bounds swapped", max,
                             min);
        std::swap(min, max);
    }
    // Both bounds are widened before subtracting, since the full int range has a span of 2^32.
    // With min -2, max 3 and r 10, the span is 6, 10 % 6 is 4 and the result is 2.
    const auto span = static_cast<uint64_t>(static_cast<int64_t>(max) - static_cast<int64_t>(min) + 1);
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

int ValueOperation::randomInRange(int min, int max) {
    // Two draws give 62 random bits, enough to cover the full int span.
    const uint64_t r = (static_cast<uint64_t>(std::rand()) << 31) ^ static_cast<uint64_t>(std::rand());
    // Only the draw happens here; the overload taking r gives the same result for the same
    // arguments.
    return randomInRange(min, max, r);
}

}  // namespace zerv::data
