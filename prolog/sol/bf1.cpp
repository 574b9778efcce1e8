// bf1.cpp: error texts and the common end of I/O builtins. Every error pair (class,
// code) has a class text and a detail text; the detail of classes 4, 5 and 9 may be the
// text saved by the reader or the clause store, which is taken by the first report that
// reads it. A pending I/O error fails the builtin unless fileerrors/0 is in force.
#include "bf1.h"

#include <cstdio>
#include <cstring>

#include "bu0.h"
#include "cxmain.h"
#include "i.h"
#include "s.h"

const char *_Pierrsave = nullptr;
int ferrsw = 0;

// ---- the tables ----

// Class texts, indexed by ErrorClass: perrlist from 0 to ERR_SYNTAX, uerrlist from
// ERR_SYSTEM_CALL to ERR_MEMORY, xerrlist for ERR_FOREIGN_ARG and every other class.
static const char *const perrlist[] = {
    "",
    "Directive failure",
    "Invalid arithmetic expression",
    "Zero divide",
    "I/O error",
    "Predicate definition violation",
    "Invalid argument",
    "Undefined predicate call",
    "Invalid key",
    "Syntax error",
};

static const char *const uerrlist[] = {
    "System call error",
    "Can't fork",
    "Can't save/restore",
    "Can't chdir",
    "Can't execute(open files closed)",
    "Can't allocate memory",
};

static const char *const xerrlist[] = {
    "External function argument is invalid",
    "Unknown error",
};

static const char *const merrlist[] = {
    "",
    "Argument domain Error",
    "Argument singularity",
    "Overflow range error",
    "Underflow range error",
};

// ---- the saved detail ----

static char saved_text[1024];

void _Pierrsave_set(const char *text) {
  if (!text) {
    _Pierrsave = nullptr;
    return;
  }
  snprintf(saved_text, sizeof saved_text, "%s", text);
  _Pierrsave = saved_text;
}

// ---- texts of an error pair ----

// The C library has no count of its errno texts; the highest errno value is the highest
// value for which it has a description. Values from 1 up to it are errno codes.
static long highest_errno() {
  static long highest = -1;
  if (highest < 0) {
    highest = 0;
    for (int e = 1; e < 4096; ++e)
      if (strerrordesc_np(e)) highest = e;
  }
  return highest;
}

static bool is_errno(long code) { return code >= 1 && code <= highest_errno(); }

static const char *class_text(long cls) {
  if (cls <= 0) return perrlist[0];
  if (cls <= ERR_SYNTAX) return perrlist[cls];
  if (cls < ERR_SYSTEM_CALL) return "";
  if (cls <= ERR_MEMORY) return uerrlist[cls - ERR_SYSTEM_CALL];
  if (cls == ERR_FOREIGN_ARG) return xerrlist[0];
  return xerrlist[1];
}

// The detail texts live here until the next call.
static char detail_text[1024];

static const char *copy_detail(const char *text) {
  snprintf(detail_text, sizeof detail_text, "%s", text);
  return detail_text;
}

// Takes the saved detail text; without one, the refused-definition text stands.
static const char *take_saved() {
  const char *text = _Pierrsave ? _Pierrsave : "Predicate definition violation";
  _Pierrsave = nullptr;
  return copy_detail(text);
}

void error_texts(long cls, long code, const char **msg, const char **detail) {
  *msg = class_text(cls);
  *detail = "";
  if (cls == ERR_ARITH) {
    if (code >= 0 && code <= 4) *detail = merrlist[code];
  } else if (cls == ERR_IO) {
    if (is_errno(code))
      *detail = copy_detail(strerror(int(code)));
    else if (code == IOERR_EOF)
      *detail = " - Attempt to read beyond EOF";
    else if (code == IOERR_TOO_MANY)
      *detail = " - Attempt to open too many files";
    else {
      *msg = perrlist[ERR_SYNTAX];
      *detail = take_saved();
    }
  } else if (cls == ERR_DEFINITION || cls == ERR_SYNTAX) {
    *detail = take_saved();
  } else if (cls >= ERR_SYSTEM_CALL && cls <= ERR_EXEC) {
    if (is_errno(code)) *detail = copy_detail(strerror(int(code)));
  }
}

// ---- $get_note/4 ----

// Each text becomes a code list decoded by the code setting; the empty text is [].
static int unify_text(CELL *cell, const char *text) {
  CELL list = _Pukstols(text);
  return _Pbunify(cell, &list);
}

int _4_get_note(CELL *cls, CELL *code, CELL *msg, CELL *detail) {
  _Pierr = 0;
  P.status = STATUS_SUCCESS;
  CELL c = *deref(cls), k = *deref(code);
  if (!is_int(c) || !is_int(k)) return _Pbureterr(ERR_ARGUMENT, 0);
  const char *class_msg, *detail_msg;
  error_texts(long(int_of(c)), long(int_of(k)), &class_msg, &detail_msg);
  if (unify_text(msg, class_msg)) unify_text(detail, detail_msg);
  return _Pbf_ret();
}

// ---- fileerrors and the end of I/O builtins ----

int _0fileerrors() {
  ferrsw = 1;
  return 1;
}

int _0nofileerrors() {
  ferrsw = 0;
  return 1;
}

int _Pbf_ret() {
  if (_Pierr == 0) return int(P.status);
  int code = _Pierr;
  _Pierr = 0;
  if (ferrsw == 0) {
    P.status = STATUS_FAIL;
    return 0;
  }
  return _Pbureterr(ERR_IO, code);
}
