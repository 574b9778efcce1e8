// cxmain_debug.cpp: the debugger, a four-port tracer of interpreted predicates. With
// debugon set the interpreter gives every call a debugger frame (tag FRAME_DEBUG) with a
// choice point of its own, and asks the ports here at the call, exit, redo and fail of
// a goal whether to go on, to fail or to call the goal again. A port that is shown
// prints a trace line on user output and, when it is leashed or stopped at, reads a
// one-character command from user input (a terminal or a pipe alike).
//
// Everything the debugger holds across steps lies in frames and choice points: the
// goal of a port is found again from its frame, and what is built for a display lies
// below a frame and choice point of its own (Denter), dropped with its bindings
// afterwards (Dexit). The statics here are counters, modes and atom numbers only.
#include "cxmain_debug.h"

#include <unistd.h>

#include <cstdio>

#include "bc_control.h"
#include "bf0.h"
#include "bg0.h"
#include "bu0.h"
#include "builtin.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "i.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"

// ---- state ----

constexpr long NO_SKIP = 8388607;
constexpr int MAX_SPY = 128;

// What a skip is doing.
enum WarpState : int {
  WARP_NONE = 0,
  WARP_SKIP = 1,    // after w, q or u: ports down to the skip depth are passed
  WARP_INSIDE = 2   // inside a traced builtin or system predicate, not shown
};

struct SpyPoint {
  CELL atom;  // atom number of the name
  unsigned arity;
};

static SpyPoint spy_table[MAX_SPY];
static int spy_count = 0;

static int trace_mode = 0;      // 1 creeping: every leashed port stops; 0 leaping
static int trace_off = 0;       // 1 while tracing is suspended
static long warp_level = NO_SKIP;
static int inwarp = WARP_NONE;
static unsigned command = 'c';  // the last command
static int leash_mode = LEASH_ALL;
static int leash_once = 0;      // stop at the next port shown, leashed or not
static long bias = 0;           // displayed depths count from here

static const char *const port_names[16] = {" ----", " fail", " redo", "", " exit", "", "", "",
                                           " call"};

// Results of a command at a port.
enum Accept : int { ACCEPT_TAKEN, ACCEPT_REPEAT, ACCEPT_REDISPLAY };

static void say(const char *text) { _Piputas(STREAM_USER_OUT, text); }

static void flush_out() { _Piflush(STREAM_USER_OUT); }

static int leash_from_cell() {
  CELL c = _Pmem[MEM_LEASH];
  return is_int(c) ? int(int_of(c) & LEASH_ALL) : LEASH_ALL;
}

static void set_mode(const char *name) { _Pmem[MEM_DEBUGMODE] = make_atom(_Pmfindas(name)); }

// ---- frames ----

static unsigned inherited(CELL *f) {
  while (frame_module(f) == 0 && frame_parent(f) != f) f = frame_parent(f);
  return frame_module(f);
}

CELL *Denter(Q *p, proprec *proc) {
  unsigned argc = proc ? proc->arity : 0;
  unsigned kind = proc ? prop_kind(proc) : K_UNDEFINED;
  // A system procedure of a module runs in its module, as without the debugger; one of
  // no module runs in its caller's.
  unsigned module = 0;
  if (proc) module = prop_module(proc) != 0 || kind != K_SYSTEM ? prop_module(proc) : inherited(p->frame);
  p->lastcall = 0;
  p->lstack -= FRAME_WORDS;
  CELL *f = p->lstack;
  f[0] = make_frame_header(argc, 0, FRAME_DEBUG);
  if (proc && kind != K_SYSTEM) f[0] |= FRAME_RETURN;
  frame_parent(f) = p->frame ? p->frame : f;
  set_frame_module(f, module);
  frame_cont(f) = p->cp;
  frame_codep(f) = p->codep + 1;
  p->frame = f;
  if (f <= p->llimit) _cPlocalovfl();
  CELL alternative = T_VAR;
  if (proc && kind < K_BUILTIN) {
    horn *first = static_cast<horn *>(proc->value);
    p->tryclause = first;
    alternative = ref_to(reinterpret_cast<CELL *>(first->next));
  }
  _Pmgcheck(CHOICE_WORDS);
  p->gstack -= CHOICE_WORDS;
  CELL *b = p->gstack;
  choice_prev(b) = p->bf;
  choice_frame(b) = f;
  choice_trail(b) = p->trail;
  choice_retry(b) = p->bp;
  choice_alt(b) = alternative;
  p->bf = b;
  return f;
}

