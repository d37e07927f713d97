// The single end of every session that got past start-up: the goodbye, the
// drop file written back, the line closed, exit status 0. Never returns.
#pragma once

[[noreturn]] void DoorClose();
