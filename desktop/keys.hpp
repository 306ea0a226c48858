// The window's keys, in one place for the window, its help and its inspector.
#pragma once

namespace desktop {

// Pairs the label of a key with what it does, as plain string pointers that are meant for
// literals.
struct KeyHelp {
  const char* keys;
  const char* what;
};

// Help text only: a row here binds no key. The inspector and the overlay list the rows in this
// order, and the overlay sizes its box from the count.
inline constexpr KeyHelp key_help[] = {
    {"left button", "one finger: tap, drag"},
    {"wheel", "pinch about the pointer"},
    {"Ctrl + drag", "two fingers pinching"},
    {"Shift + drag", "two fingers panning"},
    {"W S / Up Down", "walk forward, back (on site)"},
    {"A D", "step left, right"},
    {"Q E / Left Right", "turn left, right"},
    {"right button + move", "look around"},
    {"G / L", "the location in view: found / lost"},
    {"V", "the walking guide on site"},
    {"Space", "pause the app, go on"},
    {"N", "one frame (pauses)"},
    {"[ / ]", "time scale down / up"},
    {"= / 0", "time scale 1 / 0"},
    {"P or F12", "shot (PNG of the screen)"},
    {"Tab or F1", "inspector"},
    {"H", "these keys"},
    {"Esc", "quit (the recording is kept)"},
};

}  // namespace desktop
