// While the clipboard's data comes from another program, which may take a
// while for a large text, the program handles the pointer's moves, the wheel
// and painting between the pieces of the transfer. What could change the
// clipboard, start another loop or end a window under the reader (keys,
// mouse buttons, other input, posted messages, timers) waits until the read
// is over.
#pragma once
#include "platform/win/winuser.h"

namespace pvwin {
void BetweenClipboardPieces();
// How the program's loop handles a message it took (its own key handling,
// then translation and dispatch): what is handed out between the pieces goes
// the same way. Null: translated and dispatched.
void SetClipboardWaitHandler(void (*Handler)(MSG& Msg));
}  // namespace pvwin
