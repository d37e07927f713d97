// The game's one error handler: every failure of the game's own file
// operations ends here, reported with its code, and the door closes. An
// access failure (70 or 75) of the high-score update is retried once per
// session after a short pause; when the retry works the session ends as
// usual.
#pragma once

#include "game/failure_codes.h"

[[noreturn]] void HandleGameFailure(GameFailure failure);

// Runs the body with the handler installed: a failure inside it goes to
// HandleGameFailure. Ends in DoorClose either way.
[[noreturn]] void RunWithErrorHandler(void (*body)());
