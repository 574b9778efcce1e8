// bg0.cpp: the clause store. A clause term is numbered in place (a variable's first
// occurrence becomes an anonymous skeleton cell, its second one the byte offset of the
// next frame variable), copied into heap blocks, and given back its unbound variables on
// every path. Live chains never lead to a retracted clause; a retracted one keeps its
// next word so that holders of a link to it still find the clauses that followed it.
#include "bg0.h"

#include <cstdio>
#include <iterator>
#include <utility>
#include <vector>

#include "ba_inplace.h"
#include "bc.h"
#include "bf1.h"
#include "bg1.h"
#include "bg_head.h"
#include "bg_index.h"
#include "bm.h"
#include "bu0.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "s.h"
#include "u.h"

horn *last_build_horn = nullptr;

// ---- links and arguments ----

static horn **anchor(proprec *proc) { return reinterpret_cast<horn **>(&proc->value); }
static horn *last_clause(proprec *proc) { return static_cast<horn *>(proc->last); }

static bool heap_address(CELL a) {
  return a != 0 && (a & (sizeof(CELL) - 1)) == 0 &&
         !heap_block_is_foreign(reinterpret_cast<const CELL *>(a));
}

// A link handed out by the chain builtins: an address box holding a heap word address.
static horn **link_arg(CELL *cell) {
  CELL *v = deref(cell);
  if (*v != addr_header || !heap_address(v[1])) return nullptr;
  return reinterpret_cast<horn **>(v[1]);
}

// A clause address from Prolog. References may outlive their clause, so the block is
// checked as far as it cheaply can be before its head is read.
static horn *clause_arg(CELL *cell) {
  horn **l = link_arg(cell);
  if (!l) return nullptr;
  horn *c = reinterpret_cast<horn *>(l);
  if (is_retracted(c) || c->vars > long(MAX_CLAUSE_VARS)) return nullptr;
  if (!heap_address(CELL(c->head))) return nullptr;
  return c;
}

static unsigned head_arity(const CELL *head) {
  return is_functor(*head) ? arity_of_word(head[1]) : 0;
}

// The interpreted procedure of a head's name and arity, when it has clauses.
static proprec *with_clauses(proprec *proc) {
  return proc && prop_kind(proc) == K_INTERPRETED && proc->value ? proc : nullptr;
}

// ---- numbering the clause term ----

// Cells overwritten by the numbering, given back unbound when the store ends.
static std::vector<CELL *> numbered_cells;
static long var_count;

static std::vector<ArgRun> numbering_store;

// From the first argument to the last, depth first: the order of the frame variables.
static void number_variables(CELL *t) {
  WorkStack<ArgRun> pending(numbering_store);
  do {
    for (;;) {
      t = deref(t);
      CELL c = *t;
      if (c == T_VAR) {
        *t = make_skelvar(ORV_ANON_VAR);
        numbered_cells.push_back(t);
        break;
      }
      if (c == make_skelvar(ORV_ANON_VAR)) {
        // Past the limit the variable keeps its mark; the clause is refused anyway.
        if (var_count < long(MAX_CLAUSE_VARS))
          *t = make_skelvar(framevar_offset_of(unsigned(var_count)));
        ++var_count;
        break;
      }
      if (!is_functor(c)) break;
      unsigned n = arity_of_word(t[1]);
      if (n == 0) break;
      if (n > 1) pending.push({t + 3, n - 1});
      t += 2;
    }
  } while (next_arg(pending, t));
}

static void restore_variables() {
  for (CELL *c : numbered_cells) *c = T_VAR;
  numbered_cells.clear();
}

static bool is_numbered(CELL c) {
  return tag_of(c) == T_SKELVAR && skelvar_number(c) != ORV_ANON_VAR;
}

// ---- pieces of a stored clause ----

static CELL *heap_copy(CELL *t) {
  CELL *block = _Pmhalloc(_Puevalsize(t));
  _Puhbuild(t, block, block);
  return block;
}

// The name box of a table entry: an atom's name, or the name of the atom a text
// stands for; 0 for anything else.
static CELL *name_box(CELL *t) {
  static std::vector<uint16_t> codes;
  t = deref(t);
  if (is_atom(*t)) return atom_name(atom_of(*t));
  if (tag_of(*t) != T_STRING) return nullptr;
  CELL n = upayload(*t);
  codes.resize(n);
  for (CELL i = 0; i < n; ++i) codes[i] = uint16_t(string_code(t, i));
  return atom_name(_Pmfindks(codes.data(), long(n)));
}

// The '$uv' table of the clause's numbered variables, in the order of the given table.
static CELL *build_names(CELL *table) {
  static std::vector<std::pair<CELL, CELL *>> kept;
  if (!table) return nullptr;
  CELL *t = deref(table);
  if (!is_functor(*t)) return nullptr;
  unsigned pairs = arity_of_word(t[1]) / 2;
  kept.clear();
  for (unsigned i = 0; i < pairs && kept.size() < max_arity / 2; ++i) {
    CELL v = *deref(t + 2 + 2 * i);
    if (!is_numbered(v)) continue;
    if (CELL *box = name_box(t + 3 + 2 * i)) kept.emplace_back(v, box);
  }
  if (kept.empty()) return NAMES_NONE_KEPT;
  unsigned arity = unsigned(2 * kept.size());
  CELL *block = _Pmhalloc(long(arity) + 2);
  block[0] = make_functor(_P_uvtab);
  block[1] = make_arity_word(arity, arity + 2);
  for (size_t i = 0; i < kept.size(); ++i) {
    block[2 + 2 * i] = make_framevar(skelvar_number(kept[i].first));
    block[3 + 2 * i] = ref_to(kept[i].second);
  }
  return block;
}

