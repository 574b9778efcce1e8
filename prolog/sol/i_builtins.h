// i_builtins.h: the I/O builtins over the stream table: selecting, opening and closing
// streams, the log, characters of the current and the user streams, reading terms, the
// kanji settings and the reader's line positions.
#ifndef ORV_I_BUILTINS_H
#define ORV_I_BUILTINS_H

#include "prolog.h"

extern "C" {

// ---- streams and files ----
int _2see(CELL *file, CELL *command);
int _2_cf(CELL *file, CELL *result);  // $cf/2
int _2seeing(CELL *file, CELL *command);
int _0seen(void);
int _2tell(CELL *file, CELL *command);
int _1tella(CELL *file);
int _2telling(CELL *file, CELL *command);
int _0told(void);
int _1log(CELL *file);
int _1logging(CELL *file);
int _0nolog(void);
int _2rename(CELL *oldname, CELL *newname);
int _1close(CELL *file);
int _0close(void);
int _1_openerr(CELL *code);  // $openerr/1

// ---- characters of the current streams ----
int _0nl(void);
int _0flush(void);
int _1get0(CELL *code);
int _1get(CELL *code);
int _1skip(CELL *expr);
int _1put(CELL *expr);
int _1unget(CELL *expr);
int _1tab(CELL *expr);

// ---- characters of the user streams ----
int _0ttynl(void);
int _0ttyflush(void);
int _1ttyget0(CELL *code);
int _1ttyget(CELL *code);
int _1ttyskip(CELL *expr);
int _1ttyput(CELL *expr);
int _1ttyunget(CELL *expr);
int _1ttytab(CELL *expr);
int _2_ttypos(CELL *line, CELL *column);  // $ttypos/2

// ---- terms ----
int _2read(CELL *term, CELL *vars);
int _2ttyread(CELL *term, CELL *vars);

// ---- kanji settings ----
int _0kanji(void);
int _1kanji(CELL *setting);
int _0nokanji(void);
int _1_code(CELL *setting);  // $code/1

// ---- positions of the reader ----
int _3_fl(CELL *top, CELL *err, CELL *last);  // $fl/3
int _2_line(CELL *file, CELL *line);          // $line/2
int _1_fn(CELL *file);                        // $fn/1

}  // extern "C"

#endif
