// Steps run one per idle pass while a pop-up form's loop waits; when they run
// out the newest pop-up is abandoned, so a test can never hang in the loop.
#pragma once

#include <deque>
#include <functional>

#include "inplace/kxpopupedit.h"
#include "platform/controls/forms.h"

class TIdleScript : public TObject {
 public:
  std::deque<std::function<void()>> Steps;
  TkxInplacePopupEdit* Edit = nullptr;
  int Idles = 0;
  void Idle(TObject*, bool& Done) {
    ++Idles;
    Done = false;  // the loop looks again at once (waiting would wait for ever here)
    if (!Steps.empty()) {
      auto step = Steps.front();
      Steps.pop_front();
      step();
    } else if (!kxPopupEditFormList().empty()) {
      kxPopupEditFormList().back()->SetModalResult(mrCancel);  // the newest, so nested loops end too
    }
  }
};
