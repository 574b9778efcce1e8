// sort_test.cpp: the sorts that other areas call from C (_Pbsort, _Pbkeysort): lists of a
// million elements within the program's default stack sizes, what a sort leaves on the
// global stack, stability of the key sort, and the results that fail.
#include <cstdint>

#include "bsort.h"
#include "bu0.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "test_support.h"
#include "u.h"

namespace {

class SortTest : public EngineTest {
 protected:
  // A list on the global stack whose i-th element is element(i).
  template <typename Element> static CELL list_of(long n, Element element) {
    CELL *first = _Pmgfalloc(3 * n + 1);
    for (long i = 0; i < n; ++i) {
      CELL *cell = first + 3 * i;
      cell[0] = make_functor(_P_dot);
      cell[1] = make_arity_word(2, 0);
      cell[2] = element(i);
    }
    first[3 * n] = make_atom(_P_nil);
    return ref_to(first);
  }
  // A pair Key-Value of two small integers on the global stack.
  static CELL pair(intptr_t key, intptr_t value) {
    return ref_to(compound("-", {make_int(key), make_int(value)}));
  }
  // The elements of a proper list, at most `most` of them.
  static std::vector<CELL *> elements(CELL *list, size_t most = SIZE_MAX) {
    std::vector<CELL *> out;
    CELL *t = deref(list);
    while (is_functor(*t) && out.size() < most) {
      out.push_back(deref(t + 2));
      t = deref(t + 3);
    }
    return out;
  }
  static long length_of(CELL *list) {
    long n = 0;
    CELL *t = deref(list);
    for (; is_functor(*t); t = deref(t + 3)) ++n;
    return *t == make_atom(_P_nil) ? n : -1;
  }
};

class LargeSortTest : public SortTest {
 protected:
  void SetUp() override {
    EngineSizes sizes = test_sizes();
    sizes.local = DEFAULT_LOCAL;
    sizes.global = DEFAULT_GLOBAL;
    start_engine(sizes);
  }
};

constexpr long MILLION = 1000000;

// A pseudo-random sequence with repeats: values below 2^20 from a linear congruence.
static intptr_t scrambled(long i) { return intptr_t((uint64_t(i) * 2654435761u) % 1048573) % 700001; }

TEST_F(LargeSortTest, MillionIntegersSortWithinTheDefaultSizes) {
  CELL list = list_of(MILLION, [](long i) { return make_int(scrambled(i)); });
  CELL *sorted = fresh();
  CELL *before = P.gstack;
  P.status = STATUS_UNSET;
  ASSERT_EQ(_Pbsort(&list, sorted), 1);
  EXPECT_EQ(P.status, STATUS_SUCCESS);
  long n = length_of(sorted);
  ASSERT_GT(n, 0);
  // Only the result stays on the global stack: 3 cells an element and the end.
  EXPECT_EQ(before - P.gstack, 3 * n + 1);
  std::vector<CELL *> got = elements(sorted);
  for (size_t i = 1; i < got.size(); ++i) ASSERT_LT(int_of(*got[i - 1]), int_of(*got[i]));
  EXPECT_EQ(int_of(*got.front()), 0);
  EXPECT_EQ(int_of(*got.back()), 700000);
}

TEST_F(LargeSortTest, MillionPairsKeepTheirOrderWithinAKey) {
  CELL list = list_of(MILLION, [](long i) { return pair(scrambled(i) % 10, i); });
  CELL *sorted = fresh();
  ASSERT_EQ(_Pbkeysort(&list, sorted), 1);
  std::vector<CELL *> got = elements(sorted);
  ASSERT_EQ(long(got.size()), MILLION);
  for (size_t i = 1; i < got.size(); ++i) {
    intptr_t k0 = int_of(*deref(got[i - 1] + 2)), k1 = int_of(*deref(got[i] + 2));
    intptr_t v0 = int_of(*deref(got[i - 1] + 3)), v1 = int_of(*deref(got[i] + 3));
    ASSERT_TRUE(k0 < k1 || (k0 == k1 && v0 < v1)) << "at " << i;
  }
}

TEST_F(LargeSortTest, SortedAndReversedInputs) {
  struct Case {
    const char *what;
    intptr_t (*element)(long);
  } cases[] = {
      {"ascending", [](long i) { return intptr_t(i); }},
      {"descending", [](long i) { return intptr_t(MILLION - i); }},
      {"all equal", [](long) { return intptr_t(5); }},
  };
  for (const Case &c : cases) {
    empty_stacks();
    auto element = c.element;
    CELL list = list_of(MILLION, [element](long i) { return make_int(element(i)); });
    CELL *sorted = fresh();
    ASSERT_EQ(_Pbsort(&list, sorted), 1) << c.what;
    std::vector<CELL *> got = elements(sorted);
    for (size_t i = 1; i < got.size(); ++i)
      ASSERT_LT(int_of(*got[i - 1]), int_of(*got[i])) << c.what << " at " << i;
  }
}

// ---- results ----

TEST_F(SortTest, EntriesAsSortSeesThem) {
  CELL a = atom("a"), nil = make_atom(_P_nil);
  struct Case {
    const char *what;
    CELL list;
    CELL *sorted;
    int want;
    const char *shown;  // the result when the sort succeeds
  } cases[] = {
      {"unbound list", ref_to(fresh()), fresh(), 1, "[]"},
      {"empty list", nil, fresh(), 1, "[]"},
      {"empty list, other result", nil, cell_of(ref_to(compound(".", {a, nil}))), 0, ""},
      {"partial list", ref_to(compound(".", {a, T_VAR})), fresh(), 0, ""},
      {"no list", a, fresh(), 0, ""},
      {"integers and a float",
       list_of(3, [](long i) { return i == 1 ? ref_to(make_real(1.0)) : make_int(1); }), fresh(), 1,
       "[1.0,1]"},
  };
  for (Case &c : cases) {
    P.status = STATUS_UNSET;
    EXPECT_EQ(_Pbsort(&c.list, c.sorted), c.want) << c.what;
    EXPECT_EQ(P.status, c.want ? STATUS_SUCCESS : STATUS_FAIL) << c.what;
    if (c.want) {
      EXPECT_EQ(show(c.sorted), c.shown) << c.what;
    }
  }
}

TEST_F(SortTest, KeySortNeedsPairs) {
  CELL good = list_of(2, [](long i) { return pair(1 - i, i); });
  CELL bad = list_of(2, [](long i) { return i ? atom("b") : pair(0, 0); });
  CELL *sorted = fresh();
  ASSERT_EQ(_Pbkeysort(&good, sorted), 1);
  EXPECT_EQ(show(sorted), "[0-1,1-0]");
  P.status = STATUS_UNSET;
  EXPECT_EQ(_Pbkeysort(&bad, fresh()), 0);
  EXPECT_EQ(P.status, STATUS_FAIL);
}

}  // namespace
