// bg_head.h: the head code of a stored clause: per head argument a small operation,
// chosen when the clause is stored, that the interpreter runs in a tight loop instead of
// unifying the stored head term. Every head with arguments gets one; a part of a head
// that is of none of the common shapes is unified from its stored form by its operation.
#ifndef ORV_BG_HEAD_H
#define ORV_BG_HEAD_H

#include <cstddef>

#include "prolog.h"

// What one operation does with its argument cell a.
enum HeadOpCode : uint32_t {
  HOP_FIRST,   // the first occurrence of a clause variable: it takes a, without a test
  HOP_VAR,     // a later occurrence: the variable and a are unified
  HOP_CONST,   // an atom or small integer: compared with a, or bound to an unbound a
  HOP_ANY,     // an anonymous variable: anything matches
  HOP_STRUCT,  // a compound whose arguments are the operations that follow it (its
               // span of them): matched argument by argument, or copied to an unbound a
  HOP_TERM,    // any other stored term (a number or text box, a compound nested deeper
               // than the code goes): unified with a
};

// A compound's operation word holds HOP_STRUCT and, above HEAD_SPAN_SHIFT, its span: the
// operations of its arguments, nested compounds' included. Other operations have none.
// A compound of two arguments that are no compounds (a list cell, mostly) is a pair: it
// has the pair flag too, and the interpreter runs it in line.
constexpr unsigned HEAD_SPAN_SHIFT = 8;
constexpr size_t HEAD_SPAN_MAX = 0xFFFFFF;
constexpr uint32_t HOP_PAIR_FLAG = 0x80;
constexpr uint32_t HOP_PAIR = HOP_STRUCT | HOP_PAIR_FLAG | (2u << HEAD_SPAN_SHIFT);
inline uint32_t head_opcode(uint32_t op) { return op & (HOP_PAIR_FLAG - 1); }
inline uint32_t head_span(uint32_t op) { return op >> HEAD_SPAN_SHIFT; }

// value is the variable's cell as a byte displacement from the frame (HOP_FIRST,
// HOP_VAR; head_var below), the constant (HOP_CONST), the compound's header
// (HOP_STRUCT, whose word is the arity word of its copy) or the address of the stored
// term's cell in the clause's head (HOP_TERM).
struct HeadOp {
  uint32_t op;
  uint32_t word;
  CELL value;
};

// The cell of the clause variable at byte displacement d from frame f.
inline CELL *head_var(CELL *f, CELL d) {
  return reinterpret_cast<CELL *>(reinterpret_cast<char *>(f) + intptr_t(d));
}

// The displacement of clause variable k from the frame (framevar_cell's cell).
constexpr CELL var_displacement(unsigned k) {
  return CELL(-intptr_t(sizeof(CELL)) * (intptr_t(k) + 1));
}

// The code block: a header, then the operations, then the clause variables (as
// displacements) that no HOP_FIRST sets, which the clause starts with unbound (those of
// a HOP_TERM's term among them). room also covers the cells that a last call of the
// clause's only goal may move to the global stack (bg0.h, GoalRecord).
struct HeadCode {
  uint32_t ops;       // operations
  uint32_t clears;    // variables to clear
  uint32_t room;      // global cells the copies of the compounds may take
  uint32_t unifies;   // 1 when an operation is a HOP_TERM, which runs the unifier
};

inline const HeadOp *head_ops(const CELL *code) {
  return reinterpret_cast<const HeadOp *>(code + sizeof(HeadCode) / sizeof(CELL));
}
inline const CELL *head_clears(const CELL *code) {
  const HeadCode *c = reinterpret_cast<const HeadCode *>(code);
  return reinterpret_cast<const CELL *>(head_ops(code) + c->ops);
}

// The head code of the stored head (a heap copy) of a clause of vars variables, in a
// heap block; 0 for a head without arguments.
CELL *_Pbghcode(const CELL *head, long vars);
// Gives a head code block back.
void _Pbghfree(CELL *code);

#endif
