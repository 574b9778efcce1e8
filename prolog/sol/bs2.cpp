// bs2.cpp: the collection store's common layer: the block allocator, named instances
// and their slots, the reference and descriptor blocks of a collection, and the
// collection builtins, which check the slot and hand element operations to the routines
// of the kind. Everything here lives on the heap and survives backtracking. Descriptors
// are tracked in a set outside the memory block, so a handle to a freed collection is
// refused instead of read.
#include "bs2.h"

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unordered_set>
#include <vector>

#include "bf1.h"
#include "bg2.h"
#include "bu0.h"
#include "bu1.h"
#include "cxmain.h"
#include "m0.h"
#include "m1.h"
#include "u.h"
#include "vlong.h"

// ---- the block allocator ----

const long _Pbsbmagtab[MAX_MAGNITUDE + 1] = {
    block_capacity(0),  block_capacity(1),  block_capacity(2),  block_capacity(3),
    block_capacity(4),  block_capacity(5),  block_capacity(6),  block_capacity(7),
    block_capacity(8),  block_capacity(9),  block_capacity(10), block_capacity(11),
    block_capacity(12), block_capacity(13), block_capacity(14), block_capacity(15),
    block_capacity(16), block_capacity(17), block_capacity(18)};

CELL *_Pbsb_bref;

static std::unordered_set<const CELL *> live_descriptors;

bool is_live_descriptor(const CELL *d) { return live_descriptors.count(d) != 0; }

std::vector<const CELL *> live_descriptor_list() {
  return std::vector<const CELL *>(live_descriptors.begin(), live_descriptors.end());
}

void set_live_descriptors(const std::vector<const CELL *> &descriptors) {
  live_descriptors = std::unordered_set<const CELL *>(descriptors.begin(), descriptors.end());
}

static unsigned magnitude_for(long n) {
  for (unsigned k = 1; k < MAX_MAGNITUDE; ++k)
    if (block_capacity(k) >= n) return k;
  return MAX_MAGNITUDE;
}

CELL *_Pbsballoc(long n) {
  unsigned k = n > block_capacity(MAX_MAGNITUDE) ? MAX_MAGNITUDE : magnitude_for(n);
  CELL *b = _Pmhalloc(block_cells(k));
  b[0] = make_block_header(k, 0);
  block_link(b) = n > block_capacity(k) ? _Pbsballoc(n - block_capacity(k)) : nullptr;
  for (long i = 0; i < block_capacity(k); ++i) *block_entry(b, i) = ENTRY_EMPTY;
  return b;
}

static void free_block_memory(CELL *b) { _Pmhfree(b, block_cells(block_magnitude(b))); }

// A stored term that an entry or slot points to: a collection block is released with
// all it holds (the count of values it held), any other block is a heap copy (1).
static long release_pointed(CELL *target) {
  if (is_block_header(*target)) return -_Pbsbfree(target);
  _Puhfree(target);
  return 1;
}

// The heap keeps its free list sorted by address and walks it from the lowest block on
// every free, so the heap copies a collection held are given back from the highest
// address down: each walk then stops before the blocks just given back. In the order of
// a hash table's entries the walks would grow with every copy.
long _Pbsbfree(CELL *block) {
  long count = 0;
  std::vector<CELL *> copies;
  while (block && is_block_header(block[0])) {
    for (long i = 0; i < block_cap(block); ++i) {
      CELL *e = block_entry(block, i);
      if (entry_is_vacant(*e)) continue;
      ++count;
      if (!is_ref(*e)) continue;
      CELL *target = ref_target(*e);
      if (is_block_header(*target))
        count += -_Pbsbfree(target) - 1;
      else
        copies.push_back(target);
    }
    CELL *next = block_link(block);
    free_block_memory(block);
    block = next;
  }
  std::sort(copies.begin(), copies.end(), std::greater<CELL *>());
  for (CELL *copy : copies) _Puhfree(copy);
  return -count;
}