void Dexit(Q *p, CELL *choice) {
  untrail_to(choice_trail(choice));
  CELL *f = choice_frame(choice);
  p->lstack = f + FRAME_WORDS;
  p->gstack = choice + CHOICE_WORDS;
  p->frame = frame_parent(f);
  p->bf = choice_prev(choice);
}

static void mark_plain(CELL *f) { f[0] = (f[0] & ~TAG_MASK) | FRAME_INTERP; }

// The depth of a frame: one per debugger frame up to the root, and one more for each
// run of other frames that lies between two of them.
static long nest_of(CELL *f) {
  long depth = 0;
  bool below_debug = true;
  for (; f && frame_parent(f) != f; f = frame_parent(f)) {
    bool debug = frame_tag(f) == FRAME_DEBUG;
    if (debug) depth += below_debug ? 1 : 2;
    below_debug = debug;
  }
  return depth;
}

// The frames up to the root that are not compiled call frames, less one.
static long enest_of(CELL *f) {
  long depth = 0;
  for (; f && frame_parent(f) != f; f = frame_parent(f))
    if (frame_tag(f) != FRAME_COMPILED) ++depth;
  return depth > 0 ? depth - 1 : 0;
}

// The goal cell that frame f was called for, resolved in its parent, or 0.
static CELL *goal_at(CELL *f, CELL *position) {
  if (!position) return nullptr;
  CELL *g = deref(position);
  if (tag_of(*g) == T_FRAMEVAR) g = deref(framevar_cell(frame_parent(f), *g));
  return is_callable_tag(*g) ? g : nullptr;
}

// The goal a debugger frame executes, when its name and arity agree with the frame.
static CELL *find_goal(CELL *f) {
  if (frame_tag(f) != FRAME_DEBUG || !frame_codep(f)) return nullptr;
  CELL *g = goal_at(f, frame_codep(f) - 1);
  if (!g) return nullptr;
  unsigned n = is_functor(*g) ? arity_of_word(g[1]) : 0;
  return n == frame_argc(f) ? g : nullptr;
}

// The goal of f as its arguments now stand: a compound over the frame's argument slots
// on the global stack (inside a display frame, so it goes with it).
static CELL goal_term(CELL *f, CELL *g) {
  unsigned n = frame_argc(f);
  if (n == 0) return make_atom(atom_of(*g));
  CELL *t = _Pmgfalloc(long(n) + 2);
  t[0] = make_functor(atom_of(*g));
  t[1] = make_arity_word(n, 0);
  for (unsigned i = 0; i < n; ++i) t[2 + i] = frame_args(f)[i];
  return ref_to(t);
}

static void display_cell(CELL c) {
  CELL cell = c;
  _1display(&cell);
}

static void display_int(long n) { display_cell(make_int(n)); }

// The type of a goal for the debugger: 0 not traced ("$" names, numbers), 1 control
// constructs, 3 the system's own predicates, 4 the program's.
static int predtype(CELL *goal, proprec *proc) {
  if (!goal || !is_callable_tag(*goal)) return 0;
  if (!proc || prop_kind(proc) == K_INTERPRETED || prop_module(proc) != 0) return 4;
  return _Ppredtype(goal);
}

// ---- spy points ----

static bool spy_key(CELL *goal, CELL *atom, unsigned *arity) {
  CELL *g = deref(goal);
  if (is_atom(*g)) {
    *atom = atom_of(*g);
    *arity = 0;
    return true;
  }
  if (!is_functor(*g)) return false;
  *atom = atom_of(*g);
  *arity = arity_of_word(g[1]);
  return true;
}

