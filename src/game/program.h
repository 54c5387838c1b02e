// The program: start-up, the game loop, shutdown. Runs on whichever host is installed and returns
// the exit code (0, or the runtime error's code).
#pragma once

int RunProgram();
