#pragma once

#include "state/window_command_line.h"

// Says a command line's answer (--version, --help, a refusal) from the
// window program, which has no console of its own: on the standard output
// or error it was given where that was redirected (a pipe, a file), else on
// the console of the program that started it (a Command Prompt), attached
// for the purpose. The exit status: the answer's, or 1 where it could not be
// written anywhere it was asked for (as on Linux).
int AnswerOnConsole(const CommandLine& command);