static int spy_index(CELL atom, unsigned arity) {
  for (int i = 0; i < spy_count; ++i)
    if (spy_table[i].atom == atom && spy_table[i].arity == arity) return i;
  return -1;
}

static void spy_remove(int i) {
  for (int k = i; k + 1 < spy_count; ++k) spy_table[k] = spy_table[k + 1];
  --spy_count;
}

static bool spied(CELL *g) {
  if (!P.debugon || command == 'w' || command == 'u' || !g) return false;
  CELL atom;
  unsigned arity;
  return spy_key(g, &atom, &arity) && spy_index(atom, arity) >= 0;
}

int _1_spy(CELL *goal) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned arity;
  if (!spy_key(goal, &atom, &arity)) return 0;
  int i = spy_index(atom, arity);
  if (i >= 0) spy_remove(i);
  if (spy_count == MAX_SPY) {
    _Pimess("too many spy points\n");
    return 0;
  }
  spy_table[spy_count++] = SpyPoint{atom, arity};
  return 1;
}

int _1_nospy(CELL *goal) {
  P.status = STATUS_SUCCESS;
  CELL atom;
  unsigned arity;
  if (!spy_key(goal, &atom, &arity)) return 0;
  int i = spy_index(atom, arity);
  if (i >= 0) spy_remove(i);
  return 1;
}

int _0_nospy() {
  P.status = STATUS_SUCCESS;
  spy_count = 0;
  return 1;
}

int _0_dispspy() {
  P.status = STATUS_SUCCESS;
  if (spy_count == 0) {
    say("nothing to spy\n");
    return 1;
  }
  say("spy on:");
  for (int i = 0; i < spy_count; ++i) {
    say("  ");
    display_cell(make_atom(spy_table[i].atom));
    say("/");
    display_int(spy_table[i].arity);
    flush_out();
  }
  return 1;
}

// ---- mode control ----

static void creep_state() {
  trace_mode = 1;
  trace_off = 0;
  warp_level = NO_SKIP;
  command = 'c';
  inwarp = WARP_NONE;
  leash_mode = leash_from_cell();
}

void Dcontrol(int mode) {
  switch (mode) {
    case DEBUG_ON:
      if (!P.debugon) {
        CELL *parent = P.frame ? frame_parent(P.frame) : nullptr;
        if (parent && frame_tag(parent) != FRAME_COMPILED)
          parent[0] = (parent[0] & ~TAG_MASK) | FRAME_DEBUG;
        P.debugon = 1;
      }
      creep_state();
      set_mode("trace");
      return;
    case DEBUG_OFF:
      P.debugon = 0;
      trace_mode = trace_off = 0;
      warp_level = 0;
      leash_once = 0;
      set_mode("nodebug");
      return;
    case DEBUG_TRACE:
      trace_mode = 1;
      trace_off = 0;
      if (!P.debugon) {
        warp_level = NO_SKIP;
        P.debugon = 1;
        leash_mode = leash_from_cell();
      }
      command = 'c';
      inwarp = WARP_NONE;
      set_mode("trace");
      return;
    case DEBUG_NOTRACE:
      trace_off = 0;
      trace_mode = 0;
      set_mode("notrace");
      return;
    case DEBUG_RELEASH:
      leash_mode = leash_from_cell();
      return;
    case DEBUG_RESUME:
      if (P.debugon) Dcontrol(DEBUG_TRACE);
      return;
    case DEBUG_SUSPEND:
      if (P.debugon && trace_mode) {
        Dcontrol(DEBUG_NOTRACE);
        trace_off = 1;
      }
      return;
  }
}

int _1_dbc(CELL *mode) {
  P.status = STATUS_SUCCESS;
  long m = long(_Pbugint(mode));
  if (P.status == STATUS_ERROR) return 0;
  Dcontrol(int(m));
  return 1;
}

