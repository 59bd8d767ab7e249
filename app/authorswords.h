// The workbench's own words for texts of the libraries that reach the
// author: errors of the data access layer and questions of the trees are
// said in Chinese, with what to do next. The libraries keep their texts.
#pragma once
#include "platform/rtl/strings.h"
#include "platform/rtl/types.h"

// A text of the workbench, written in UTF-8 in the code, in the code page.
inline AnsiString A(const char* Utf8) { return Utf8ToAnsi(Utf8); }

// The author's words for Text; Text itself when the workbench has none.
AnsiString AuthorsWords(const AnsiString& Text);
// Makes AuthorsWords the application's words for every message it shows.
void SpeakAuthorsWords();