long _Pbsbnfree(CELL *block, CELL *entry) {
  if (entry_is_vacant(*entry)) return 0;
  set_block_used(block, block_used(block) - 1);
  long result = is_ref(*entry) ? -release_pointed(ref_target(*entry)) : -1;
  *entry = ENTRY_EMPTY;
  return result;
}

long _Pbsbnput(CELL *block, CELL *entry, CELL *term) {
  long result = 0;
  if (entry_is_vacant(*entry)) {
    set_block_used(block, block_used(block) + 1);
    result = 1;
  } else if (is_ref(*entry)) {
    CELL *target = ref_target(*entry);
    if (is_block_header(*target))
      result = _Pbsbfree(target);
    else
      _Puhfree(target);
  }
  *entry = ENTRY_EMPTY;
  _Pbgcopyh(term, entry);
  return result;
}

void _Pbsbsetref(CELL *block, long index) {
  CELL *r = _Pbsb_bref;
  *block_entry(r, R_BLOCK) = CELL(block);
  *block_entry(r, R_INDEX) = make_int(index);
  *block_entry(r, R_GENERATION) = *block_entry(descriptor_of(r), D_GENERATION);
}

long _Pbsbrefco(CELL *descriptor, long delta) {
  long n = descriptor_int(descriptor, D_REFCOUNT) + delta;
  set_descriptor_int(descriptor, D_REFCOUNT, n);
  return n;
}

static CELL *new_reference(CELL *descriptor) {
  CELL *r = _Pbsballoc(block_capacity(2));
  descriptor_of(r) = descriptor;
  *block_entry(r, R_INDEX) = make_int(0);
  *block_entry(r, R_GENERATION) = make_int(-1);
  return r;
}

// The cursor entries hold raw block addresses, which are no terms: a reference is freed
// as memory only.
void _Pbsbrfree(CELL *reference) {
  CELL *d = descriptor_of(reference);
  if (d && _Pbsbrefco(d, -1) <= 0) {
    live_descriptors.erase(d);
    long k = descriptor_int(d, D_KIND);
    if (k == KIND_TREE || k == KIND_KEYEDTREE)
      _Pbstfree(d);
    else
      _Pbsbfree(d);
  }
  descriptor_of(reference) = nullptr;
  free_block_memory(reference);
}

long _Pbsussum(CELL *block) {
  long n = 0;
  for (; block; block = block_link(block)) n += block_cap(block);
  return n;
}

long _Pbsucsum(CELL *block) {
  long n = 0;
  for (; block; block = block_link(block)) n += block_used(block);
  return n;
}

int _Pbsuerr(const char *) { return _Pbureterr(ERR_KEY, 1); }

// An integer of a size skeleton; false for any other term.
static bool skeleton_integer(CELL *t, long *out) {
  if (is_int(*t)) {
    *out = long(int_of(*t));
    return true;
  }
  if (*t == make_long_header(0)) {
    *out = long(t[1]);
    return true;
  }
  return false;
}

long _Pbsusize(CELL *skeleton, long i) {
  CELL *t = deref(skeleton);
  if (is_functor(*t) && long(arity_of_word(t[1])) > i) t = deref(t + 2 + i);
  long n;
  if (!skeleton_integer(t, &n)) return _Pbsuerr("size"), 0;
  return n;
}

void _Pbsuhfree(CELL *cell) {
  CELL *c = cell;
  while (is_ref(*c)) c = ref_target(*c);
  if (is_immediate(*c)) return;
  if (is_block_header(*c))
    _Pbsbfree(c);
  else
    _Puhfree(c);
}

// ---- instances ----

int32_t _Pbs1ic;   // number of the last generated name
CELL *_Pbs1fi;     // free list of generated names: nodes {next, atom cell}
int _Pbs1is;       // nonzero while a renumbering read runs

static CELL *&instance_block(proprec *r) { return reinterpret_cast<CELL *&>(r->value); }
static unsigned slot_count(const CELL *block) { return arity_of_word(block[1]); }

