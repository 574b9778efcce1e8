// bs1.h: the system builtins: the memory report, usage counters, calendar fields of a
// time, sleeping, the working directory, running commands with or without the shell,
// forking and reading the environment.
#ifndef ORV_BS1_H
#define ORV_BS1_H

#include "prolog.h"

extern "C" {

// Nonzero when the engine runs inside a JVM: the JVM owns SIGINT and SIGALRM there, so
// sleep/1 uses nanosleep and the process builtins leave SIGINT alone.
extern int _Pinjvm;

int _0_report(void);  // $report/0
int _7statistics(CELL *heap, CELL *local, CELL *global, CELL *atoms, CELL *ticks,
                 CELL *heapgcs, CELL *stackgcs);
int _10juliantime(CELL *t, CELL *sec, CELL *min, CELL *hour, CELL *mday, CELL *mon,
                  CELL *year, CELL *wday, CELL *yday, CELL *isdst);
int _1sleep(CELL *ms);
int _1chdir(CELL *dir);
int _1system(CELL *command);
int _1systemv(CELL *command);
int _1fork(CELL *pid);
int _1execv(CELL *command);
int _2getenv(CELL *name, CELL *value);

}  // extern "C"

#endif