// The conjuncts of a body, ','/2 flattened; false when one of them cannot be called.
// A variable goal is unbound or numbered in a clause term, a frame variable in a copy.
static std::vector<CELL *> goal_cells;

static bool is_goal(CELL c) {
  unsigned tag = tag_of(c);
  return is_atom(c) || is_functor(c) || c == T_VAR || tag == T_SKELVAR || tag == T_FRAMEVAR;
}

static std::vector<ArgRun> goals_store;

static bool collect_goals(CELL *t) {
  WorkStack<ArgRun> pending(goals_store);
  do {
    for (;;) {
      t = deref(t);
      CELL c = *t;
      if (c == make_functor(_P_comma) && arity_of_word(t[1]) == 2) {
        pending.push({t + 3, 1});
        t += 2;
        continue;
      }
      if (!is_goal(c)) return false;
      goal_cells.push_back(t);
      break;
    }
  } while (next_arg(pending, t));
  return true;
}

// ---- storing a clause ----

// A goal that gets a call record (GoalRecord): a heap copy of a compound of at most
// PLAIN_ARGUMENTS arguments, all clause variables, that is neither =/2 nor arithmetic
// (those run in place).
static bool is_plain_goal(const CELL *g) {
  if (!is_functor(*g) || on_stack(g)) return false;
  unsigned n = arity_of_word(g[1]);
  CELL atom = atom_of(*g);
  if (n > PLAIN_ARGUMENTS || (n == 2 && (atom == _P_equal || may_be_arithmetic(atom))))
    return false;
  for (unsigned i = 0; i < n; ++i)
    if (tag_of(g[2 + i]) != T_FRAMEVAR) return false;
  return true;
}

// The atoms of the goals that run in place: functor, arg, =.., then the type tests from
// IN_PLACE_FIRST_TEST on. Atom numbers of the predefined table never change, so they are
// looked up once.
constexpr unsigned IN_PLACE_FIRST_TEST = 3;
constexpr unsigned IN_PLACE_NAMES = IN_PLACE_FIRST_TEST + std::size(TYPE_TESTS);
static CELL in_place_name(unsigned k) {
  static CELL atoms[IN_PLACE_NAMES];
  if (!atoms[0]) {
    atoms[0] = _Pmfindas("functor");
    atoms[1] = _Pmfindas("arg");
    atoms[2] = _Pmfindas("=..");
    for (unsigned t = 0; t < std::size(TYPE_TESTS); ++t)
      atoms[IN_PLACE_FIRST_TEST + t] = _Pmfindas(TYPE_TESTS[t]);
  }
  return atoms[k];
}

// The operation code of the stored goal g; *test takes the number of a type test.
static BodyOpCode body_op_code(const CELL *g, uint16_t *test) {
  if (tag_of(*g) == T_FRAMEVAR) return BOP_VARIABLE;
  if (*g == make_atom(_P_cut)) return BOP_CUT;
  if (!is_functor(*g)) return BOP_CALL;
  CELL atom = atom_of(*g);
  switch (arity_of_word(g[1])) {
    case 1:
      for (unsigned t = 0; t < std::size(TYPE_TESTS); ++t) {
        if (atom == in_place_name(IN_PLACE_FIRST_TEST + t)) {
          *test = uint16_t(t);
          return BOP_TEST;
        }
      }
      break;
    case 2:
      if (atom == _P_equal) return BOP_UNIFY;
      if (may_be_arithmetic(atom)) return BOP_ARITH;
      if (atom == in_place_name(2)) return BOP_UNIV;
      break;
    case 3:
      if (atom == in_place_name(0)) return BOP_FUNCTOR;
      if (atom == in_place_name(1)) return BOP_ARG;
      break;
  }
  return is_plain_goal(g) ? BOP_RECORD : BOP_CALL;
}

// Writes the operation of the goal g at op; its cells.
static long set_body_op(CELL *at, CELL *g, bool last) {
  uint16_t test = 0;
  BodyOpCode code = body_op_code(g, &test);
  BodyOp *op = reinterpret_cast<BodyOp *>(at);
  *op = BodyOp{ref_to(g), code, last, test};
  if (code != BOP_RECORD) return BODY_OP_CELLS;
  GoalRecord *r = reinterpret_cast<GoalRecord *>(at);
  r->generation = 0;
  r->rest = 0;
  r->proc = nullptr;
  r->header = 0;
  r->inherit = 0;
  r->arity = arity_of_word(g[1]);
  r->spare = 0;
  for (unsigned i = 0; i < PLAIN_ARGUMENTS; ++i)
    r->disp[i] = i < r->arity ? int32_t(intptr_t(var_displacement(framevar_offset(g[2 + i]) / 8)))
                              : 0;
  return GOAL_RECORD_CELLS;
}

// ---- the code of control constructs ----

