// bg_head.cpp: building the head code of a stored clause (bg_head.h). Clause variables,
// anonymous variables, atoms, small integers and compounds of those, nested a few levels
// at most, get operations of their own; any other part of the head is one HOP_TERM.
// Operations follow the head depth first, left to right, as the interpreter runs them,
// so the first meeting of each variable is the one that sets it.
#include "bg_head.h"

#include <vector>

#include "cxmain.h"
#include "m0.h"
#include "u.h"

// ---- building ----

static std::vector<HeadOp> ops;
static std::vector<bool> set;
// The variables that a HOP_TERM's term holds before any HOP_FIRST meets them: they start
// unbound.
static std::vector<bool> unified;
static long room;
static bool unifies;

// The operation of a stored cell that is no compound; false for a cell of another kind.
static bool simple_op(CELL c, HeadOp *op) {
  switch (tag_of(c)) {
    case T_FRAMEVAR: {
      unsigned k = framevar_offset(c) / 8;
      if (k >= set.size()) return false;
      *op = HeadOp{set[k] ? HOP_VAR : HOP_FIRST, 0, var_displacement(k)};
      set[k] = true;
      return true;
    }
    case T_SKELVAR: *op = HeadOp{HOP_ANY, 0, c}; return skelvar_number(c) == ORV_ANON_VAR;
    case T_ATOM:
    case T_INT: *op = HeadOp{HOP_CONST, 0, c}; return true;
    default: return false;
  }
}

// The HOP_TERM of the stored term at t: its variables count as met from here on, those
// not met before start unbound, and its copy may take its size on the global stack.
static void emit_term(CELL *t) {
  ops.push_back(HeadOp{HOP_TERM, 0, CELL(t)});
  unifies = true;
  room += _Puevalsize(deref(t));
  std::vector<CELL *> pending{t};
  while (!pending.empty()) {
    CELL *s = deref(pending.back());
    pending.pop_back();
    if (tag_of(*s) == T_FRAMEVAR) {
      unsigned k = framevar_offset(*s) / 8;
      if (k < set.size() && !set[k]) unified[k] = true;
      if (k < set.size()) set[k] = true;
    } else if (is_functor(*s)) {
      for (unsigned j = arity_of_word(s[1]); j > 0; --j) pending.push_back(s + 1 + j);
    }
  }
}

// The operations of the stored term at t (dereferenced), a compound nested depth deep
// in an argument. A compound's word is its arity word, with its size when its arguments
// are all simple (the size of the copy, one block) and 0 otherwise (each compound is a
// block of its own); its span is the count of the operations of its arguments. A term
// of another shape, or nested deeper than the head code goes, is a HOP_TERM, and so is an
// argument too large for a span.
constexpr int MAX_NESTING = 6;

static void emit(CELL *t, int depth) {
  HeadOp op;
  if (!is_functor(*t)) {
    if (simple_op(*t, &op)) ops.push_back(op);
    else emit_term(t);
    return;
  }
  // A term has no more operations than cells, so an argument that is no larger than the
  // largest span has no span too large.
  if (depth >= MAX_NESTING || (depth == 0 && _Puevalsize(t) > long(HEAD_SPAN_MAX))) {
    emit_term(t);
    return;
  }
  unsigned m = arity_of_word(t[1]);
  size_t at = ops.size();
  ops.push_back(HeadOp{HOP_STRUCT, 0, t[0]});
  room += long(m) + 2;
  bool flat = true;
  for (unsigned j = 0; j < m; ++j) {
    CELL *a = deref(t + 2 + j);
    flat = flat && !is_functor(*a);
    emit(a, depth + 1);
  }
  size_t span = ops.size() - at - 1;
  ops[at].op = m == 2 && span == 2 ? HOP_PAIR : HOP_STRUCT | uint32_t(span << HEAD_SPAN_SHIFT);
  ops[at].word = uint32_t(make_arity_word(m, flat ? m + 2 : 0));
}

CELL *_Pbghcode(const CELL *head, long vars) {
  if (!is_functor(*head)) return nullptr;
  unsigned n = arity_of_word(head[1]);
  if (n == 0) return nullptr;
  ops.clear();
  set.assign(size_t(vars), false);
  unified.assign(size_t(vars), false);
  room = 0;
  unifies = false;
  for (unsigned i = 0; i < n; ++i) emit(deref(const_cast<CELL *>(head + 2 + i)), 0);
  std::vector<CELL> clears;
  for (long k = 0; k < vars; ++k)
    if (!set[size_t(k)] || unified[size_t(k)]) clears.push_back(var_displacement(unsigned(k)));
  long header = long(sizeof(HeadCode) / sizeof(CELL));
  long cells = header + long(ops.size() * sizeof(HeadOp) / sizeof(CELL)) + long(clears.size());
  CELL *code = _Pmhalloc(cells);
  HeadCode *c = reinterpret_cast<HeadCode *>(code);
  c->ops = uint32_t(ops.size());
  c->clears = uint32_t(clears.size());
  c->room = uint32_t(room);
  c->unifies = unifies;
  HeadOp *into = const_cast<HeadOp *>(head_ops(code));
  for (size_t i = 0; i < ops.size(); ++i) into[i] = ops[i];
  CELL *cl = const_cast<CELL *>(head_clears(code));
  for (size_t i = 0; i < clears.size(); ++i) cl[i] = clears[i];
  return code;
}

void _Pbghfree(CELL *code) {
  if (!code) return;
  const HeadCode *c = reinterpret_cast<const HeadCode *>(code);
  long header = long(sizeof(HeadCode) / sizeof(CELL));
  long cells = header + long(c->ops * sizeof(HeadOp) / sizeof(CELL)) + long(c->clears);
  _Pmhfree(code, cells);
}