proprec *_Pbsuproc0(CELL *term) {
  CELL *t = deref(term);
  if (!is_atom(*t)) return nullptr;
  proprec *r = _Pmxof(atom_of(*t), K_INSTANCE);
  if (!r || !r->value || !is_functor(*instance_block(r))) return nullptr;
  return r;
}

proprec *_Pbsuproc(CELL *term) {
  proprec *r = _Pbsuproc0(term);
  if (!r) _Pbureterr(ERR_ARGUMENT, 1);
  return r;
}

proprec *_Pbsuvalproc(CELL *term) {
  CELL *t = deref(term);
  if (!is_atom(*t)) return _Pbureterr(ERR_ARGUMENT, 1), nullptr;
  proprec *r = _Pmxdef(atom_of(*t), K_GLOBAL);
  CELL v = CELL(r->value);
  if (!v || is_immediate(v) || !is_functor(*ref_target(v))) return _Pbureterr(ERR_ARGUMENT, 1), nullptr;
  return r;
}

static CELL *value_block(proprec *r) { return ref_target(CELL(r->value)); }

// The cell a slot's chain of references within the block ends at.
static CELL *slot_end(CELL *block, long i) {
  CELL *first = block + 2, *end = first + slot_count(block);
  CELL *c = first + i;
  while (is_ref(*c) && ref_target(*c) >= first && ref_target(*c) < end) c = ref_target(*c);
  return c;
}

// The reference block a slot cell points to, or 0.
static CELL *slot_reference(CELL *cell) {
  if (!is_ref(*cell)) return nullptr;
  CELL *r = ref_target(*cell);
  return is_block_header(*r) ? r : nullptr;
}

// Releases what a slot holds and returns the cell a new value goes into.
static CELL *bsusfree(CELL *block, long i) {
  CELL *end = slot_end(block, i);
  if (is_immediate(*end)) return end;
  CELL *target = ref_target(*end);
  if (is_block_header(*target))
    _Pbsbrfree(target);
  else
    _Puhfree(target);
  *end = T_VAR;
  return end;
}

static void bsufree(CELL *block) {
  unsigned n = slot_count(block);
  for (unsigned i = n; i-- > 0;) bsusfree(block, i);
  _Pmhfree(block, n + 2);
}

// The instance block copied from a class template: the top level cell by cell; slots
// that shared a variable share one cell, structures get heap copies of their own. A
// variable whose first occurrence lies inside a structure becomes a slot of its own.
static CELL *bsucopy(CELL *tmpl) {
  unsigned n = arity_of_word(tmpl[1]);
  CELL *copy = _Pmhalloc(n + 2);
  copy[0] = tmpl[0];
  copy[1] = make_arity_word(n, n + 2);
  CELL *first = tmpl + 2, *end = first + n;
  for (unsigned i = n; i-- > 0;) {
    CELL *slot = copy + 2 + i;
    CELL *a = deref(tmpl + 2 + i);
    if (*a == T_VAR)
      *slot = a >= first && a < end && a != tmpl + 2 + i ? ref_to(copy + (a - tmpl)) : CELL(T_VAR);
    else if (is_immediate(*a))
      *slot = *a;
    else
      _Pbgcopyh(a, slot);
  }
  return copy;
}

static bool bsuinit(CELL *block, CELL *init) {
  if (!is_functor(*block)) return true;
  if (!is_functor(*init)) return false;
  unsigned n = slot_count(block), m = arity_of_word(init[1]);
  for (unsigned i = n; i-- > 0;) {
    CELL *end = slot_end(block, i);
    if (*end != T_VAR || i >= m) continue;
    CELL *v = deref(init + 2 + i);
    if (is_immediate(*v))
      *end = *v;
    else
      _Pbgcopyh(v, end);
  }
  return true;
}

static proprec *bsunewatom(CELL *out) {
  if (_Pbs1is) return _Pbsuerr("renumbering"), nullptr;
  for (;;) {
    CELL atom;
    if (_Pbs1fi) {
      CELL *node = _Pbs1fi;
      _Pbs1fi = reinterpret_cast<CELL *>(node[0]);
      atom = atom_of(node[1]);
      _Pmhfree(node, 2);
    } else {
      char name[24];
      snprintf(name, sizeof name, "$%d", ++_Pbs1ic);
      atom = _Pmfindas(name);
    }
    proprec *r = _Pmxdef(atom, K_INSTANCE);
    if (r->value) continue;
    _Pbuatom(out, atom);
    return r;
  }
}