int _1_nest(CELL *n) {
  P.status = STATUS_SUCCESS;
  long v = long(_Pbugint(n));
  if (P.status == STATUS_ERROR) return 0;
  if (P.breakmode == BREAKMODE_NONE) bias = v + nest_of(P.frame);
  return 1;
}

// ---- reading commands ----

// One key from user input; the end of input answers k. The rest of the line is
// dropped, and through a pipe (no echo) the line the prompt began is ended.
static unsigned read_key(const char *prompt, const char *buttons, unsigned at_end) {
  flush_out();
  unsigned c = _Piget1(prompt, buttons);
  if (c == 0 && _Piuser_ended()) c = at_end;
  long line, column;
  _Piterminal_position(&line, &column);
  if (column != 0) _Pinl(STREAM_USER_OUT);
  return _Puktoa1(c);
}

static void help() {
  _Pimess("<nl>: creep    c : creep   l : leap\n");
  _Pimess("  s : skip     w : warp    u : upper   q : quasi skip\n");
  _Pimess("  r : retry    f : fail    ; : redo\n");
  _Pimess("  p : ancestor clause      g : ancestor goal\n");
  _Pimess("  P : ancestor clauses     G : ancestor goals\n");
  _Pimess("  b : break    a : abort   n : nodebug\n");
  _Pimess("  - : -leash   ? : leash   h : help\n");
}

static bool is_ancestor_command(unsigned c) { return c == 'p' || c == 'g' || c == 'P' || c == 'G'; }

static Accept accept(unsigned c, int port, long depth) {
  switch (c) {
    case '\n':
    case 'c': trace_mode = 1; return ACCEPT_TAKEN;
    case 'l': trace_mode = 0; return ACCEPT_TAKEN;
    case 'w':
    case 'q':
      if (port != PORT_CALL_BIT && port != PORT_REDO_BIT) return ACCEPT_REPEAT;
      warp_level = depth;
      return ACCEPT_TAKEN;
    case 'u': warp_level = depth - 1; return ACCEPT_TAKEN;
    case 'r':
    case 'f': return ACCEPT_TAKEN;
    case ';': return port == PORT_EXIT_BIT ? ACCEPT_TAKEN : ACCEPT_REPEAT;
    case 'p':
    case 'g':
    case 'P':
    case 'G': return ACCEPT_TAKEN;
    case 'a':
      if (read_key("abort(y/n)? ", "yes no", 'n') == 'y') _0abort();
      return ACCEPT_REDISPLAY;
    case 'b': _0break(); return ACCEPT_REDISPLAY;
    case 'n': Dcontrol(DEBUG_OFF); return ACCEPT_TAKEN;
    case '-':
      leash_mode &= ~port;
      _Pmem[MEM_LEASH] = make_int(leash_mode);
      return ACCEPT_REDISPLAY;
    case '?':
      leash_mode = LEASH_ALL;
      _Pmem[MEM_LEASH] = make_int(leash_mode);
      return ACCEPT_REDISPLAY;
    case 'h': help(); return ACCEPT_REDISPLAY;
  }
  return ACCEPT_REPEAT;
}

// After the trace line: a line feed when the port does not stop, else the command
// that is taken (0 for none, and 0 with a redisplay asked for).
static unsigned leash_port(int port, long depth, bool *redisplay) {
  if (!(leash_mode & port) && !leash_once) {
    _Pinl(STREAM_USER_OUT);
    return 0;
  }
  for (;;) {
    unsigned c = read_key(" ? ", "c l w u q r f ; n b p g P G a - ? help", 'n');
    if (c == 's') c = 'w';
    command = c;
    Accept a = accept(c, port, depth);
    if (a == ACCEPT_REPEAT) continue;
    *redisplay = a == ACCEPT_REDISPLAY;
    return c;
  }
}

// ---- showing goals and clauses ----

