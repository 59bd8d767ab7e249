// Line ends of clipboard text at the edge to other X programs. The program's
// text ends its lines in CR LF; X programs expect LF alone. A lone CR is
// neither and is left as it is both ways.
#pragma once
#include <string>
#include <string_view>

// CR LF becomes LF.
std::string ToDesktopLineEnds(const std::string& text);
// LF without a CR before it becomes CR LF.
std::string FromDesktopLineEnds(const std::string& text);
// The same for a text that comes in pieces: Piece is appended to Out, a CR
// at Out's end counting for an LF at Piece's start.
void AppendFromDesktopLineEnds(std::string& Out, std::string_view Piece);