// The instance record that $ccnew/3 makes Obj; 0 after an error.
static proprec *new_instance(CELL *obj, CELL *cls, CELL *init) {
  CELL *o = deref(obj);
  proprec *c = _Pbsuvalproc(cls);
  if (!c) return nullptr;
  proprec *i = _Pbsuvalproc(init);
  if (!i) return nullptr;
  proprec *r;
  if (*o == T_VAR) {
    r = bsunewatom(o);
    if (!r) return nullptr;
    set_prop_public(r, true);
  } else if (is_atom(*o)) {
    r = _Pmxdef(atom_of(*o), K_INSTANCE);
    if (r->value) return _Pbsuerr("instance"), nullptr;
    set_prop_public(r, false);
  } else {
    return _Pbureterr(ERR_ARGUMENT, 1), nullptr;
  }
  instance_block(r) = bsucopy(value_block(c));
  if (!bsuinit(instance_block(r), value_block(i))) return _Pbsuerr("init"), nullptr;
  return r;
}

int _3_ccnew(CELL *obj, CELL *cls, CELL *init) {
  P.status = STATUS_SUCCESS;
  new_instance(obj, cls, init);
  return int(P.status);
}

// The member set of a class: the collection in slot 0 of the instance named like the
// class, when there is one.
static CELL *member_reference(CELL class_name) {
  CELL name = make_atom(class_name);
  proprec *r = _Pbsuproc0(&name);
  if (!r || slot_count(instance_block(r)) == 0) return nullptr;
  return slot_reference(slot_end(instance_block(r), 0));
}

// As $ccnew/3; then the new instance's atom goes into the member set of its class.
// A class whose name is no instance keeps no member set, and the builtin succeeds; one
// whose name is an instance without a collection in slot 0 makes it fail (the instance
// stays made).
int _3_cnew(CELL *obj, CELL *cls, CELL *init) {
  P.status = STATUS_SUCCESS;
  proprec *c = _Pbsuvalproc(cls);
  if (!c) return int(P.status);
  CELL class_name = atom_of(*value_block(c));
  if (!new_instance(obj, cls, init)) return int(P.status);
  CELL name = make_atom(class_name);
  if (!_Pbsuproc0(&name)) return STATUS_SUCCESS;
  if (!member_reference(class_name)) return STATUS_FAIL;
  CELL owner = make_atom(class_name);
  CELL slot = make_int(0);
  return _4_cbput(&owner, &slot, deref(obj), deref(obj));
}

int _1_cfree(CELL *obj) {
  P.status = STATUS_SUCCESS;
  proprec *r = _Pbsuproc(obj);
  if (!r) return int(P.status);
  CELL *block = instance_block(r);
  CELL *members = member_reference(atom_of(block[0]));
  if (members) {
    CELL owner = make_atom(atom_of(block[0]));
    CELL slot = make_int(0);
    _3_cbdel(&owner, &slot, deref(obj));
    P.status = STATUS_SUCCESS;
  }
  bsufree(block);
  instance_block(r) = nullptr;
  if (r->flags & PF_PUBLIC) {
    CELL *node = _Pmhalloc(2);
    node[0] = CELL(_Pbs1fi);
    node[1] = *deref(obj);
    _Pbs1fi = node;
  }
  return int(P.status);
}

// Slot n of an instance: (6, 1) for no instance, (6, 2) for a number out of range.
static bool instance_slot(CELL *obj, CELL *n, CELL **block, long *index) {
  proprec *r = _Pbsuproc(obj);
  if (!r) return false;
  int64_t i = _Pbuevali(n);
  if (P.status != STATUS_SUCCESS) return false;
  *block = instance_block(r);
  if (i < 0 || i >= slot_count(*block)) return _Pbureterr(ERR_ARGUMENT, 2), false;
  *index = long(i);
  return true;
}

