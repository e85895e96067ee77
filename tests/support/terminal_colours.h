// How terminals with fewer colours show what a terminal of sixteen shows: the stand-ins
// on eight colours (dark grey as light grey, light blue as bold cyan, the other bright
// ones bold) and reverse video for a coloured background without colours. Tests that run
// the same screens on many terminal types compare them through this.
#pragma once

#include <string>

#include "support/pty_session.h"

namespace zorfe::test {

enum class Colours { Sixteen, Eight, None };

// The cell as a terminal with `colours` shows a cell that a sixteen-colour one shows as
// `sixteen` (palette indexes in ANSI order, -1 for the terminal's own colours).
inline ScreenCell shown_with(Colours colours, const ScreenCell& sixteen) {
    ScreenCell out = sixteen;
    out.bold = false;
    if (colours == Colours::Eight && sixteen.fg >= 0) {
        // In ANSI order: 8 dark grey, 12 light blue.
        out.fg = sixteen.fg == 8 ? 7 : sixteen.fg == 12 ? 6 : sixteen.fg & 7;
        out.bold = sixteen.fg >= 9;
    } else if (colours == Colours::None) {
        out.reverse = sixteen.reverse != (sixteen.bg > 0);
        out.fg = -1;
        out.bg = -1;
    }
    return out;
}

// Whether a cell looks as wanted: a blank shows no foreground, and black on black shows
// nothing but black, so it may be drawn as a blank.
inline bool looks_alike(const ScreenCell& got, const ScreenCell& want, Colours colours) {
    if (colours == Colours::None)
        return got.ch == want.ch && got.blink == want.blink && got.reverse == want.reverse;
    const bool unseen =
        want.fg == 0 && want.bg == 0 && got.ch == U' ' && got.bg == 0 && !got.reverse;
    const bool blank = (want.ch == U' ' && !want.reverse) || unseen;
    return unseen ||
           (got.ch == want.ch && got.bg == want.bg && got.blink == want.blink &&
            got.reverse == want.reverse && (blank || (got.fg == want.fg && got.bold == want.bold)));
}

}  // namespace zorfe::test
