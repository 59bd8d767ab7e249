// The program's answers to a walk that drives it on a desktop (explore/, with
// --desktop). Only when the environment variable PV_PROBE names a Unix socket
// does the program connect to it; between its own messages it then answers,
// one line in, lines out ending with a line ".":
//   ping                 pong
//   windows              "w HWND XID OWNER KIND" for every shown top-level window
//                        (KIND: framed, popup or hint), then "active HWND" and
//                        "focus HWND TOP L T R B" (the focused window and its
//                        place within its top-level window)
//   child HWND X Y       "HWND L T R B": the innermost shown window at (X, Y) of
//                        the top-level window HWND, its place within that window
//   messages             the texts of the message boxes shown since last asked,
//                        one a line (%0A for a line break, %25 for %)
//   hold / release       the caret hidden / shown again (it blinks)
//   repaint              every shown window repainted whole, on the display
//                        when the answer comes
//   taken                nothing done: what was presented is on the display
//                        when the answer comes
//                        (these four answer "ok N P": N inputs taken and P
//                        pictures presented so far, before the command;
//                        repaint adds the pictures presented once it is done)
// A program may answer commands of its own (the book form's, explore/bookform);
// everything else is answered "?".
#pragma once
#include <string>

class DesktopBackend;

// A program's own commands: given the command's line, writes its answer, one
// line each ending in a line break, to Out; false when it knows no such command.
using TProbeCommands = bool (*)(const std::string& Line, std::string& Out);

void StartProbe(DesktopBackend& Backend, TProbeCommands Own = nullptr);