// A collection handle makes the slot one more reference to that collection; a handle
// whose collection is gone is refused.
int _3_cput(CELL *obj, CELL *n, CELL *v) {
  P.status = STATUS_SUCCESS;
  CELL *block;
  long i;
  if (!instance_slot(obj, n, &block, &i)) return int(P.status);
  CELL *t = deref(v);
  if (*t == addr_header) {
    CELL *d = reinterpret_cast<CELL *>(t[1]);
    if (!is_live_descriptor(d)) return _Pbsuerr("handle");
    CELL *slot = bsusfree(block, i);
    *slot = ref_to(new_reference(d));
    _Pbsbrefco(d, 1);
    return int(P.status);
  }
  CELL *slot = bsusfree(block, i);
  if (is_immediate(*t))
    *slot = *t;
  else
    _Pbgcopyh(t, slot);
  return int(P.status);
}

// A handle: an address term holding a descriptor.
static int unify_handle(CELL *term, CELL *descriptor) { return _Pbuaddr(term, descriptor); }

// Unifies a term with a copy of a stored cell: an immediate, or a heap copy.
static int unify_stored(CELL *term, CELL *cell) {
  if (*cell == T_VAR) return 1;
  if (is_immediate(*cell)) {
    CELL *c = _Pmgfalloc(1);
    *c = *cell;
    return _Pbunify(term, c);
  }
  return _Pbunify(term, _Ppcopy0(ref_target(*cell), nullptr));
}

int _3_cget(CELL *obj, CELL *n, CELL *v) {
  P.status = STATUS_SUCCESS;
  CELL *block;
  long i;
  if (!instance_slot(obj, n, &block, &i)) return int(P.status);
  CELL *end = slot_end(block, i);
  CELL *r = slot_reference(end);
  if (r) return descriptor_of(r) ? unify_handle(v, descriptor_of(r)) : 1;
  return unify_stored(v, end);
}

int _2_ccls(CELL *obj, CELL *c) {
  P.status = STATUS_SUCCESS;
  proprec *r = _Pbsuproc0(obj);
  if (!r) return STATUS_FAIL;
  return _Pbuatom(c, atom_of(*instance_block(r)));
}

int _2_cart(CELL *obj, CELL *n) {
  P.status = STATUS_SUCCESS;
  proprec *r = _Pbsuproc0(obj);
  if (!r) return STATUS_FAIL;
  return _Pbuint(n, slot_count(instance_block(r)));
}

int _1_cisi(CELL *obj) { return _Pbsuproc0(obj) ? STATUS_SUCCESS : STATUS_FAIL; }

// ---- references to collections ----

static bool is_element_kind(long k) { return k >= KIND_LIST && k <= KIND_KEYEDTREE; }
static bool is_hash_kind(long k) { return k == KIND_HASH || k == KIND_KEYEDHASH; }
static bool is_tree_kind(long k) { return k == KIND_TREE || k == KIND_KEYEDTREE; }

// The end cell of slot Slot of instance Obj, or 0 (no error) when there is none.
static CELL *slot_of(CELL *obj, CELL *slot) {
  proprec *r = _Pbsuproc0(obj);
  if (!r) return nullptr;
  int64_t i = _Pbuevali(slot);
  CELL *block = instance_block(r);
  if (P.status != STATUS_SUCCESS || i < 0 || i >= slot_count(block)) return nullptr;
  return slot_end(block, long(i));
}

CELL *_Pbsubref(CELL *obj, CELL *slot) { return slot_of(obj, slot); }

// The reference of a slot that holds a live collection, or 0.
static CELL *collection_of(CELL *obj, CELL *slot) {
  CELL *end = _Pbsubref(obj, slot);
  P.status = STATUS_SUCCESS;
  CELL *r = end ? slot_reference(end) : nullptr;
  if (!r || !descriptor_of(r) || !is_live_descriptor(descriptor_of(r))) return nullptr;
  return r;
}

