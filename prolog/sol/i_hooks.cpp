// i_hooks.cpp: the hand-off of terminal output, displayed terms and button questions to
// a graphical front end chosen by system cell 27: true selects the Tcl hooks
// (tcl_put/1, tcl_putstr/1, tcl_display/1, tcl_eval_string/2), * the Java hooks
// (tavi_putstr/1, tavi_display/1, tavi_dynamic_button/2). A hook is a goal built on the
// global stack and run once as a nested run, with the debugger's trace off. For Java,
// single characters collect in a buffer that goes over as one text at a line feed, a
// NUL, 256 bytes, the next text or display, or _PjFlush.
#include "i_hooks.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "ba.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "s.h"

namespace {

enum class FrontEnd { none, tcl, java };

FrontEnd front_end() {
  CELL c = _Pmem[MEM_FRONTEND];
  if (c == make_atom(_P_true)) return FrontEnd::tcl;
  if (c == make_atom(_P_ast)) return FrontEnd::java;
  return FrontEnd::none;
}

// Output that a hook writes to the terminal goes to the terminal: handing it to the
// hooks again would call them without end.
int hook_depth = 0;

// The hook's arguments and goal are kept in C variables while they are made: the maker
// of the first argument holds the stack collector off (hold_for_hook), and run_hook
// ends the hold once the goal is made.
void hold_for_hook() { ++_Pmghold; }

// Runs name(argument) or, with an answer cell, name(argument, Answer); 1 or 0. An error
// or abort that leaves the hook passes through here on its way out, so that the depth
// and the trace switch are right again wherever the run goes on.
int run_hook(const char *name, CELL *argument, CELL *answer = nullptr) {
  CELL *a = Patom(name);
  CELL *goal = answer ? Pfunctor2(a, argument, answer) : Pfunctor1(a, argument);
  CELL cell = ref_to(goal);
  --_Pmghold;
  volatile intptr_t debugging = P.debugon;
  volatile bool guarded = _Pguarded != 0;
  jmp_buf error_exit, abort_exit;
  memcpy(error_exit, P.errorjb, sizeof error_exit);
  memcpy(abort_exit, P.abortjb, sizeof abort_exit);
  ++hook_depth;
  int jump = setjmp(P.errorjb);
  if (jump == 0 && guarded) jump = setjmp(P.abortjb) ? JUMP_ABORT : 0;
  if (jump != 0) {
    --hook_depth;
    P.debugon = debugging;
    memcpy(P.errorjb, error_exit, sizeof error_exit);
    memcpy(P.abortjb, abort_exit, sizeof abort_exit);
    longjmp(jump == JUMP_ABORT ? P.abortjb : P.errorjb, jump);
  }
  P.debugon = 0;
  int r = PcallF(&cell);
  --hook_depth;
  P.debugon = debugging;
  memcpy(P.errorjb, error_exit, sizeof error_exit);
  memcpy(P.abortjb, abort_exit, sizeof abort_exit);
  return r;
}

CELL *code_list(const char *bytes) {
  hold_for_hook();
  CELL *c = _Pmgfalloc(1);
  *c = _Pukstols(bytes);
  return c;
}

CELL *integer(unsigned code) {
  hold_for_hook();
  CELL *c = _Pmgfalloc(1);
  *c = make_int(intptr_t(code));
  return c;
}

// ---- the Java buffer ----

constexpr int JAVA_FLUSH_AT = 256;
char java_buffer[JAVA_FLUSH_AT + 4];
int java_count = 0;

void tavi_putstr(const char *bytes) {
  _PjFlush();
  run_hook("tavi_putstr", code_list(bytes));
  P.status = STATUS_SUCCESS;
}

void java_byte(unsigned b) { java_buffer[java_count++] = char(b & 0xFF); }

void tavi_put(unsigned code) {
  code &= 0xFFFF;
  if (code < 0x100) {
    java_byte(code);
  } else if (P.kanjicode == 0 && (code & 0x8000)) {
    java_byte(0x8F);
    java_byte((code >> 8) | 0x80);
    java_byte(code | 0x80);
  } else if ((code & 0xFF00) == 0x100) {
    if (P.kanjicode == 0) java_byte(0x8E);
    java_byte(code);
  } else {
    java_byte(_Pktohsjis(code));
    java_byte(_Pktolsjis(code));
  }
  if (code == '\n' || code == 0 || java_count >= JAVA_FLUSH_AT) _PjFlush();
}

}  // namespace

extern "C" {

int _Pfront_selected(void) { return front_end() != FrontEnd::none; }

void _PjFlush(void) {
  if (java_count == 0) return;
  java_buffer[java_count] = 0;
  java_count = 0;
  run_hook("tavi_putstr", code_list(java_buffer));
  P.status = STATUS_SUCCESS;
}

int _Pfront_output(unsigned code, const char *text) {
  if (hook_depth > 0) return 0;
  switch (front_end()) {
    case FrontEnd::tcl:
          if (text) run_hook("tcl_putstr", code_list(text));
      else run_hook("tcl_put", integer(code));
      return 1;
    case FrontEnd::java:
      if (text) tavi_putstr(text);
      else tavi_put(code);
      return 1;
    default: return 0;
  }
}

int _Pfront_display(CELL *term) {
  if (hook_depth > 0) return 0;
  switch (front_end()) {
    case FrontEnd::tcl:
      hold_for_hook();
      run_hook("tcl_display", term);
      return 1;
    case FrontEnd::java:
      _PjFlush();
      hold_for_hook();
      run_hook("tavi_display", term);
      return 1;
    default: return 0;
  }
}

// A hook that fails leaves no answer, and the terminal is asked. The command text is
// static: an error in the hook leaves through a long jump, which runs no destructor.
unsigned _Pfront_button(const char *buttons) {
  FrontEnd f = front_end();
  if (f == FrontEnd::none || hook_depth > 0) return 0;
  static std::string command;
  command = "ovTopAskButtons {" + std::string(buttons) + "}";
  CELL *text = code_list(f == FrontEnd::tcl ? command.c_str() : buttons);  // holds
  CELL *answer = _Pmgfalloc(1);
  *answer = T_VAR;
  int r = run_hook(f == FrontEnd::tcl ? "tcl_eval_string" : "tavi_dynamic_button", text, answer);
  if (!r) return 0;
  return unsigned(_Pa_evali(answer) & 0xFFFF);
}

}  // extern "C"