// The construct that the stored goal t is, run as code of its clause (ControlOp), or
// BOP_CALL. A disjunction whose first branch is a variable may turn out an if-then-else
// when it runs, so it is called.
static BodyOpCode construct_code(const CELL *t) {
  static CELL negation = 0;
  if (!negation) negation = _Pmfindas("\\+");
  if (!is_functor(*t)) return BOP_CALL;
  unsigned n = arity_of_word(t[1]);
  if (*t == make_functor(negation) && n == 1) return BOP_NOT;
  if (*t != make_functor(_P_semicolon) || n != 2) return BOP_CALL;
  const CELL *a = deref(const_cast<CELL *>(t + 2));
  if (*a == make_functor(_P_iff) && arity_of_word(a[1]) == 2) return BOP_ITE;
  if (tag_of(*a) == T_FRAMEVAR || tag_of(*a) == T_SKELVAR || *a == T_VAR) return BOP_CALL;
  return BOP_OR;
}

// Writes the code of a clause's constructs, from at on, with new clause cells numbered
// from hidden; with no place to write (at 0) it only counts the cells and clause cells
// the same code takes.
class ControlWriter {
 public:
  ControlWriter(CELL *at, long hidden) : at_(at), hidden_(hidden) {}
  long used() const { return used_; }
  long hidden() const { return hidden_; }

  // The construct g of the goal vector (code its construct_code), followed by the
  // entry after unless it is the last goal; the cells of its operation and code.
  long body_construct(CELL *g, BodyOpCode code, bool last, CELL *after) {
    long start = used_;
    CELL *at = take(CONTROL_OP_CELLS);
    ControlOp op{};
    op.op = BodyOp{ref_to(g), code, last, 0};
    op.holder = new_cell();
    op.holder2 = code == BOP_NOT ? 0 : new_cell();
    Place first{{op.holder, deref(g + 2)}, nullptr};
    Place second{{op.holder2, code == BOP_NOT ? nullptr : deref(g + 3)}, nullptr};
    fill(op, g, first, second, Next{after, last});
    op.plans = int32_t(used_ - start);
    CELL *arguments[] = {first.copy.root, second.copy.root};
    long words = 0;
    for (CELL *a : arguments) words += a ? plan_words(a) : 0;
    CELL *plans = take((words + 1) / 2);
    if (plans) {
      uint32_t *plan = reinterpret_cast<uint32_t *>(plans);
      for (CELL *a : arguments) {
        if (!a) continue;
        if (long n = plannable(a) ? copy_plan(a, plan) : 0) {
          plan += n;
        } else {
          *plan++ = 0;
        }
      }
    }
    op.cells = uint32_t(used_ - start);
    if (at) *reinterpret_cast<ControlOp *>(at) = op;
    return used_ - start;
  }

 private:
  // A copied argument: the clause cell that keeps the copy, and the stored term copied.
  struct Copy {
    int32_t holder;
    CELL *root;
  };
  // A stored term inside a copied argument: the cell that holds it, or the root itself.
  struct Place {
    Copy copy;
    CELL *cell;
    CELL *term() const { return cell ? deref(cell) : copy.root; }
    Place argument(unsigned k) const { return Place{copy, term() + 2 + k}; }
  };
  // Where a sequence goes on: at an entry, or at the clause's end.
  struct Next {
    CELL *at;
    bool end;
  };
  struct Item {
    Place place;
    BodyOpCode code;  // BOP_CALLED for a goal, else the control entry
  };

  // A copied argument a gets a plan unless copy_flat copies it.
  static bool plannable(const CELL *a) { return is_functor(*a) && !is_flat_compound(a); }
  static long plan_words(const CELL *a) {
    long n = plannable(a) ? copy_plan(a, nullptr) : 0;
    return n ? n : 1;
  }

  CELL *take(long n) {
    CELL *p = at_ ? at_ + used_ : nullptr;
    used_ += n;
    return p;
  }
  int32_t new_cell() { return int32_t(intptr_t(var_displacement(unsigned(hidden_++)))); }

  // The conjuncts of the term at place, ','/2 flattened, appended to items.
  static void conjuncts(Place place, std::vector<Item> &items) {
    for (;;) {
      CELL *t = place.term();
      if (*t != make_functor(_P_comma) || arity_of_word(t[1]) != 2) break;
      conjuncts(place.argument(0), items);
      place = place.argument(1);
    }
    items.push_back({place, BOP_CALLED});
  }

  // What the goal t, a goal inside a construct, runs in place (CalledInPlace).
  static uint16_t in_place_code(CELL *t) {
    static CELL identical = 0;
    if (!identical) identical = _Pmfindas("==");
    if (*t == make_functor(identical) && arity_of_word(t[1]) == 2) return CALLED_IDENTICAL;
    uint16_t test = 0;
    switch (body_op_code(t, &test)) {
      case BOP_ARITH: return CALLED_ARITH;
      case BOP_UNIFY: return CALLED_UNIFY;
      case BOP_UNIV: return CALLED_UNIV;
      case BOP_FUNCTOR: return CALLED_FUNCTOR;
      case BOP_ARG: return CALLED_ARG;
      case BOP_TEST: return uint16_t(CALLED_TEST + test);
      default: return CALLED_GOAL;
    }
  }

  // The conjuncts items of a condition or a negated goal are one goal that may run in
  // place and bind nothing (TEST_CONDITION).
  static bool is_test_condition(const std::vector<Item> &items) {
    if (items.size() != 1) return false;
    CELL *t = items[0].place.term();
    if (construct_code(t) != BOP_CALL) return false;
    uint16_t code = in_place_code(t);
    return code == CALLED_ARITH || code >= CALLED_IDENTICAL;
  }