// The first data of a hash table or tree: one block, never a chain, since the keyed
// kinds hang their values block on its link cell; a tree's root node over it.
static CELL *new_data_root(long kind, long n) {
  CELL *b = _Pbsballoc(n < block_capacity(MAX_MAGNITUDE) ? n : block_capacity(MAX_MAGNITUDE));
  if (kind == KIND_KEYEDHASH || kind == KIND_KEYEDTREE) block_link(b) = _Pbsballoc(block_cap(b));
  if (kind == KIND_HASH || kind == KIND_KEYEDHASH) return b;
  CELL *root = _PbstallocNode();
  root[0] = CELL(block_entry(b, 0));
  root[1] = CELL(b);
  return root;
}

static CELL *first_leaf(CELL *d) { return reinterpret_cast<CELL *>(data_root(d)[1]); }

int _4_cbnew(CELL *obj, CELL *slot, CELL *skel, CELL *kind) {
  P.status = STATUS_SUCCESS;
  proprec *rec = _Pbsuproc(obj);
  if (!rec) return int(P.status);
  int64_t i = _Pbuevali(slot);
  if (P.status != STATUS_SUCCESS) return int(P.status);
  CELL *block = instance_block(rec);
  if (i < 0 || i >= slot_count(block)) return _Pbsuerr("slot");
  CELL *end = slot_end(block, long(i));
  if (*end != T_VAR) return _Pbsuerr("slot");
  int64_t k = _Pbuevali(kind);
  if (P.status != STATUS_SUCCESS) return int(P.status);
  CELL *s = deref(skel);
  CELL *d = _Pbsballoc(5);
  live_descriptors.insert(d);
  set_descriptor_int(d, D_KIND, long(k));
  set_descriptor_int(d, D_COUNT, 0);
  set_descriptor_int(d, D_REFCOUNT, 1);
  set_descriptor_int(d, D_GENERATION, 0);
  CELL *r = new_reference(d);
  *end = ref_to(r);
  if (k == KIND_DB || k == KIND_KEYEDDB) return _Pbsuerr("kind");
  if (k < KIND_DB) {
    _Pbgcopyh(s, block_entry(d, D_SKELETON));
    long n = _Pbsusize(block_entry(d, D_SKELETON), 0);
    if (P.status != STATUS_SUCCESS) return int(P.status);
    data_root(d) = k <= KIND_ARRAY ? _Pbsballoc(n) : new_data_root(k, n);
  }
  if (k != KIND_ARRAY) {
    _Pbsb_bref = r;
    _Pbsbsetref(is_tree_kind(k) ? first_leaf(d) : data_root(d), 0);
  }
  return int(P.status);
}

int _2_cbfree(CELL *obj, CELL *slot) {
  P.status = STATUS_SUCCESS;
  CELL *end = _Pbsubref(obj, slot);
  P.status = STATUS_SUCCESS;
  CELL *r = end ? slot_reference(end) : nullptr;
  if (!r || !descriptor_of(r)) return STATUS_SUCCESS;
  *end = T_VAR;
  _Pbsbrfree(r);
  return STATUS_SUCCESS;
}

int _3_cbown(CELL *obj, CELL *slot, CELL *owner) {
  P.status = STATUS_SUCCESS;
  CELL *r = collection_of(obj, slot);
  if (!r) return STATUS_FAIL;
  CELL *e = block_entry(descriptor_of(r), D_OWNER);
  if (*deref(owner) == T_VAR) return unify_stored(owner, e);
  if (is_ref(*e)) _Puhfree(ref_target(*e));
  *e = ENTRY_EMPTY;
  _Pbgcopyh(owner, e);
  return int(P.status);
}

int _6_cbwhat(CELL *obj, CELL *slot, CELL *skel, CELL *kind, CELL *count, CELL *owner) {
  P.status = STATUS_SUCCESS;
  CELL *r = collection_of(obj, slot);
  if (!r) return STATUS_FAIL;
  CELL *d = descriptor_of(r);
  unify_stored(skel, block_entry(d, D_SKELETON));
  _Pbuint(kind, descriptor_int(d, D_KIND));
  _Pbuint(count, descriptor_int(d, D_COUNT));
  unify_stored(owner, block_entry(d, D_OWNER));
  return int(P.status);
}

