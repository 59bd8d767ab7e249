// While the clipboard's data comes from another program, which may take a
// while for a large text, the program handles the pointer's moves, the wheel
// and painting between the pieces of the transfer. What could change the
// clipboard, start another loop or end a window under the reader (keys,
// mouse buttons, other input, posted messages, timers) waits until the read
// is over.
#pragma once
#include <functional>

#include "platform/win/winuser.h"

namespace pvwin {
// False once the program is ending (a termination signal came meanwhile, and
// the windows have saved and gone): the read under way is best given up.
bool BetweenClipboardPieces();
// How the program's loop handles a message it took (its own key handling,
// then translation and dispatch): what is handed out between the pieces goes
// the same way. Null: translated and dispatched.
void SetClipboardWaitHandler(void (*Handler)(MSG& Msg));
// While it lives, Watch is called between the pieces of a read and while a
// slow holder is waited for (about every 50 ms), before the waiting paints
// are handed out: a reader's own timers wait for the read's end, so this is
// how it tells that the read has lasted long and shows so. The one made
// last is called; the one before it comes back when it ends.
class ClipboardReadWatch {
 public:
  explicit ClipboardReadWatch(std::function<void()> Watch);
  ~ClipboardReadWatch();
  ClipboardReadWatch(const ClipboardReadWatch&) = delete;
  ClipboardReadWatch& operator=(const ClipboardReadWatch&) = delete;

 private:
  std::function<void()> previous_;
};
}  // namespace pvwin