  // The rest of op for the construct g whose arguments lie at first and second.
  void fill(ControlOp &op, CELL *g, Place first, Place second, Next next) {
    op.saved = new_cell();
    std::vector<Item> items;
    switch (op.op.code) {
      case BOP_ITE:
        conjuncts(first.argument(0), items);
        if (is_test_condition(items)) op.op.test = TEST_CONDITION;
        items.push_back({first, BOP_COMMIT});
        conjuncts(first.argument(1), items);
        op.first = sequence(g, items, next);
        items.clear();
        conjuncts(second, items);
        op.second = sequence(g, items, next);
        break;
      case BOP_OR:
        conjuncts(first, items);
        op.first = sequence(g, items, next);
        items.clear();
        conjuncts(second, items);
        op.second = sequence(g, items, next);
        break;
      default:  // BOP_NOT
        conjuncts(first, items);
        if (is_test_condition(items)) op.op.test = TEST_CONDITION;
        items.push_back({first, BOP_NOT_END});
        op.first = sequence(g, items, Next{nullptr, true});
        op.second = next.end ? nullptr : next.at;
    }
  }

  // A vector of entries for items, ending in 0 or in a jump to next; its start.
  CELL *sequence(CELL *owner, const std::vector<Item> &items, Next next) {
    long k = long(items.size());
    CELL *vector = take(k + 1);
    for (long j = 0; j < k; ++j) {
      Next after = j + 1 < k ? Next{vector ? vector + j + 1 : nullptr, false} : next;
      CELL *op = entry(owner, items[size_t(j)], after);
      if (vector) vector[j] = ref_to(op);
    }
    if (next.end) {
      if (vector) vector[k] = 0;
    } else {
      ControlOp jump{};
      jump.op = BodyOp{ref_to(owner), BOP_JUMP, 0, 0};
      jump.first = next.at;
      CELL *at = take(CONTROL_OP_CELLS);
      if (at) *reinterpret_cast<ControlOp *>(at) = jump;
      if (vector) vector[k] = ref_to(at);
    }
    return vector;
  }

  // The operation of one item, followed by after.
  CELL *entry(CELL *owner, const Item &item, Next after) {
    CELL *at = take(CONTROL_OP_CELLS);
    ControlOp op{};
    if (item.code != BOP_CALLED) {
      op.op = BodyOp{ref_to(owner), item.code, 0, 0};
    } else {
      CELL *t = item.place.term();
      BodyOpCode code = construct_code(t);
      op.op = BodyOp{ref_to(t), code == BOP_CALL ? BOP_CALLED : code, 0, 0};
      if (code == BOP_CALL) {
        op.op.test = in_place_code(t);
        op.holder = item.place.copy.holder;
        op.offset = item.place.cell ? int32_t(item.place.cell - item.place.copy.root) : -1;
        uint16_t test = 0;
        if (op.op.test == CALLED_GOAL && body_op_code(t, &test) == BOP_RECORD) {
          op.op.test = CALLED_RECORD;
          CELL *record = take(GOAL_RECORD_CELLS);
          if (record) set_body_op(record, t, after.end);
        } else if (op.op.test != CALLED_GOAL) {
          // A goal run in place keeps there the procedure its name resolves to.
          CELL *record = take(GOAL_RECORD_CELLS);
          if (record) {
            GoalRecord r{};
            r.op = BodyOp{ref_to(t), BOP_CALL, 0, 0};
            *reinterpret_cast<GoalRecord *>(record) = r;
          }
        }
      } else {
        fill(op, t, item.place.argument(0), code == BOP_NOT ? item.place : item.place.argument(1),
             after);
      }
    }
    if (at) *reinterpret_cast<ControlOp *>(at) = op;
    return at;
  }

  CELL *at_;
  long used_ = 0;
  long hidden_;
};

static void save_detail(const CELL *head) {
  char text[1100];
  snprintf(text, sizeof text, "%s/%u", _Pustrtoas(atom_name(atom_of(*head))), head_arity(head));
  _Pierrsave_set(text);
}

// In a named module the control constructs may be redefined only once system cell 17
// allows "$" predicates.
static bool reserved_in_module(int kind, CELL atom, unsigned arity) {
  if (kind != K_INTERPRETED || P.curmod == 0 || arity != 2) return false;
  CELL allow = _Pmem[MEM_DOLLAR];
  if (allow != 0 && allow != make_int(0)) return false;
  return atom == _P_comma || atom == _P_semicolon || atom == _P_cut || atom == _P_equal;
}

