#pragma once

#include <cstddef>
#include <type_traits>

namespace zerv {

// A printf format checked against its arguments while compiling: it must be
// a constant, every conversion must take the argument in its place (%d an
// integer of int size, %ld an integer of long size, %f a floating number,
// %s a C string, %p a pointer, %% nothing) and the counts must agree. A
// format made at run time, or one that does not fit its arguments, does not
// compile, so text from a project can only ever be an argument.
template <class... Args>
class LogFormat {
public:
    template <std::size_t N>
    consteval LogFormat(const char (&format)[N]) : _text(format) {  // NOLINT: implicit on purpose
        check(format);
    }

    const char* text() const { return _text; }

private:
    enum class Kind { Signed, Unsigned, Floating, String, Pointer };

    // What a conversion needs to know of one argument.
    struct ArgInfo {
        bool integral;
        std::size_t size;
        bool floating;
        bool string;
        bool pointer;
    };
    template <class T>
    static consteval ArgInfo infoOf() {
        using U = std::decay_t<std::remove_cvref_t<T>>;
        return {std::is_integral_v<U> || std::is_enum_v<U>, sizeof(U), std::is_floating_point_v<U>,
                std::is_same_v<U, const char*> || std::is_same_v<U, char*>, std::is_pointer_v<U>};
    }

    static consteval bool fits(const ArgInfo& arg, Kind kind, int longs) {
        switch (kind) {
            case Kind::Floating: return arg.floating;
            case Kind::String: return arg.string;
            case Kind::Pointer: return arg.pointer;
            default:
                // Promotions make every integer up to int an int; a length
                // modifier asks for an integer of long size.
                if (!arg.integral) return false;
                return longs > 0 ? arg.size == sizeof(long) : arg.size <= sizeof(int);
        }
    }

    // Evaluated only for a format that does not fit, where the throw stops
    // the compilation.
    static consteval void fail(const char* why) { throw why; }

    template <std::size_t N>
    static consteval void check(const char (&format)[N]) {
        constexpr std::size_t count = sizeof...(Args);
        const ArgInfo args[count + 1] = {infoOf<Args>()..., ArgInfo{}};
        std::size_t used = 0;
        for (std::size_t i = 0; i + 1 < N && format[i] != '\0'; ++i) {
            if (format[i] != '%') continue;
            ++i;
            if (format[i] == '%') continue;
            while (format[i] == '-' || format[i] == '+' || format[i] == ' ' || format[i] == '#' ||
                   format[i] == '0')
                ++i;
            while (format[i] >= '0' && format[i] <= '9') ++i;
            if (format[i] == '.') {
                ++i;
                while (format[i] >= '0' && format[i] <= '9') ++i;
            }
            if (format[i] == '*') fail("'*' takes a width from the arguments");
            int longs = 0;
            while (format[i] == 'h') ++i;
            while (format[i] == 'l') {
                ++longs;
                ++i;
            }
            if (format[i] == 'z' || format[i] == 'j' || format[i] == 't') {
                ++longs;
                ++i;
            }
            Kind kind = Kind::Signed;
            switch (format[i]) {
                case 'd':
                case 'i':
                case 'c': kind = Kind::Signed; break;
                case 'u':
                case 'x':
                case 'X':
                case 'o': kind = Kind::Unsigned; break;
                case 'f':
                case 'F':
                case 'e':
                case 'E':
                case 'g':
                case 'G':
                case 'a':
                case 'A': kind = Kind::Floating; break;
                case 's': kind = Kind::String; break;
                case 'p': kind = Kind::Pointer; break;
                default: fail("unknown conversion");
            }
            if (used >= count) fail("more conversions than arguments");
            if (!fits(args[used], kind, longs)) fail("an argument does not fit its conversion");
            ++used;
        }
        if (used != count) fail("more arguments than conversions");
    }

    const char* _text;
};

// Keeps the arguments out of the deduction of the format's type.
template <class... Args>
using LogFormatFor = LogFormat<std::type_identity_t<Args>...>;

}  // namespace zerv
