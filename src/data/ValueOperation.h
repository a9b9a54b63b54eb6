#pragma once

#include <cstdint>

namespace zerv::data {

// The arithmetic of the records that test and change variables: scene-change
// and course-point assignments, tile gimmicks and the switch and variable
// command. All of them share one meaning for the comparison with a value that
// is not a number, for the assignment operators and for the random operand.
class ValueOperation {
public:
    // Comparison codes as the project files store them.
    enum class CompareOperator : int32_t {
        Less = 0,
        LessEqual = 1,
        Equal = 2,
        GreaterEqual = 3,
        Greater = 4,
        NotEqual = 5,
    };
    // Assignment codes as the project files store them.
    enum class AssignOperator : int32_t {
        Set = 0,
        Add = 1,
        Subtract = 2,
        Multiply = 3,
        Divide = 4,
        Remainder = 5,
    };

    // Whether `v op c` holds. When either side is not a number, < and >
    // never hold, <=, == and >= hold only when both are not a number, and !=
    // holds when exactly one is. An unknown code never holds.
    static bool compare(int32_t compareOperator, double v, double c);

    // The new value of a variable holding v after applying operand x; v itself
    // for an unknown code.
    static double assign(int32_t assignOperator, double v, double x);
    // v / x; not a number (with a warning) when x is 0.
    static double divide(double v, double x);
    // The remainder of the integer part of v divided by the integer part of
    // x, with the sign of v. Not a number (with a warning) when the integer
    // part of x is 0; values beyond any integer range are handled in floating
    // point, so no integer division can fault.
    static double integerRemainder(double v, double x);

    // min + r % (max - min + 1), computed in 64 bits so that the span of the
    // full int range cannot overflow: always an integer from min to max. When
    // max is below min the bounds are swapped (with a warning) so the span is
    // never 0 or negative.
    static int randomInRange(int min, int max, uint64_t r);
    // The same with a number from the C library's generator, which start-up
    // seeds from the time.
    static int randomInRange(int min, int max);
};

}  // namespace zerv::data
