// bs2.h: the collection store: named instances (atoms carrying a block of slots), the
// collection blocks every kind stores its data in, the reference and descriptor blocks
// that tie a slot to a collection, and the element routines of lists, arrays, hash tables
// and trees.
#ifndef ORV_BS2_H
#define ORV_BS2_H

#include <vector>

#include "prolog.h"

struct proprec;

// ---- collection blocks ----

// A block of magnitude k (1 to 18) takes 2^(k+1) cells: header, link, cap(k) entries.
// The header keeps the address-box tag in bits 0-7, k in bits 8-12 and the used count in
// bits 13-31. An address box has magnitude 0, so the two never look alike.
constexpr int MAX_MAGNITUDE = 18;
constexpr long block_capacity(unsigned k) { return (2L << k) - 2; }
constexpr long block_cells(unsigned k) { return 2L << k; }
constexpr CELL make_block_header(unsigned k, CELL used) { return (used << 13) | (CELL(k) << 8) | T_ADDR; }
inline unsigned block_magnitude(const CELL *b) { return unsigned((b[0] >> 8) & 0x1F); }
inline long block_used(const CELL *b) { return long((b[0] >> 13) & 0x7FFFF); }
inline void set_block_used(CELL *b, long used) {
  b[0] = (b[0] & 0x1FFF) | (CELL(used) << 13);
}
inline long block_cap(const CELL *b) { return block_capacity(block_magnitude(b)); }
inline CELL *&block_link(CELL *b) { return reinterpret_cast<CELL *&>(b[1]); }
inline CELL *block_entry(CELL *b, long i) { return b + 2 + i; }
inline bool is_block_header(CELL c) { return tag_of(c) == T_ADDR && ((c >> 8) & 0x1F) != 0; }

// Entry states besides a stored term: empty, and deleted (a tombstone of hash tables).
constexpr CELL ENTRY_EMPTY = T_VAR;
constexpr CELL ENTRY_DELETED = T_FRAMEVAR;
inline bool entry_is_vacant(CELL c) { return c == ENTRY_EMPTY || c == ENTRY_DELETED; }

// Kinds of collection (descriptor entry 0).
enum CollectionKind : long {
  KIND_LIST = 1, KIND_ARRAY = 2, KIND_HASH = 3, KIND_KEYEDHASH = 4, KIND_TREE = 5,
  KIND_KEYEDTREE = 6, KIND_DB = 7, KIND_KEYEDDB = 8
};

// Descriptor entries, and the entries of a reference. A reference keeps, besides its
// cursor, the descriptor's block generation at the time the cursor was set: a cursor
// set before a block of the collection was freed is checked before it is read.
enum DescriptorEntry { D_KIND = 0, D_SKELETON = 1, D_COUNT = 2, D_REFCOUNT = 3, D_OWNER = 4, D_GENERATION = 5 };
enum ReferenceEntry { R_BLOCK = 0, R_INDEX = 1, R_GENERATION = 2 };

