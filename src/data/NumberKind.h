#pragma once

#include <span>

namespace zerv::data {

// What a number read from a game folder stands for. Every number of
// project.json, a save slot or the settings file is read as one kind, and the
// kind fixes the values the runtime takes: a number outside is refused with
// one line naming the file, the record and the member, and reads as the
// member's default. The ranges hold every value a made game uses and keep
// what the runtime sizes, loops over and multiplies within what it can hold.
//
// A member that needs a narrower range than its kind (a tile side, a player
// count) reads through a kind of its own, made next to its record.
struct NumberKind {
    const char* name;
    double lo;
    double hi;

    constexpr bool holds(double v) const { return v >= lo && v <= hi; }

    // Record ids and references to records, signed or as unsigned bits (-1,
    // or its bits, names no record). They look records up and never size
    // anything.
    static const NumberKind Id;
    // One of a few choices: kinds, types, modes, operators, directions by
    // number, layer and list positions.
    static const NumberKind Selector;
    // Bit masks of groups, directions and walls, signed or as unsigned bits.
    static const NumberKind Bits;
    // How many of something the runtime makes or walks: after-images,
    // divisions, tiles of a tile set, repeats, digits.
    static const NumberKind Count;
    // Widths, heights, radii, lengths and distances, in pixels: within the
    // largest scene (2^20 pixels).
    static const NumberKind Extent;
    // The same where a negative size mirrors (a radius, an area's side).
    static const NumberKind SignedExtent;
    // Positions and offsets, in pixels: where a float still tells whole
    // pixels apart (2^24).
    static const NumberKind Coordinate;
    // Speeds, accelerations and decelerations (pixels or percent a frame).
    static const NumberKind Speed;
    // Physics quantities: masses, densities, forces, frictions, spring
    // constants, torques.
    static const NumberKind Physics;
    // Angles and turns, in degrees.
    static const NumberKind Angle;
    // Percentages of speed, volume, chance, damage and effect strength: a
    // thousandfold either way.
    static const NumberKind Percent;
    // Scalings of pictures, objects and views, in percent. A scaling is a
    // transform and sizes nothing by itself (what it would size is bounded
    // where it does), so the range holds every scaling a made game uses: a
    // 1-pixel picture stretched across every position a float tells apart
    // (2^24 pixels), either way.
    static const NumberKind Scaling;
    // The same scaling as a factor (1 is 100 %), as the runtime keeps it: a
    // saved object's scale, the camera's zoom, a physics part's picture.
    static const NumberKind ScaleFactor;
    // Durations, intervals and waits in 1/300 s: sixty hours, longer than any
    // a game sets, and thirty of them still sum within an int.
    static const NumberKind Duration300;
    // The same span counted in seconds.
    static const NumberKind Seconds;
    // The same span counted in frames of 1/60 s.
    static const NumberKind Frames;
    // A colour channel or an opacity.
    static const NumberKind ColorChannel;
    // Whole game quantities (hit points, attack, priorities, values set to
    // or compared with variables): any int whose negation is one too.
    static const NumberKind Whole;
    // Values of variables: any finite number.
    static const NumberKind Real;

    // Every kind above, for the warnings' tests and the README's table.
    static std::span<const NumberKind> all();
};

inline constexpr NumberKind NumberKind::Id{"id", -2147483648.0, 4294967295.0};
inline constexpr NumberKind NumberKind::Selector{"selector", -1024.0, 65535.0};
inline constexpr NumberKind NumberKind::Bits{"bit mask", -2147483648.0, 4294967295.0};
inline constexpr NumberKind NumberKind::Count{"count", 0.0, 65536.0};
inline constexpr NumberKind NumberKind::Extent{"extent", 0.0, 1048576.0};
inline constexpr NumberKind NumberKind::SignedExtent{"signed extent", -1048576.0, 1048576.0};
inline constexpr NumberKind NumberKind::Coordinate{"coordinate", -16777216.0, 16777216.0};
inline constexpr NumberKind NumberKind::Speed{"speed", -1e6, 1e6};
inline constexpr NumberKind NumberKind::Physics{"physics quantity", -1e6, 1e6};
inline constexpr NumberKind NumberKind::Angle{"angle", -1e6, 1e6};
inline constexpr NumberKind NumberKind::Percent{"percentage", -100000.0, 100000.0};
inline constexpr NumberKind NumberKind::Scaling{"scaling", -1677721600.0, 1677721600.0};
inline constexpr NumberKind NumberKind::ScaleFactor{"scale factor", -16777216.0, 16777216.0};
inline constexpr NumberKind NumberKind::Duration300{"duration (1/300 s)", 0.0, 300.0 * 60 * 60 * 60};
inline constexpr NumberKind NumberKind::Seconds{"duration (s)", 0.0, 60.0 * 60 * 60};
inline constexpr NumberKind NumberKind::Frames{"duration (frames)", 0.0, 60.0 * 60 * 60 * 60};
inline constexpr NumberKind NumberKind::ColorChannel{"colour channel", 0.0, 255.0};
inline constexpr NumberKind NumberKind::Whole{"whole number", -2147483647.0, 2147483647.0};
inline constexpr NumberKind NumberKind::Real{"number", -1.7976931348623157e308, 1.7976931348623157e308};

}  // namespace zerv::data