static void print_goal(CELL *f, CELL *g, int port, long depth) {
  long shown = depth - bias;
  for (long i = 0; i < shown; ++i) say(" ");
  display_int(shown);
  say(port_names[port]);
  say(spied(g) ? " * " : " : ");
  display_cell(goal_term(f, g));
  flush_out();
}

// The stored clause of the interpreted procedure proc whose goal vector holds position.
static horn *find_horn(proprec *proc, CELL *position) {
  if (!proc || prop_kind(proc) != K_INTERPRETED) return nullptr;
  for (horn *h = static_cast<horn *>(proc->value); h; h = h->next) {
    CELL *start = reinterpret_cast<CELL *>(h->goals);
    CELL *end = start;
    while (*end) ++end;
    if (position >= start && position <= end) return h;
  }
  return nullptr;
}

// Binds the clause's still unbound variables to the atoms of their source names.
static void bind_names(const horn *h, CELL *f) {
  if (!h->names || h->names == NAMES_NONE_KEPT) return;
  long size = long(arity_of_word(h->names[1])) + 2;
  for (long i = 2; i + 1 < size; i += 2) {
    CELL *v = deref(framevar_cell(f, h->names[i]));
    if (*v == T_VAR) bind(v, cell_for(h->names + i + 1));
  }
}

static void display_copy(CELL *t, CELL *f) {
  CELL *c = deref(t);
  if (is_functor(*c) && !on_stack(c)) c = _Pcopy(c, f);
  else if (tag_of(*c) == T_FRAMEVAR) c = deref(framevar_cell(f, *c));
  display_cell(cell_for(c));
}

// Shows the clause or goal that frame f runs, position being the goal of it that is
// under way; 0 when there is nothing to show.
static int print_horn(CELL *f, long depth, CELL *position, unsigned cmd) {
  CELL *g = goal_at(f, frame_codep(f) ? frame_codep(f) - 1 : nullptr);
  if (!g) return 0;
  unsigned n = is_functor(*g) ? arity_of_word(g[1]) : 0;
  proprec *proc = _Pmprocof(atom_of(*g), n, frame_module(f));
  if (!proc) return 0;
  if (predtype(g, proc) < 3) return 0;
  horn *h = find_horn(proc, position);
  CELL style = _Pmem[MEM_WSTYLE];
  _Pmem[MEM_WSTYLE] = make_atom(_P_nil);
  display_int(depth);
  say(" ");
  if (h && (cmd == 'p' || cmd == 'P')) {
    bind_names(h, f);
    display_cell(goal_term(f, g));
    say(" :-");
    _Pinl(STREAM_USER_OUT);
    CELL *goals = reinterpret_cast<CELL *>(h->goals);
    for (CELL *k = goals; *k; ++k) {
      say(k == position ? "  --> " : "      ");
      display_copy(k, f);
      say(k[1] ? "," : ".");
      _Pinl(STREAM_USER_OUT);
    }
  } else if (h) {
    bind_names(h, f);
    display_cell(goal_term(f, g));
    if (cmd == 'G') _Pinl(STREAM_USER_OUT);
  } else {
    display_cell(goal_term(f, g));
    if (cmd == 'G' || cmd == 'P') _Pinl(STREAM_USER_OUT);
  }
  flush_out();
  _Pmem[MEM_WSTYLE] = style;
  return 1;
}

static CELL *const REDISPLAY = nullptr;