static proprec *store_clause(CELL *clause, CELL *names, int kind, long position) {
  CELL *t = deref(clause);
  CELL *head = t, *body = nullptr;
  if (*t == make_functor(_P_implies) && arity_of_word(t[1]) == 2) {
    head = deref(t + 2);
    body = t + 3;
  }
  if (!is_atom(*head) && !is_functor(*head)) return nullptr;
  CELL atom = atom_of(*head);
  unsigned arity = head_arity(head);

  goal_cells.clear();
  proprec *proc = nullptr;
  bool refused = var_count > long(MAX_CLAUSE_VARS) || (body && !collect_goals(body)) ||
                 reserved_in_module(kind, atom, arity);
  if (!refused) {
    proc = _Pmprocdef(atom, arity);
    refused = prop_kind(proc) > unsigned(kind);
  }
  if (refused) {
    save_detail(head);
    return nullptr;
  }
  set_prop_kind(proc, unsigned(kind));

  CELL *name_table = build_names(names);
  CELL *head_copy = heap_copy(head);
  long goals = long(goal_cells.size());
  CELL *goal_block = nullptr;
  if (kind == K_SYSTEM && goals > 0) {
    // A system clause keeps a copy of each goal, all in one block.
    long size = 0;
    for (CELL *g : goal_cells) size += _Puevalsize(g);
    goal_block = _Pmhalloc(size);
    CELL *free = goal_block;
    for (CELL *&g : goal_cells) {
      CELL *at = free;
      free = _Puhbuild(g, at, at);
      g = at;
    }
  }
  CELL *body_copy = nullptr;
  if (kind == K_INTERPRETED && body) {
    body_copy = heap_copy(body);
    goal_cells.clear();
    collect_goals(body_copy);
  }

  // An interpreted clause runs its control constructs in its own frame, unless the
  // clause cells they take would be too many.
  std::vector<BodyOpCode> constructs(goal_cells.size(), BOP_CALL);
  ControlWriter counter(nullptr, var_count);
  if (kind == K_INTERPRETED) {
    for (size_t i = 0; i < goal_cells.size(); ++i) {
      constructs[i] = construct_code(goal_cells[i]);
      if (constructs[i] != BOP_CALL)
        counter.body_construct(goal_cells[i], constructs[i], i + 1 == goal_cells.size(),
                               nullptr);
    }
    if (counter.hidden() > long(MAX_CLAUSE_VARS)) {
      constructs.assign(goal_cells.size(), BOP_CALL);
      counter = ControlWriter(nullptr, var_count);
    }
  }
  long vars = counter.hidden();
  long op_cells = counter.used();
  uint16_t test;
  for (size_t i = 0; i < goal_cells.size(); ++i) {
    if (constructs[i] != BOP_CALL) continue;
    op_cells += body_op_code(goal_cells[i], &test) == BOP_RECORD ? GOAL_RECORD_CELLS : BODY_OP_CELLS;
  }
  horn *h = _Pmhorn(proc, horn_cells(goals, op_cells), position);
  last_build_horn = h;
  h->vars = int32_t(vars);
  h->names = name_table;
  h->head = head_copy;
  h->body = body_copy;
  h->hcode = _Pbghcode(head_copy, vars);
  uint32_t modes = proc->flags & MODE_BITS;
  if (kind == K_INTERPRETED && modes && is_functor(*head_copy))
    h->hash = _Pbgmhash(modes, arity, head_copy + 2);
  if (is_functor(*head_copy) && arity > 0) h->key = first_arg_key(deref(head_copy + 2));
  CELL *op = reinterpret_cast<CELL *>(&h->goals[goals + 1]);
  long hidden = var_count;
  for (long i = 0; i < goals; ++i) {
    h->goals[i] = op;
    CELL *g = goal_cells[size_t(i)];
    bool last = i + 1 == goals;
    if (constructs[size_t(i)] != BOP_CALL) {
      ControlWriter writer(op, hidden);
      CELL *after = last ? nullptr : reinterpret_cast<CELL *>(&h->goals[i + 1]);
      op += writer.body_construct(g, constructs[size_t(i)], last, after);
      hidden = writer.hidden();
    } else {
      op += set_body_op(op, g, last);
    }
  }
  h->goals[goals] = nullptr;
  // A last call of the only goal moves its unbound local cells to the global stack.
  if (h->hcode && goals == 1 && body_op(reinterpret_cast<CELL *>(&h->goals[0]))->code == BOP_RECORD)
    reinterpret_cast<HeadCode *>(h->hcode)->room += arity_of_word(goal_cells[0][1]);
  return proc;
}

proprec *_Pbg_build(CELL *clause, CELL *names, int kind, long position) {
  numbered_cells.clear();
  var_count = 0;
  number_variables(clause);
  proprec *proc = store_clause(clause, names, kind, position);
  restore_variables();
  return proc;
}

horn *_Pmhorn(proprec *proc, long cells, long position) {
  horn *h = reinterpret_cast<horn *>(_Pmhalloc(cells));
  h->hash = 0;
  h->vars = 0;
  h->key = 0;
  h->names = nullptr;
  h->head = nullptr;
  h->body = nullptr;
  h->hcode = nullptr;
  horn **link = anchor(proc);
  if (*link && position != 0) {
    if (position >= 1) {
      for (long i = 0; i < position && *link; ++i) link = &(*link)->next;
    } else {
      link = &last_clause(proc)->next;
    }
  }
  h->next = *link;
  *link = h;
  if (!h->next) proc->last = h;
  clause_chains_changed();
  return h;
}

// ---- first-argument hash ----

static bool bgmVar;

// Sums in 32 bits, as the call side does, so stored and computed hashes agree.
static std::vector<ArgRun> hash_store;

static uint32_t value_hash(CELL *t) {
  WorkStack<ArgRun> pending(hash_store);
  uint32_t sum = 0;
  do {
    for (;;) {
      t = deref(t);
      CELL c = *t;
      bool more = false;
      switch (tag_of(c)) {
        case T_ATOM:
        case T_INT:
          sum += uint32_t(c);
          break;
        case T_VAR:
        case T_FRAMEVAR:
          bgmVar = true;
          break;
        case T_LONG:
          sum += uint32_t(upayload(c) == 0 ? t[1] : upayload(c));
          break;
        case T_FUNCTOR: {
          sum += uint32_t(c);
          unsigned n = arity_of_word(t[1]);
          if (n == 0) break;
          if (n > 1) pending.push({t + 3, n - 1});
          t += 2;
          more = true;
          break;
        }
        default:
          break;
      }
      if (!more) break;
    }
  } while (next_arg(pending, t));
  return sum;
}

