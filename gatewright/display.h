// Display services above the plain output path.
#pragma once

#include <string_view>

// Reads DoorSession.ServiceCommand (MORE, PRES, NAME) and ServiceArg; leaves
// the result in ServiceResult.
void TextService();

// Wipes the current line from the cursor back to column 1 on both sides.
void EraseLine();

// Writes the text with every character coloured by its class.
void ShowHighlighted(std::string_view text, int baseColour, int lineFeeds);