// The ancestors of a port's frame, from its parent up: returns the ancestor on which
// an r, f or ; given at its prompt is to be carried out, the port's own frame for any
// other command that ends the walk, or REDISPLAY.
static CELL *parents(CELL *frame, unsigned cmd) {
  CELL *child = frame;
  for (CELL *f = frame_parent(frame); f; child = f, f = frame_parent(f)) {
    if (frame_parent(f) == f) return REDISPLAY;
    if (frame_tag(f) != FRAME_DEBUG) continue;
    long depth = nest_of(f);
    if (depth < bias) return REDISPLAY;
    CELL *position = frame_codep(child) ? frame_codep(child) - 1 : nullptr;
    Denter(&P, nullptr);
    CELL *b = P.bf;
    unsigned c = cmd;
    for (;;) {
      print_horn(f, depth - bias, position, cmd);
      if (cmd == 'P' || cmd == 'G') break;
      c = read_key("< ", "p g P G c help", 'c');
      if (c == 's') c = 'w';
      if (c == 'h') {
        help();
        continue;
      }
      if (accept(c, 0, depth) != ACCEPT_REPEAT) break;
    }
    Dexit(&P, b);
    if (c != '\n') command = cmd = c;
    if (c == '\n' || is_ancestor_command(c)) continue;
    if (c == 'r' || c == 'f' || c == ';') {
      if (inwarp == WARP_INSIDE) {
        say("sorry\n");
        return REDISPLAY;
      }
      return f;
    }
    return frame;
  }
  return REDISPLAY;
}

// ---- carrying out r, f and ; ----

// A builtin is traced as one step, so there is nothing in it to redo from its exit, not
// even when it is written in clauses of the system's own.
static bool traced_as_builtin(CELL *frame) {
  CELL *g = find_goal(frame);
  if (!g) return false;
  unsigned n = is_functor(*g) ? arity_of_word(g[1]) : 0;
  return predtype(g, _Pmprocof(atom_of(*g), n, frame_module(frame))) == 3;
}

// Negative when the command could not be carried out.
static int port_trance(CELL *frame, int port) {
  if (command != 'r' && command != 'f' && command != ';') return PORT_GO_ON;
  if (port == PORT_CALL_BIT && inwarp != WARP_NONE) return -4;
  CELL *b = _Pbframe(frame);
  bool redo_builtin = command == ';' && port == PORT_EXIT_BIT && traced_as_builtin(frame);
  if (choice_frame(b) != frame || choice_alt(b) == T_VAR || redo_builtin) {
    say("sorry\n");
    flush_out();
    return -8;
  }
  if (command == 'r') {
    if (port == PORT_CALL_BIT) return -4;
    P.codep = frame_codep(frame) - 1;
    Dexit(&P, b);
    leash_once = 1;
    command = 'c';
    return PORT_RETRY;
  }
  P.bf = b;
  P.frame = frame;
  if (command == 'f') choice_alt(b) = 0;
  leash_once = 1;
  command = 'c';
  return PORT_FAIL;
}

// ---- showing a port ----

static int trace_port(CELL *g, CELL *frame, int port, long depth) {
  for (;;) {
    if (depth < bias) return PORT_GO_ON;
    Denter(&P, nullptr);
    CELL *b = P.bf;
    unsigned c;
    CELL *ancestor = nullptr;
    for (;;) {
      print_goal(frame, g, port, depth);
      bool redisplay = false;
      c = leash_port(port, depth, &redisplay);
      if (!redisplay && is_ancestor_command(c)) {
        CELL *a = parents(frame, c);
        if (a == REDISPLAY) redisplay = true;
        else if (a != frame) ancestor = a;
      }
      if (!redisplay) break;
    }
    Dexit(&P, b);
    if (ancestor) {
      leash_once = 0;
      int r = port_trance(ancestor, 0);
      if (r >= 0) return r;
      leash_once = 1;
      continue;
    }
    int r = port_trance(frame, port);
    if (r < 0) {
      leash_once = 1;
      continue;
    }
    leash_once = 0;
    return r;
  }
}

static bool shows(long depth) {
  if (P.breakmode != BREAKMODE_NONE) return false;
  return (trace_mode && warp_level >= depth && inwarp != WARP_SKIP) || leash_once;
}

// ---- the ports ----