static uint32_t principal_cell(const CELL *t) {
  CELL c = *t;
  return is_functor(c) || is_atom(c) || is_int(c) ? uint32_t(c) : 0;
}

intptr_t _Pbgmhash(uint32_t modes, unsigned arity, CELL *arguments) {
  bgmVar = false;
  uint32_t sum = 0;
  modes &= MODE_BITS;
  for (unsigned i = 0; i < arity && modes; ++i, modes >>= 7) {
    unsigned code = modes & 0x7F;
    CELL *a = deref(arguments + i);
    if (code & 64) {
      if (is_functor(*a)) {
        unsigned n = arity_of_word(a[1]);
        for (unsigned j = 0; j < 3 && j < n; ++j)
          if (((code >> (2 * j)) & 3) == 3) sum += value_hash(a + 2 + j);
      }
      sum += principal_cell(a);
    } else if ((code & 3) == 3) {
      sum += value_hash(a);
    }
  }
  if (bgmVar) return 0;
  int32_t s = int32_t(sum);
  return s < 0 ? -intptr_t(s) : intptr_t(s);
}

// Every clause gets the hash of the new codes, so that none keeps one of the old codes;
// the result tells whether all of them could be hashed.
int _Pbgmall(proprec *proc) {
  uint32_t modes = proc->flags & MODE_BITS;
  int all = 1;
  for (horn *c = *anchor(proc); c; c = c->next) {
    CELL *head = c->head;
    if (!modes || !is_functor(*head)) {
      c->hash = 0;
      continue;
    }
    c->hash = _Pbgmhash(modes, arity_of_word(head[1]), head + 2);
    if (bgmVar) all = 0;
  }
  return all;
}

// ---- assert and its relatives ----

static int store(CELL *clause, CELL *names, int kind, long position) {
  P.status = STATUS_SUCCESS;
  if (!_Pbg_build(clause, names, kind, position)) return _Pbureterr(ERR_DEFINITION, 0);
  return int(P.status);
}

int _1assert(CELL *clause) { return store(clause, nullptr, K_INTERPRETED, -1); }
int _1assertz(CELL *clause) { return store(clause, nullptr, K_INTERPRETED, -1); }
int _1asserta(CELL *clause) { return store(clause, nullptr, K_INTERPRETED, 0); }

int _2assert(CELL *clause, CELL *position) {
  P.status = STATUS_SUCCESS;
  int64_t n;
  int raised;
  if (!integer_argument(position, &n, &raised)) return raised;
  return store(clause, nullptr, K_INTERPRETED, long(n));
}

// $recn/3
int _3_recn(CELL *clause, CELL *position, CELL *address) {
  P.status = STATUS_SUCCESS;
  int64_t n;
  int raised;
  if (!integer_argument(position, &n, &raised)) return raised;
  if (!_Pbg_build(clause, nullptr, K_INTERPRETED, long(n))) return _Pbureterr(ERR_DEFINITION, 0);
  _Pbuaddr(address, last_build_horn);
  return int(P.status);
}

// $as/3
int _3_as(CELL *clause, CELL *names, CELL *mode) {
  P.status = STATUS_SUCCESS;
  CELL m = *deref(mode);
  if (m == make_int(0)) return store(clause, names, K_INTERPRETED, -1);
  if (m == make_int(1)) return store(clause, nullptr, K_INTERPRETED, -1);
  if (m == make_int(2)) return store(clause, nullptr, K_SYSTEM, -1);
  return _Pbureterr(ERR_DEFINITION, 0);
}

// ---- walking the chain ----

// The step to the next live clause: from the clause at the link, past retracted
// successors; the result's next word is the link to the next live clause.
static horn *step_live(horn **link) {
  horn *c = *link;
  if (!c) return nullptr;
  while (c->next && is_retracted(c->next)) c = c->next;
  return c;
}

static int first_link(proprec *proc, CELL *link) {
  if (!with_clauses(proc)) return 0;
  return _Pbuaddr(link, anchor(proc));
}

// $h0/2
int _2_h0(CELL *head, CELL *link) {
  P.status = STATUS_SUCCESS;
  CELL *h = deref(head);
  if (!is_atom(*h) && !is_functor(*h)) return 0;
  return first_link(_Pmprocref(atom_of(*h), head_arity(h)), link);
}

// $hx/2
int _2_hx(CELL *head, CELL *link) {
  P.status = STATUS_SUCCESS;
  CELL *h = deref(head);
  if (!is_atom(*h) && !is_functor(*h)) return 0;
  return first_link(_Pmprocof(atom_of(*h), head_arity(h), unsigned(P.curmod)), link);
}

