#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// What morvanectl writes: every piece that came from outside (a target, a
// file name, a set's text) escaped as the saved traffic log escapes it, so
// no input can forge a line or a field of the output or steer the terminal.

// "morvanectl: WHY" on err.
void SayOn(std::FILE* err, std::string_view why);
// The last WHY said: the reason a run that could not start gives in its JSON summary.
const std::string& LastSaid();
// A target's "TARGET<TAB>RESULT" line on out, written out at once: a run
// ended by a signal or a crash has printed every device it finished.
// "TARGET<TAB>RESULT<TAB>EVIDENCE", the target escaped.
void PrintTargetResult(std::FILE* out, std::string_view target, std::string_view result, std::string_view evidence);
// A line made safe by its maker (a JSON object), written out at once.
void PrintLine(std::FILE* out, std::string_view line);
// One line of out from fields of outside text, each escaped, tab between them.
void PrintFields(std::FILE* out, std::initializer_list<std::string_view> fields);

// The status to exit with once out is flushed: a failed write (a full disk, a
// reader that stopped reading) is said once on err and makes the status at least 1.
int FinishOutput(int status, std::FILE* out, std::FILE* err);

// SIGTERM, SIGINT and SIGHUP (Ctrl+C and closing the console on Windows) ask
// a run to stop after the device it is sending, rather than ending it
// in the middle of a line or with output unwritten; a second one ends it at
// once. SIGPIPE is ignored: a closed standard output is a failed write.
void CatchStopRequests();
bool StopRequested();