extern "C" {

extern const long _Pbsbmagtab[MAX_MAGNITUDE + 1];
extern CELL *_Pbsb_bref;  // the reference of the element operation in progress
extern int32_t _Pbs1ic;   // number of the last generated instance name
extern int _Pbs1is;       // nonzero while a renumbering read runs

CELL *_Pbsballoc(long n);
long _Pbsbfree(CELL *block);
long _Pbsbnput(CELL *block, CELL *entry, CELL *term);
long _Pbsbnfree(CELL *block, CELL *entry);
void _Pbsbsetref(CELL *block, long index);
long _Pbsbrefco(CELL *descriptor, long delta);
void _Pbsbrfree(CELL *reference);
long _Pbsussum(CELL *block);
long _Pbsucsum(CELL *block);
long _Pbsusize(CELL *skeleton, long i);
CELL *_Pbsubref(CELL *obj, CELL *slot);
void _Pbsuhfree(CELL *cell);
int _Pbsuerr(const char *text);

proprec *_Pbsuproc0(CELL *term);
proprec *_Pbsuproc(CELL *term);
proprec *_Pbsuvalproc(CELL *term);

// Instances.
int _3_ccnew(CELL *obj, CELL *cls, CELL *init);
int _3_cnew(CELL *obj, CELL *cls, CELL *init);
int _1_cfree(CELL *obj);
int _3_cput(CELL *obj, CELL *n, CELL *v);
int _3_cget(CELL *obj, CELL *n, CELL *v);
int _2_ccls(CELL *obj, CELL *c);
int _2_cart(CELL *obj, CELL *n);
int _1_cisi(CELL *obj);

// The collection builtins.
int _4_cbnew(CELL *obj, CELL *slot, CELL *skel, CELL *kind);
int _2_cbfree(CELL *obj, CELL *slot);
int _3_cbown(CELL *obj, CELL *slot, CELL *owner);
int _6_cbwhat(CELL *obj, CELL *slot, CELL *skel, CELL *kind, CELL *count, CELL *owner);
int _4_cbput(CELL *obj, CELL *slot, CELL *key, CELL *val);
int _4_cbget(CELL *obj, CELL *slot, CELL *key, CELL *val);
int _3_cbdel(CELL *obj, CELL *slot, CELL *key);
int _2_cbagg(CELL *obj, CELL *slot);
int _2_cbre(CELL *obj, CELL *slot);
int _4__cbne(CELL *obj, CELL *slot, CELL *key, CELL *val);
int _4_cbref(CELL *obj, CELL *slot, CELL *block, CELL *index);

// Lists (kind 1) and arrays (kind 2).
CELL *_PbslPut(CELL *reference, CELL *key, CELL *val);
CELL *_PbslGet(CELL *reference, CELL *key);
void _PbslDel(CELL *reference, CELL *key);
CELL *_PbslNext(CELL *reference, CELL **key_out);
CELL *_PbsaPut(CELL *descriptor, CELL *key, CELL *val);
CELL *_PbsaGet(CELL *descriptor, CELL *key);
void _PbsaDel(CELL *descriptor, CELL *key);
void _PbsaReset(CELL instance, CELL *reference);
CELL *_PbsaNext(CELL *reference, CELL **key_out);
int _3_cblloc(CELL *obj, CELL *slot, CELL *term);
int _4_cbai(CELL *obj, CELL *slot, CELL *index, CELL *size);

// Hash tables (kinds 3 and 4) and trees (kinds 5 and 6). Key is the key of the keyed
// kinds, Val the element of the others and the value of the keyed ones.
void _PbshPut(CELL *descriptor, CELL *key, CELL *val, long kind);
CELL *_PbshGet(CELL *descriptor, CELL *key, long kind);
void _PbshDel(CELL *descriptor, CELL *key, long kind);
CELL *_PbshNext(CELL *reference, CELL **key_out, long kind);
void _PbstPut(CELL *descriptor, CELL *key, CELL *val, long kind);
CELL *_PbstGet(CELL *descriptor, CELL *key, long kind);
void _PbstDel(CELL *descriptor, CELL *key, long kind);
void _PbstReset(CELL *reference);
CELL *_PbstNext(CELL *reference, CELL **key_out, long kind);
CELL *_PbstallocNode(void);
void _Pbstfree(CELL *descriptor);

// The solution stack of the all-solutions predicates.
int _1_szo(CELL *id);
int _1_szc(CELL *id);
int _0_szr(void);
int _2_szg(CELL *id, CELL *list);

}  // extern "C"

// ---- shared by the kinds ----

inline CELL *&descriptor_of(CELL *reference) { return reinterpret_cast<CELL *&>(reference[1]); }
inline CELL *&data_root(CELL *descriptor) { return reinterpret_cast<CELL *&>(descriptor[1]); }
inline long descriptor_int(CELL *d, int e) { return long(int_of(*block_entry(d, e))); }
inline void set_descriptor_int(CELL *d, int e, long v) { *block_entry(d, e) = make_int(v); }

// True when the address is a live collection descriptor.
bool is_live_descriptor(const CELL *d);

// The live descriptors, which a memory image keeps, and the set a restored image brings.
std::vector<const CELL *> live_descriptor_list();
void set_live_descriptors(const std::vector<const CELL *> &descriptors);
// The cell an entry's term starts at: the entry itself for an immediate (or a vacant
// entry), else the block it points to.
inline CELL *entry_term(CELL *entry) { return is_ref(*entry) ? ref_target(*entry) : entry; }
// True when the entry points to a collection block (an array row).
inline bool entry_is_block(CELL *entry) {
  return is_ref(*entry) && is_block_header(*ref_target(*entry));
}
// A list key (0 front, 1 cursor, 2 end) from its term; other keys raise (8, 1).
long list_key(CELL *key);
// True when the address is a leaf of the tree of the descriptor; the leaf is not read.
bool tree_holds_leaf(CELL *descriptor, const CELL *leaf);
// Deletes the front element of a list; the solution stack's unwinding uses it.
void list_pop_front(CELL *reference);
// Drops the records of all-solutions calls abandoned by a throw that lands at the
// choice point c, and their entries on the solution stack.
void solutions_unwind(CELL *c);

#endif
