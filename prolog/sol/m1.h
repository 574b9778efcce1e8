// m1.h: atoms, atom records, property records and the predefined table.
#ifndef ORV_M1_H
#define ORV_M1_H

#include "prolog.h"

struct proprec;

// An atom with properties: its name, operator fields, the file being read when the
// record was made, and its chain of property records. Cells are 64-bit, so the record
// takes three cells; in the pools it takes a procedure record's slot.
struct atomrec {
  CELL *name;          // string box on the heap
  uint16_t oppri;      // operator priority, 0 when the atom is no operator
  uint8_t opprepost;   // postfix type in the high 4 bits, prefix type in the low 4
  uint8_t opinfix;     // infix type: 0 none, 1 xfx, 2 yfx, 3 xfy
  uint32_t file;       // atom number of the file being read when the record was made
  proprec *props;      // first property record, 0 when none
};

// Procedure kinds and the other property kinds.
enum PropKind : unsigned {
  K_UNDEFINED = 0, K_INTERPRETED = 1, K_SYSTEM = 2, K_BUILTIN = 3, K_COMPILED = 4,
  K_PUBLIC_COMPILED5 = 5, K_PUBLIC_COMPILED6 = 6, K_EXTERN = 7, K_GLOBAL = 8,
  K_EVALUABLE = 9, K_INSTANCE = 10
};

// Flag bits of a property record; bits 0-27 hold four 7-bit mode codes.
constexpr uint32_t PF_PUBLIC = 1u << 31;
constexpr uint32_t PF_INFILE = 1u << 30;
constexpr uint32_t PF_DYNAMIC = 1u << 29;

// A property: a procedure (kinds 0-7), a global value, an evaluable function or an
// instance. The value holds a pointer, so the record takes four cells with the end of
// the chain, which an interpreted or system procedure keeps while its chain is not
// empty, so that a clause added at the end is linked without a walk.
struct proprec {
  proprec *next;       // next record of the same atom
  uint16_t arity;
  uint16_t kindmod;    // kind in the high 4 bits, module number in the low 12
  uint32_t flags;
  void *value;         // by kind: clause chain, function, entry step, heap copy, ...
  void *last;          // the last clause of a clause chain; read only while value is not 0
};

constexpr unsigned PROP_MODULE_MASK = 0xFFF;
inline unsigned prop_kind(const proprec *r) { return r->kindmod >> 12; }
inline unsigned prop_module(const proprec *r) { return r->kindmod & PROP_MODULE_MASK; }

// The procedure generation: what a call of a name, arity and module resolves to depends
// only on the atoms' record chains, the kind, module and public flag of each record, and
// the current module. Every change of the first three goes through set_binding (or, for
// a chain or a whole heap, procedures_changed), which bumps the generation; whatever
// keeps a resolved record keeps the generation with it and is valid only while the two
// are equal.
extern uint64_t proc_generation;
inline void procedures_changed() { ++proc_generation; }
void set_binding(proprec *r, unsigned kind, unsigned module, bool is_public);
inline void set_prop_kind(proprec *r, unsigned kind) {
  set_binding(r, kind, prop_module(r), r->flags & PF_PUBLIC);
}
inline void set_prop_public(proprec *r, bool is_public) {
  set_binding(r, prop_kind(r), prop_module(r), is_public);
}
inline bool is_procedure(const proprec *r) { return prop_kind(r) <= K_EXTERN; }

// A pool block: next block, records handed out, then PROPS_PER_BLOCK records.
constexpr long PROPS_PER_BLOCK = 60;
constexpr long PROP_CELLS = sizeof(proprec) / sizeof(CELL);
constexpr long PROPBLOCK_CELLS = 2 + PROPS_PER_BLOCK * PROP_CELLS;
static_assert(sizeof(atomrec) <= sizeof(proprec), "records share one pool");

// A row of the predefined table. A step row is a builtin that runs as a step with a
// frame of its own (a catch frame), so it is installed as a compiled procedure.
enum RowKind : uint8_t { ROW_ATOM, ROW_BUILTIN, ROW_EVALUABLE, ROW_OPERATOR, ROW_STEP };
struct atomtbl_row {
  const char *name;
  RowKind kind;
  CELL *global;     // atom row: receives the atom number; operator row: the type atom
  int arg;          // arity (99: any number of arguments) or operator priority
  void (*function)(void);
};
extern const atomtbl_row atomtbl[];
extern const long atomtbl_size;

extern "C" {

// Atom numbers of the predefined atoms.
extern CELL _P_null, _P_nil, _P_curly, _P_dot, _P_comma, _P_semicolon, _P_iff, _P_cut,
    _P_vert, _P_minus, _P_implies, _P_xfx, _P_xfy, _P_yfx, _P_xf, _P_yf, _P_fx, _P_fy,
    _P_true, _P_fail, _P_end, _P_user, _P_call, _P__catch, _P_public, _P_system, _P_local,
    _P_builtin, _P_compiled, _P_extern, _P_int, _P_float, _P_char, _P_kanji, _P_ast,
    _P_plus, _P_equal, _P_sharp, _P_tilde, _P_question, _P_eof, _P_endmark, _P_uvtab, _P_p;

CELL _Pmfindks(const uint16_t *codes, long count);
CELL _Pmfindas(const char *text);
atomrec *_Pmprop(CELL atom);
proprec *_Pmprocof(CELL atom, unsigned arity, unsigned module);
proprec *_Pmpubproc(CELL atom, unsigned arity);
proprec *_Pmprocref(CELL atom, unsigned arity);
proprec *_Pmprocdef(CELL atom, unsigned arity);
proprec *_Pmxdef(CELL atom, unsigned kind);
proprec *_Pmxof(CELL atom, unsigned kind);
proprec *_Pmfuncof(CELL atom, unsigned arity);
void setatbl(int install);

}  // extern "C"

// A list cell: the compound '.'/2, whose header t points at.
inline bool is_list_cell(const CELL *t) {
  return is_functor(*t) && atom_of(*t) == _P_dot && arity_of_word(t[1]) == 2;
}

// A fresh property pool block (used by _Pminit for the first one).
CELL *new_propblock();

// The atom record, or 0 while the atom is a bare name.
atomrec *atom_record(CELL atom);
// The atom's name as a string box.
CELL *atom_name(CELL atom);
// Number of codes in the atom's name and one of them.
inline CELL atom_length(CELL atom) { return upayload(*atom_name(atom)); }

#endif
