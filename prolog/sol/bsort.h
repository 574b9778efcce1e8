// bsort.h: sorting of lists: the entries of sort/2 and keysort/2 ($so/2, $su/2), the
// counted sorts of a list's first N elements ($so/4, $su/4) and the pair and merge steps
// ($sc/4, $sm/3, $sd/4, $sq/3). sort/2 orders by the standard order, a float before an
// integer of the same value, and merges only identical elements; keysort/2 orders pairs
// by key and keeps pairs with equal keys in their input order.
#ifndef ORV_BSORT_H
#define ORV_BSORT_H

#include "prolog.h"

extern "C" {

// ---- the sorts other areas call ----

// Unifies sorted with the list term at list sorted as sort/2 sorts it; an unbound list
// is taken as []. Fails (0) when list is no proper list or the result does not unify.
// Like a builtin it sets the status word and returns it; a result that does not fit the
// global stack aborts with its overflow message.
int _Pbsort(CELL *list, CELL *sorted);
// The same for keysort/2: every element must be a pair Key-Value, and an unbound
// element is bound to a pair of two fresh variables.
int _Pbkeysort(CELL *list, CELL *sorted);

// ---- builtins ----

int _2_so(CELL *list, CELL *sorted);                          // $so/2
int _4_so(CELL *count, CELL *list, CELL *sorted, CELL *rest);  // $so/4
int _4_sc(CELL *a, CELL *b, CELL *tail, CELL *pair);         // $sc/4
int _3_sm(CELL *first, CELL *second, CELL *merged);          // $sm/3
int _2_su(CELL *list, CELL *sorted);                          // $su/2
int _4_su(CELL *count, CELL *list, CELL *sorted, CELL *rest);  // $su/4
int _4_sd(CELL *a, CELL *b, CELL *tail, CELL *pair);         // $sd/4
int _3_sq(CELL *first, CELL *second, CELL *merged);          // $sq/3

}  // extern "C"

#endif