// $hi/4
int _4_hi(CELL *name, CELL *arity, CELL *n, CELL *link) {
  P.status = STATUS_SUCCESS;
  int64_t k;
  int raised;
  if (!integer_argument(n, &k, &raised)) return raised;
  if (k < 1) return _Pbureterr(ERR_ARGUMENT, 1);
  CELL *a = deref(name), *ar = deref(arity);
  if (!is_atom(*a) || !is_int(*ar) || int_of(*ar) < 0 || int_of(*ar) > intptr_t(max_arity)) return 0;
  proprec *proc = with_clauses(_Pmprocref(atom_of(*a), unsigned(int_of(*ar))));
  if (!proc) return 0;
  horn **l = anchor(proc);
  for (int64_t i = 1; i < k; ++i) {
    horn *c = step_live(l);
    if (!c) return 0;
    l = &c->next;
  }
  if (!*l) return 0;
  return _Pbuaddr(link, l);
}

// $hn/2
int _2_hn(CELL *link, CELL *next) {
  P.status = STATUS_SUCCESS;
  horn **l = link_arg(link);
  horn *c = l ? step_live(l) : nullptr;
  if (!c) return 0;
  return _Pbuaddr(next, &c->next);
}

// $php/2
int _2_php(CELL *clause, CELL *link) {
  P.status = STATUS_SUCCESS;
  horn *c = clause_arg(clause);
  if (!c) return 0;
  CELL *head = c->head;
  if (!is_atom(*head) && !is_functor(*head)) return 0;
  proprec *proc = with_clauses(_Pmprocref(atom_of(*head), head_arity(head)));
  if (!proc) return 0;
  for (horn **l = anchor(proc); *l; l = &(*l)->next)
    if (*l == c) return _Pbuaddr(link, l);
  return 0;
}

// ---- walks in constant stack ----

// A walk's cursor: '$hk'(Link, Clause), two address boxes on the global stack that the
// walk's steps overwrite in place, untrailed, so that backtracking into the repeat of the
// walk keeps its place: the link the walk stands at and the clause handed out from there
// last (0 before the first). A clause handed out and then retracted has left the link,
// which holds the clause after it; one still there is stepped past. The global-stack
// words that hold the two addresses keep both clauses from the collector while the walk
// lives.
static CELL *cursor_boxes(CELL *cursor) {
  CELL *t = deref(cursor);
  if (!is_functor(*t) || arity_of_word(t[1]) != 2) return nullptr;
  CELL *link = deref(t + 2), *last = deref(t + 3);
  if (*link != addr_header || !heap_address(link[1]) || *last != addr_header) return nullptr;
  if (last[1] != 0 && !heap_address(last[1])) return nullptr;
  return t;
}

// $hk/2
int _2_hk(CELL *link, CELL *cursor) {
  P.status = STATUS_SUCCESS;
  horn **l = link_arg(link);
  CELL *v = deref(cursor);
  if (!l || *v != T_VAR) return 0;
  CELL *t = _Pmgfalloc(8);
  t[0] = make_functor(_Pmfindas("$hk"));
  t[1] = make_arity_word(2, 0);
  t[2] = ref_to(t + 4);
  t[3] = ref_to(t + 6);
  t[4] = addr_header;
  t[5] = CELL(l);
  t[6] = addr_header;
  t[7] = 0;
  bind(deref(cursor), ref_to(t));
  return 1;
}

// $hw/4
int _4_hw(CELL *cursor, CELL *head, CELL *clause, CELL *link) {
  P.status = STATUS_SUCCESS;
  CELL *t = cursor_boxes(cursor);
  if (!t) return 0;
  CELL *link_box = deref(t + 2), *last_box = deref(t + 3);
  horn **l = reinterpret_cast<horn **>(link_box[1]);
  horn *last = reinterpret_cast<horn *>(last_box[1]);
  if (last && *l == last) l = &last->next;
  CELL *h = deref(head);
  uint32_t key = is_functor(*h) && arity_of_word(h[1]) > 0 ? first_arg_key(deref(h + 2)) : 0;
  while (*l && (is_retracted(*l) || (key && (*l)->key && (*l)->key != key))) l = &(*l)->next;
  if (!*l) return _Pbuatom(clause, _P_nil) && _Pbuatom(link, _P_nil);
  link_box[1] = CELL(l);
  last_box[1] = CELL(*l);
  return _Pbuaddr(clause, *l) && _Pbuaddr(link, l);
}

// ---- copying and retracting ----

// The clause's variables as fresh cells below the local-stack top, which is the frame
// its frame variables name; the caller's frame discipline gives them back.
static CELL *reserve_variables(const horn *c) {
  CELL *frame = P.lstack;
  P.lstack -= c->vars;
  if (P.lstack <= P.llimit) _cPlocalovfl();
  for (long k = 0; k < c->vars; ++k) P.lstack[k] = T_VAR;
  return frame;
}

static bool unify_clause(const horn *c, CELL *frame, CELL *head, CELL *body) {
  if (!_Ppunify(head, _Ppcopy0(c->head, frame))) return false;
  if (!c->body) return _Pbuatom(body, _P_true);
  return _Ppunify(body, _Ppcopy0(c->body, frame));
}

// The table of variable names over the reserved cells: each clause variable is bound
// to the copy's cell for it.
static bool unify_names(const horn *c, CELL *frame, CELL *names) {
  if (c->names == NAMES_NONE_KEPT) return _Pbuatom(names, _P_true);
  long size = long(arity_of_word(c->names[1])) + 2;
  CELL *copy = _Pmgfalloc(size);
  _Pcellcpy(copy, c->names, size);
  for (long i = 2; i < size; i += 2) {
    CELL *v = deref(framevar_cell(frame, c->names[i]));
    if (*v == T_VAR) {
      copy[i] = T_VAR;
      bind(v, ref_to(copy + i));
    } else {
      copy[i] = cell_for(v);
    }
  }
  return _Ppunify(names, copy);
}