// ---- element builtins ----

static long kind_of(CELL *r) { return descriptor_int(descriptor_of(r), D_KIND); }

// The collection an element builtin works on, made the current reference, and its kind
// in k; 0 when there is none (the status word says fail) or when its kind holds no
// elements (the error is raised).
static CELL *element_collection(CELL *obj, CELL *slot, long &k) {
  CELL *r = collection_of(obj, slot);
  if (!r) {
    P.status = STATUS_FAIL;
    return nullptr;
  }
  _Pbsb_bref = r;
  k = kind_of(r);
  if (!is_element_kind(k)) {
    P.status = _Pbsuerr("kind");
    return nullptr;
  }
  return r;
}


int _4_cbput(CELL *obj, CELL *slot, CELL *key, CELL *val) {
  P.status = STATUS_SUCCESS;
  long k;
  CELL *r = element_collection(obj, slot, k);
  if (!r) return int(P.status);
  CELL *d = descriptor_of(r);
  CELL *v = deref(val);
  if (k == KIND_LIST) {
    if (*v == T_VAR)
      _PbslDel(r, key);
    else
      _PbslPut(r, key, v);
  } else if (k == KIND_ARRAY) {
    if (*v == T_VAR)
      _PbsaDel(d, deref(key));
    else
      _PbsaPut(d, deref(key), v);
  } else {
    bool keyed = k == KIND_KEYEDHASH || k == KIND_KEYEDTREE;
    if (*(keyed ? deref(key) : v) == T_VAR) return _Pbsuerr("element");
    if (is_hash_kind(k))
      _PbshPut(d, key, v, k);
    else
      _PbstPut(d, key, v, k);
  }
  return int(P.status);
}

static CELL *kind_get(CELL *r, long k, CELL *key) {
  CELL *d = descriptor_of(r);
  switch (k) {
  case KIND_LIST: return _PbslGet(r, key);
  case KIND_ARRAY: return _PbsaGet(d, deref(key));
  case KIND_HASH:
  case KIND_KEYEDHASH: return _PbshGet(d, key, k);
  default: return _PbstGet(d, key, k);
  }
}

// A tree set answers with the key it was asked for.
int _4_cbget(CELL *obj, CELL *slot, CELL *key, CELL *val) {
  P.status = STATUS_SUCCESS;
  long k;
  CELL *r = element_collection(obj, slot, k);
  if (!r) return int(P.status);
  CELL *e = kind_get(r, k, key);
  if (P.status != STATUS_SUCCESS) return int(P.status);
  if (!e) return _Pbuatom(val, _P_endmark);
  if (k == KIND_TREE) return _Pbunify(val, key);
  if (entry_is_vacant(*e)) return STATUS_SUCCESS;
  return unify_stored(val, e);
}

int _3_cbdel(CELL *obj, CELL *slot, CELL *key) {
  P.status = STATUS_SUCCESS;
  long k;
  CELL *r = element_collection(obj, slot, k);
  if (!r) return int(P.status);
  CELL *d = descriptor_of(r);
  if (k == KIND_LIST)
    _PbslDel(r, key);
  else if (k == KIND_ARRAY)
    _PbsaDel(d, deref(key));
  else if (is_hash_kind(k))
    _PbshDel(d, key, k);
  else
    _PbstDel(d, key, k);
  return int(P.status);
}

int _2_cbagg(CELL *obj, CELL *slot) {
  P.status = STATUS_SUCCESS;
  CELL *r = collection_of(obj, slot);
  return r && data_root(descriptor_of(r)) ? STATUS_SUCCESS : STATUS_FAIL;
}

