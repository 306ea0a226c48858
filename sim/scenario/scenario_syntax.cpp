/*
 * Holds the summary of the scenario language as one block of text and hands it out as a view;
 * nothing is built or parsed here. Other functions carry out what the text promises: tokenize
 * splits words, quoted texts and parenthesised vectors, object_at gives "camera" its meaning,
 * read_value picks single parts such as .y, and compare_value applies the operators, ranges and
 * alternatives. Nothing ties the text to that code, so a change to the language needs the matching
 * lines here changed by hand.
 */
#include "sim/scenario/scenario.hpp"

namespace sim {

// The view points at a string literal, which lives as long as the program, so callers may keep it
// without copying and have nothing to free. The text has no line break at its end; whoever prints
// it must add one if more output follows.
std::string_view scenario_syntax() {
  // A raw literal keeps backslashes and quotes as written, which the last line needs to show its
  // two escapes. It ends at the first closing parenthesis directly followed by a double quote, so
  // a new example that puts a vector inside quotes would cut the text short there. Of the two
  // parentheses that end the last line, the first still belongs to the text. The text starts right
  // after the opening parenthesis, as a line break there would become an empty first line.
  return R"(  seed N | fps N | screen WxH | content FOLDER
                                           before the first command; options override them
  wait DURATION                            DURATION: 2s, 250ms, 1.5min, 2h, 3 frames, 3frames
  tap PATH                                 press and release at the object's centre
  drag PATH DX DY [over 0.25s]             one finger from the object's centre, by pixels
  pinch PATH FACTOR [over 0.5s]            two fingers about the object's centre
  touch down|move FINGER X Y               raw touches: fingers 0-999, screen pixels, y up
  touch drag FINGER DX DY [over 0.25s]
  touch up|cancel FINGER
  track found|lost LOCATION                the tracking service finds or loses a location
  track rate LOCATION REPORTS_PER_SECOND   repeated state reports while it is tracked
  timescale SCALE
  load SCENE                               by build index or name, up to its first frame
  call PATH#Type.Operation [ARGUMENT]      an authored call, as a binding makes it
  set PATH#Type.setting VALUE              VALUE: 1.5, true, "text", (1, 2, 3), none, a path
  set PATH.position|localPosition|rotation|localRotation|scale (X, Y, Z)
                                           rotations in degrees; "camera" is the main camera
  aim PATH at TARGET                       turn an object (the camera) toward another one
  enable|disable PATH#Type                 a component's own enabled flag (read it as
                                           PATH#Type.enabled = true)
  activate|deactivate PATH                 an object's own active flag
  remember NAME = PATH#Type.field          keeps the value now, for $NAME in expectations
  mark NAME                                remembers this moment for "after NAME", "since NAME"
                                           (each name once)
  note "TEXT"                              a line in the transcript
  shot NAME                                a picture of this moment (NAME.png with --shots)
  camera PHOTO | none                      the camera sees a photo (its intrinsics from
                                           PHOTO.camera beside it), found by sight against
                                           the locations' site maps; none: it sees nothing
  expect [no] log [LEVEL] ["TEXT" | containing "TEXT" | matching "A*B?"]
                                           LEVEL: info, warning, error or any
  expect [no] url ["URL" | containing "TEXT" | matching "PATTERN"]
  expect scene NAME|INDEX
  expect shown|hidden PATH                 shown: active, and every parent too; hidden:
                                           not shown, or not there at all
  expect active|inactive PATH              the object's own active flag
  expect enabled|disabled PATH             a button's input-enabled flag
  expect PATH#Type.field OP VALUE [+- TOLERANCE]
  expect PATH.position OP (X, Y, Z) [+- TOLERANCE]
                                           OP: = != < <= > >=, or "in LOW..HIGH"; = and !=
                                           compare vectors part by part; the others take
                                           numbers: one part is PATH.position.y,
                                           PATH#Type.field.x (.x .y .z .w)
  expect PATH#Type.field = A | B | C       one of several values
  expect PATH#Type.field OP $NAME          compared with a remembered value
  expect ... N times | once                a log line or URL, exactly N times; with
                                           "within 2s [after MARK]": from the mark to the
                                           span's end
  expect never STATE for DURATION          a state (shown, value...) at no frame of the span
  Spans, after any expectation:
    within DURATION [after MARK] [not before DURATION [after MARK]]
    at DURATION [after MARK]               steps to that moment, then looks
    for DURATION                           over the next span: a state at every frame; with
                                           "no" or a count, the lines logged during it
    since MARK                             log lines and URLs since the mark
  # starts a comment; texts are in double quotes (\" and \\ escape))";
}

}  // namespace sim