// $cl/4
int _4_cl(CELL *head, CELL *body, CELL *clause, CELL *names) {
  P.status = STATUS_SUCCESS;
  horn *c = clause_arg(clause);
  if (!c) return 0;
  CELL *frame = reserve_variables(c);
  // A constant argument of compiled code lies outside the block and is left alone.
  bool names_wanted = names >= P.memstart && names <= P.gbase;
  if (c->names && names_wanted && !unify_names(c, frame, names)) return 0;
  if (!unify_clause(c, frame, head, body)) return 0;
  return int(P.status);
}

// The link that holds c in its procedure's chain. A link handed out earlier may be the
// next word of a clause retracted since, which no longer belongs to the chain; the
// chain itself is searched then.
static horn **chain_link(horn **link, horn *c) {
  CELL *head = c->head;
  unsigned arity = head_arity(head);
  atomrec *rec = atom_record(atom_of(*head));
  if (!rec) return nullptr;
  if (*link == c) {
    for (proprec *r = rec->props; r; r = r->next)
      if (anchor(r) == link) return link;
    if (!is_retracted(reinterpret_cast<horn *>(link))) return link;
  }
  for (proprec *r = rec->props; r; r = r->next) {
    unsigned kind = prop_kind(r);
    if (r->arity != arity || (kind != K_INTERPRETED && kind != K_SYSTEM)) continue;
    for (horn **l = anchor(r); *l; l = &(*l)->next)
      if (*l == c) return l;
  }
  return nullptr;
}

// The chain lost its last clause c, which the link held: the clause whose next word
// the link is ends the chain now, or none when the link is the procedure's own.
static void chain_end_removed(horn *c, horn **link) {
  CELL *head = c->head;
  atomrec *rec = atom_record(atom_of(*head));
  for (proprec *r = rec ? rec->props : nullptr; r; r = r->next) {
    if (last_clause(r) != c || r->arity != head_arity(head)) continue;
    r->last = link == anchor(r) ? nullptr : reinterpret_cast<horn *>(link);
    return;
  }
}

// A clause out of its chain: its head copy goes, and it waits for the collector.
static void retract_clause(horn *c) {
  _Puhfree(c->head);
  c->vars = -1;
  rtlist_push(c);
}

// $rt/3
int _3_rt(CELL *head, CELL *body, CELL *link) {
  P.status = STATUS_SUCCESS;
  horn **l = link_arg(link);
  if (!l) return 0;
  horn *c = *l;
  while (c && is_retracted(c)) c = c->next;
  if (!c) return 0;
  CELL *frame = reserve_variables(c);
  if (!unify_clause(c, frame, head, body)) return 0;
  horn **holder = chain_link(l, c);
  if (!holder) return 0;
  *holder = c->next;
  if (!c->next) chain_end_removed(c, holder);
  clause_chains_changed();
  retract_clause(c);
  return int(P.status);
}

// ---- abolish ----

int _Pabolish(proprec *proc) {
  switch (prop_kind(proc)) {
    case K_UNDEFINED:
      return 1;
    case K_COMPILED:
      set_prop_kind(proc, K_INTERPRETED);
      proc->value = nullptr;
      return 1;
    case K_INTERPRETED: {
      // Every clause leaves the chain first, linked through its head word meanwhile;
      // the waiting clauses are then moved past them before any is freed.
      horn *gone = nullptr;
      for (horn *c = *anchor(proc); c;) {
        horn *next = c->next;
        _Puhfree(c->head);
        c->vars = -1;
        c->next = nullptr;
        c->head = reinterpret_cast<CELL *>(gone);
        gone = c;
        c = next;
      }
      proc->value = nullptr;
      proc->last = nullptr;
      clause_chains_changed();
      _Pbgrtskip();
      while (gone) {
        horn *next = rtlist_next(gone);
        if (rtpending(gone, P.lstack)) rtlist_push(gone);
        else bgrtfree(gone);
        gone = next;
      }
      return 1;
    }
    default:
      return 0;
  }
}

int _2abolish(CELL *name, CELL *arity) {
  P.status = STATUS_SUCCESS;
  CELL *a = deref(name), *n = deref(arity);
  if (!is_atom(*a) || !is_int(*n)) return _Pbureterr(ERR_ARGUMENT, 0);
  if (int_of(*n) < 0 || int_of(*n) > intptr_t(max_arity)) return 1;
  proprec *proc = _Pmprocref(atom_of(*a), unsigned(int_of(*n)));
  if (proc && !_Pabolish(proc)) return _Pbureterr(ERR_DEFINITION, 0);
  return int(P.status);
}

// $am/1
int _1_am(CELL *module) {
  P.status = STATUS_SUCCESS;
  CELL *m = deref(module);
  if (!is_atom(*m)) return 0;
  int number = _Pbmsetmod(atom_of(*m));
  if (number < 0) return 0;
  for (long a = 1; a < P.atomprime; ++a) {
    if (!P.atomtab[a]) continue;
    atomrec *rec = atom_record(CELL(a));
    if (!rec) continue;
    for (proprec *r = rec->props; r; r = r->next) {
      if (prop_module(r) != unsigned(number)) continue;
      _Pabolish(r);
      r->flags &= ~MODE_BITS;
      set_prop_public(r, false);
    }
  }
  return 1;
}
