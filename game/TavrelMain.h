// The whole run of tavrel behind main(): command line, folders, log, preference store, frame loop.
// main() only forwards to it, so tests run the real program in-process.
#pragma once

// The process exit code: 0 after a normal run (or --help), 1 when the platform could not start or the
// screenshot could not be written, 2 for a bad command line (usage on stderr).
int TavrelMain(int argc, const char* const* argv);