int _2_cbre(CELL *obj, CELL *slot) {
  P.status = STATUS_SUCCESS;
  CELL *r = collection_of(obj, slot);
  if (!r) return STATUS_FAIL;
  long k = kind_of(r);
  _Pbsb_bref = r;
  if (k == KIND_ARRAY)
    _PbsaReset(*deref(obj), r);
  else if (is_tree_kind(k))
    _PbstReset(r);
  else
    _Pbsbsetref(data_root(descriptor_of(r)), 0);
  return int(P.status);
}

static CELL *kind_next(CELL *r, long k, CELL **key_out) {
  switch (k) {
  case KIND_LIST: return _PbslNext(r, key_out);
  case KIND_ARRAY: return _PbsaNext(r, key_out);
  case KIND_HASH:
  case KIND_KEYEDHASH: return _PbshNext(r, key_out, k);
  default: return _PbstNext(r, key_out, k);
  }
}

int _4__cbne(CELL *obj, CELL *slot, CELL *key, CELL *val) {
  P.status = STATUS_SUCCESS;
  long k;
  CELL *r = element_collection(obj, slot, k);
  if (!r) return int(P.status);
  CELL *key_out = nullptr;
  CELL *e = kind_next(r, k, &key_out);
  if (P.status != STATUS_SUCCESS) return int(P.status);
  if (!e) return _Pbuatom(key, _P_endmark);
  if (*e != ENTRY_DELETED && !unify_stored(val, e)) return STATUS_FAIL;
  if (key_out) return *key_out == ENTRY_DELETED ? STATUS_SUCCESS : unify_stored(key, key_out);
  return _Pbunify(key, val);
}

// Whether entry 0 of a list, hash or tree reference holds the address of a block that
// is part of the collection now. Only the address is compared: the block may be gone.
static bool cursor_names_block(CELL *r, long k) {
  CELL c = *block_entry(r, R_BLOCK);
  if (c == 0 || !is_ref(c)) return false;
  CELL *b = ref_target(c), *d = descriptor_of(r);
  if (!data_root(d)) return false;
  if (is_hash_kind(k)) return b == data_root(d);
  if (is_tree_kind(k)) return tree_holds_leaf(d, b);
  for (CELL *x = data_root(d); x; x = block_link(x))
    if (x == b) return true;
  return false;
}

// The cursor words are read or replaced by heap copies of the arguments. A block of the
// collection that entry 0 points to is shown as an address term, the end of a list or
// tree as 0, and a term stored here before as itself; a cursor left on a block that is
// gone raises (8, 1). A replaced cursor is checked before the next operation reads it.
int _4_cbref(CELL *obj, CELL *slot, CELL *block, CELL *index) {
  P.status = STATUS_SUCCESS;
  CELL *r = collection_of(obj, slot);
  if (!r) return STATUS_FAIL;
  long k = kind_of(r);
  bool addresses = k == KIND_LIST || is_hash_kind(k) || is_tree_kind(k);
  bool names_block = addresses && cursor_names_block(r, k);
  bool stored_term = !addresses || *block_entry(r, R_GENERATION) == make_int(-1);
  CELL *first = block_entry(r, R_BLOCK);
  if (addresses && *first != 0 && is_ref(*first) && !names_block && !stored_term)
    return _Pbsuerr("cursor");
  bool written = false;
  CELL *args[2] = {block, index};
  for (int i = R_BLOCK; i <= R_INDEX; ++i) {
    CELL *e = block_entry(r, i);
    bool points_to_block = i == R_BLOCK && names_block;
    if (*deref(args[i]) == T_VAR) {
      int ok = points_to_block ? _Pbuaddr(args[i], ref_target(*e))
               : *e == 0       ? _Pbuint(args[i], 0)
                               : unify_stored(args[i], e);
      if (!ok) return STATUS_FAIL;
      continue;
    }
    if (*e != 0 && is_ref(*e) && !points_to_block) _Puhfree(ref_target(*e));
    *e = ENTRY_EMPTY;
    _Pbgcopyh(args[i], e);
    written = true;
  }
  if (written) *block_entry(r, R_GENERATION) = make_int(-1);
  return int(P.status);
}