int callport(proprec *proc) {
  if (trace_off || !proc) return PORT_GO_ON;
  CELL *frame = P.frame;
  long depth = nest_of(frame);
  if (inwarp != WARP_NONE && depth <= warp_level) {
    inwarp = WARP_NONE;
    warp_level = NO_SKIP;
  }
  switch (predtype(P.goal, proc)) {
    case 0:
    case 1: mark_plain(frame); return PORT_GO_ON;
    case 3: {
      CELL *parent = frame_parent(frame);
      bool traced = frame_tag(parent) == FRAME_DEBUG && depth > bias + 1 &&
                    inwarp == WARP_NONE && proc != _Pmprocof(_P_call, 1, 0);
      if (!traced) {
        mark_plain(frame);
        return PORT_GO_ON;
      }
      inwarp = WARP_INSIDE;
      warp_level = depth;
      break;
    }
    default:
      if (inwarp == WARP_SKIP) return PORT_GO_ON;
      if (inwarp == WARP_INSIDE) {
        inwarp = WARP_NONE;
        warp_level = NO_SKIP;
      }
  }
  CELL *g = find_goal(frame);
  if (!g) return PORT_GO_ON;
  if (spied(g)) leash_once = 1;
  if (!shows(depth)) return PORT_GO_ON;
  int r = trace_port(g, frame, PORT_CALL_BIT, depth);
  if (r == PORT_GO_ON) r = PORT_SHOWN;
  if (command == 'w' || command == 'q' || command == 'u') inwarp = WARP_SKIP;
  return r;
}

// The exit, fail and redo ports of frame f.
static int later_port(CELL *f, int port) {
  if (trace_off || frame_tag(f) != FRAME_DEBUG) return PORT_GO_ON;
  CELL *g = find_goal(f);
  if (!g) return PORT_GO_ON;
  long depth = nest_of(f);
  if (spied(g)) leash_once = 1;
  bool skip_command = port == PORT_REDO_BIT ? command == 'q' || command == 'u'
                                             : command == 'w' || command == 'q' || command == 'u';
  if (inwarp == WARP_SKIP && warp_level >= depth && skip_command) {
    inwarp = WARP_NONE;
    leash_once = 1;
  }
  if (port != PORT_REDO_BIT && warp_level >= depth) warp_level = NO_SKIP;
  if (!shows(depth)) return PORT_GO_ON;
  int r = trace_port(g, f, port, depth);
  if (port == PORT_REDO_BIT && (command == 'w' || command == 'q' || command == 'u'))
    inwarp = WARP_SKIP;
  return r;
}

int exitport(CELL *frame) { return later_port(frame, PORT_EXIT_BIT); }
int failport(CELL *choice) { return later_port(choice_frame(choice), PORT_FAIL_BIT); }
int redoport(CELL *choice) { return later_port(choice_frame(choice), PORT_REDO_BIT); }

// ---- ancestors on request ----

int _0display_ancestors() {
  P.status = STATUS_SUCCESS;
  CELL *frame = P.frame;
  if (_Pstandalone || !frame || enest_of(frame) < bias + 3) return 1;
  if (!isatty(fileno(stdin))) return 1;
  if (read_key("trace back(y/n)? ", "yes no", 'n') == 'n') return 1;
  unsigned cmd = 'p';
  CELL *position = P.codep;
  for (CELL *f = frame; frame_parent(f) != f; f = frame_parent(f)) {
    long depth = enest_of(f);
    if (depth <= bias) break;
    CELL *here = position;
    position = frame_codep(f) ? frame_codep(f) - 1 : nullptr;
    if (frame_tag(f) == FRAME_COMPILED) continue;
    if (!print_horn(f, depth - bias, here, cmd)) continue;
    if (cmd == 'P' || cmd == 'G') continue;
    for (;;) {
      unsigned c = read_key(" < ", "p g P G c help", 'c');
      if (c == 'c') return 1;
      if (c == '\n') break;
      if (is_ancestor_command(c)) {
        cmd = c;
        break;
      }
      _Pimess("  p : ancestor clause      g : ancestor goal\n");
      _Pimess("  P : ancestor clauses     G : ancestor goals\n");
      _Pimess("  c : continue             h : help\n");
    }
  }
  return 1;
}
