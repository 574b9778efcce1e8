// modules_test.cpp: the module table and module/1, $mn/2, $mp/2, $ml/2; mode codes,
// $mode/1 and the run-time mode check of compiled code.
#include <csetjmp>
#include <string>
#include <vector>

#include "bg0.h"
#include "bm.h"
#include "cm.h"
#include "cxmain.h"
#include "engine_fixture.h"
#include "m0.h"
#include "m1.h"
#include "test_support.h"

namespace {

// Drives the module builtins and the mode code functions directly as C functions, then checks
// return values, procedure records and P.curmod. The fixture starts the engine, initialises the
// module table and records errors, so a refused call shows up as a class and a code in `raised`.
// Module selection is shared state: a procedure is looked up and declared in the current module,
// so tests select a module before touching its procedures. Mode codes are followed from
// declaration, through their storage in the record's flags, to clause hashing and the run-time
// check, which is run under an abort guard.
class ModulesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    _Pbminit();
    record_errors();
  }
  void TearDown() override { _Pbureseterr(); }

  // Procedure name/arity of the current module, or 0.
  proprec *proc(const char *name, unsigned arity) { return _Pmprocref(_Pmfindas(name), arity); }
};

// ---- module table and module/1, $mn/2 ----

TEST_F(ModulesTest, CurrentModuleAfterStartIsPublic) {
  CELL *x = fresh();
  EXPECT_EQ(_1module(x), 1);
  EXPECT_EQ(*deref(x), atom("public"));
  EXPECT_EQ(P.curmod, 0);
}

// A bound atom selects the module of that name, entering it in the table when it is new. The first
// new name gets 1 because `public` holds 0.
TEST_F(ModulesTest, NamingAModuleTwiceGivesOneNumber) {
  EXPECT_EQ(_1module(cell_of(atom("m"))), 1);
  long m = P.curmod;
  EXPECT_EQ(m, 1);
  EXPECT_EQ(_1module(cell_of(atom("public"))), 1);
  EXPECT_EQ(P.curmod, 0);
  EXPECT_EQ(_1module(cell_of(atom("m"))), 1);
  EXPECT_EQ(P.curmod, m);

  // Going back to `public` first makes the lookup distinguishable from a switch: $mn must give m's
  // number while P.curmod stays 0.
  EXPECT_EQ(_1module(cell_of(atom("public"))), 1);
  CELL *n = fresh();
  EXPECT_EQ(_2_mn(cell_of(atom("m")), n), 1);
  EXPECT_EQ(*deref(n), make_int(m));
  EXPECT_EQ(P.curmod, 0);
  // Looking up an unknown name fails quietly and must not enter it in the table, hence the -1 and
  // the unchanged error count.
  EXPECT_EQ(_2_mn(cell_of(atom("never_named")), fresh()), 0);
  EXPECT_EQ(module_number(_Pmfindas("never_named")), -1);
  EXPECT_EQ(raised.calls, 0);

  CELL *x = fresh();
  _1module(cell_of(atom("m")));
  EXPECT_EQ(_1module(x), 1);
  EXPECT_EQ(*deref(x), atom("m"));
}

TEST_F(ModulesTest, WrongArgumentsRaiseClassSixCodeOne) {
  struct {
    // Lambdas without captures convert to plain function pointers, and each builds its argument
    // terms only when its case runs.
    int (*call)();
    const char *what;
  } cases[] = {
      {[] { return _1module(cell_of(make_int(3))); }, "module(3)"},
      {[] { return _1module(compound("f", {atom("a")})); }, "module(f(a))"},
      {[] { return _2_mn(cell_of(make_int(0)), fresh()); }, "$mn(0, N)"},
      {[] { return _2_mp(fresh(), cell_of(make_int(1))); }, "$mp(X, 1)"},
      {[] { return _2_mp(cell_of(atom("foo")), cell_of(atom("one"))); }, "$mp(foo, one)"},
      {[] { return _2_mp(cell_of(atom("foo")), cell_of(make_int(-1))); }, "$mp(foo, -1)"},
      {[] { return _2_ml(cell_of(atom("foo")), fresh()); }, "$ml(foo, X)"},
  };
  for (auto &c : cases) {
    // Without the reset, a case that raised nothing would pass on the class and code left by the
    // case before it.
    raised = Raised();
    EXPECT_EQ(c.call(), 0) << c.what;
    EXPECT_EQ(raised.cls, 6) << c.what;
    EXPECT_EQ(raised.code, 1) << c.what;
  }
  EXPECT_EQ(P.curmod, 0);
}

TEST_F(ModulesTest, FullTableRefusesANewName) {
  char name[16];
  // Slot 0 belongs to `public`, so MODTBL_SIZE - 1 new names fill the table, numbered in order of
  // first use.
  for (int i = 1; i < MODTBL_SIZE; ++i) {
    snprintf(name, sizeof name, "mod%d", i);
    ASSERT_EQ(_Pbmsetmod(_Pmfindas(name)), i);
  }
  // Selecting a module from the middle of the table lets the later checks tell "unchanged" from a
  // fall back to 0 or to the last slot.
  _Pbmsetmod(_Pmfindas("mod7"));
  EXPECT_EQ(_Pbmsetmod(_Pmfindas("one_too_many")), -1);
  EXPECT_EQ(P.curmod, 7);
  EXPECT_EQ(_1module(cell_of(atom("one_too_many"))), 0);
  EXPECT_EQ(raised.cls, 6);
  EXPECT_EQ(raised.code, 2);
  EXPECT_EQ(P.curmod, 7);
  // A full table refuses new names only; names already entered, `public` included, can still be
  // selected.
  EXPECT_EQ(_Pbmsetmod(_Pmfindas("mod2046")), 2046);
  EXPECT_EQ(_Pbmsetmod(_P_public), 0);
}

// ---- $mp/2 and $ml/2 ----

TEST_F(ModulesTest, PublicNameOfAnotherModuleIsADefinitionViolation) {
  _Pbmsetmod(_Pmfindas("n"));
  EXPECT_EQ(_2_mp(cell_of(atom("foo")), cell_of(make_int(1))), 1);
  proprec *in_n = proc("foo", 1);
  ASSERT_NE(in_n, nullptr);
  // Declaring a procedure that does not exist yet creates its record as interpreted and public,
  // before it has any clause.
  EXPECT_EQ(prop_kind(in_n), unsigned(K_INTERPRETED));
  EXPECT_TRUE(in_n->flags & PF_PUBLIC);

  _Pbmsetmod(_Pmfindas("m"));
  EXPECT_EQ(_2_mp(cell_of(atom("foo")), cell_of(make_int(1))), 0);
  EXPECT_EQ(raised.cls, 5);
  EXPECT_EQ(raised.code, 0);
  // The refusal comes before anything is created: m is left without a record for foo/1.
  EXPECT_EQ(proc("foo", 1), nullptr);
  // Another arity is another procedure.
  EXPECT_EQ(_2_mp(cell_of(atom("foo")), cell_of(make_int(2))), 1);

  // The atom $ is not the small integer 36.
  _Pmem[MEM_DOLLAR] = atom("$");
  raised = Raised();
  EXPECT_EQ(_2_mp(cell_of(atom("foo")), cell_of(make_int(1))), 0);
  EXPECT_EQ(raised.cls, 5);

  // With the small integer 36 in this cell the same declaration is accepted, and m gets a public
  // record of its own beside the one in n.
  _Pmem[MEM_DOLLAR] = make_int(36);
  raised = Raised();
  EXPECT_EQ(_2_mp(cell_of(atom("foo")), cell_of(make_int(1))), 1);
  EXPECT_EQ(raised.calls, 0);
  proprec *in_m = proc("foo", 1);
  ASSERT_NE(in_m, nullptr);
  EXPECT_NE(in_m, in_n);
  EXPECT_TRUE(in_m->flags & PF_PUBLIC);
}

TEST_F(ModulesTest, PublicDeclarationKeepsAnExistingProcedure) {
  _Pbmsetmod(_Pmfindas("m"));
  proprec *r = _Pmprocdef(_Pmfindas("bar"), 0);
  EXPECT_FALSE(r->flags & PF_PUBLIC);
  EXPECT_EQ(_2_mp(cell_of(atom("bar")), cell_of(make_int(0))), 1);
  EXPECT_EQ(proc("bar", 0), r);
  // An existing record only gains the flag. Its kind stays undefined, whereas $mp on a missing
  // procedure creates an interpreted one.
  EXPECT_EQ(prop_kind(r), unsigned(K_UNDEFINED));
  EXPECT_TRUE(r->flags & PF_PUBLIC);

  EXPECT_EQ(_2_ml(cell_of(atom("bar")), cell_of(make_int(0))), 1);
  EXPECT_FALSE(r->flags & PF_PUBLIC);
  // Making a procedure local when there is none succeeds without an error.
  EXPECT_EQ(_2_ml(cell_of(atom("nothing_here")), cell_of(make_int(3))), 1);
  EXPECT_EQ(raised.calls, 0);
}

// ---- the procedure generation ----

// Each change of what a call resolves to bumps the generation; a write that changes
// nothing, or a mode code, leaves it.
TEST_F(ModulesTest, EveryChangeOfResolutionBumpsTheGeneration) {
  _Pbmsetmod(_Pmfindas("m"));
  proprec *r = nullptr;
  // The rows form one sequence and their order matters: each starts from the state the previous
  // one left. "same kind" is no change only because "kind" ran just before it, and "public again"
  // relies on "made public".
  struct {
    const char *change;
    // The record is passed as a reference to the pointer because the first row creates it for the
    // later ones.
    void (*apply)(proprec *&);
    bool bumps;
  } cases[] = {
      {"new record", [](proprec *&r) { r = _Pmprocdef(_Pmfindas("gen"), 1); }, true},
      {"same record", [](proprec *&r) { r = _Pmprocdef(_Pmfindas("gen"), 1); }, false},
      {"kind", [](proprec *&r) { set_prop_kind(r, K_INTERPRETED); }, true},
      {"same kind", [](proprec *&r) { set_prop_kind(r, K_INTERPRETED); }, false},
      {"made public", [](proprec *&) { _2_mp(cell_of(atom("gen")), cell_of(make_int(1))); },
       true},
      {"public again", [](proprec *&) { _2_mp(cell_of(atom("gen")), cell_of(make_int(1))); },
       false},
      {"made local", [](proprec *&) { _2_ml(cell_of(atom("gen")), cell_of(make_int(1))); },
       true},
      {"mode code", [](proprec *&r) { _Pcmoddef(r, 0, 1); }, false},
      {"compiled and public",
       [](proprec *&r) { set_binding(r, K_COMPILED, prop_module(r), true); }, true},
      {"module abolished", [](proprec *&) { _1_am(cell_of(atom("m"))); }, true},
  };
  for (auto &c : cases) {
    uint64_t before = proc_generation;
    c.apply(r);
    // Only a difference is required, so a change may raise the counter by more than one.
    EXPECT_EQ(proc_generation != before, c.bumps) << c.change;
  }
}

// ---- mode codes ----

TEST_F(ModulesTest, ModeCodesKeepFourArgumentsApart) {
  proprec *r = _Pmprocdef(_Pmfindas("p"), 4);
  _Pcmoddef(r, 0, 70);
  // 127 sets all seven low bits. Together with the codes in arguments 0 and 1 it would show any
  // spill into a neighbour, and argument 2, never written, must read 0.
  _Pcmoddef(r, 3, 127);
  _Pcmoddef(r, 1, 3);
  // Only arguments 0 to 3 have a code. Writes to 4 and -1 are ignored, and reading argument 4
  // gives 0.
  _Pcmoddef(r, 4, 1);
  _Pcmoddef(r, -1, 1);
  EXPECT_EQ(_Pcmodof(r, 0), 70);
  EXPECT_EQ(_Pcmodof(r, 1), 3);
  EXPECT_EQ(_Pcmodof(r, 2), 0);
  EXPECT_EQ(_Pcmodof(r, 3), 127);
  EXPECT_EQ(_Pcmodof(r, 4), 0);
  EXPECT_TRUE(r->flags & PF_PUBLIC);  // the flag bits above the codes stay
  // Storing 0 must clear the old 127, so a write replaces the field instead of adding bits to it.
  _Pcmoddef(r, 3, 0);
  EXPECT_EQ(_Pcmodof(r, 3), 0);
  EXPECT_EQ(_Pcmodof(r, 0), 70);
}

TEST_F(ModulesTest, ModeDeclarationStoresTheCodes) {
  struct {
    const char *name;
    std::vector<CELL> args;
    // A plain argument gives - 1, + 2, # 3 and anything else 0. A compound gives 64 plus the codes
    // of its first three arguments, weighted 1, 4 and 16: f(+, -) is 64 + 2 + 4*1 = 70. In h(+, -,
    // #, +) the third adds 16*3 = 48 and the fourth is left out, which makes 118.
    int codes[4];
  } cases[] = {
      {"p", {atom("#"), atom("-")}, {3, 1, 0, 0}},
      {"q", {ref_to(compound("f", {atom("+"), atom("-")})), atom("#")}, {70, 3, 0, 0}},
      {"r", {atom("x"), atom("+"), ref_to(compound("g", {atom("#")})), atom("-"), atom("+")},
       {0, 2, 67, 1}},
      {"s", {ref_to(compound("h", {atom("+"), atom("-"), atom("#"), atom("+")}))},
       {64 + 2 + 4 + 48, 0, 0, 0}},
      {"t", {ref_to(compound("h", {make_int(1), atom("?")}))}, {64, 0, 0, 0}},
  };
  for (auto &c : cases) {
    raised = Raised();
    EXPECT_EQ(_1_mode(compound(c.name, c.args)), 1) << c.name;
    EXPECT_EQ(raised.calls, 0) << c.name;
    proprec *r = proc(c.name, unsigned(c.args.size()));
    ASSERT_NE(r, nullptr) << c.name;
    // r/5 is declared with five modes, but only the first four are stored; its last + leaves no
    // trace.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(_Pcmodof(r, i), c.codes[i]) << c.name << " " << i;
  }
}

TEST_F(ModulesTest, ModeDeclarationRefusals) {
  proprec *b = _Pmprocdef(_Pmfindas("cbuiltin"), 1);
  set_prop_kind(b, K_BUILTIN);
  proprec *s = _Pmprocdef(_Pmfindas("sysproc"), 1);
  set_prop_kind(s, K_SYSTEM);
  // Code 1 marks a procedure whose kind may not be redeclared, code 0 a malformed specification.
  // An integer is refused as a direct argument, although inside a compound, as in h(1, ?), it
  // merely counts as 0.
  struct {
    CELL *spec;
    long cls, code;
  } cases[] = {
      {compound("cbuiltin", {atom("+")}), 6, 1},
      {compound("sysproc", {atom("+")}), 6, 1},
      {cell_of(atom("p")), 6, 0},
      {fresh(), 6, 0},
      {compound("p", {make_int(1)}), 6, 0},
      {compound("p", {T_VAR}), 6, 0},
  };
  for (auto &c : cases) {
    raised = Raised();
    EXPECT_EQ(_1_mode(c.spec), 0);
    EXPECT_EQ(raised.cls, c.cls);
    EXPECT_EQ(raised.code, c.code);
  }
  EXPECT_EQ(_Pcmodof(b, 0), 0);
  EXPECT_EQ(prop_kind(b), unsigned(K_BUILTIN));
}

TEST_F(ModulesTest, ModeDeclarationTurnsACompiledPredicateInterpreted) {
  _Pbmsetmod(_Pmfindas("m"));
  // Any function address will do as the compiled code, since the procedure is never called.
  proprec *r = install_procedure("cp", 2, K_COMPILED, reinterpret_cast<void *>(&record_errors));
  EXPECT_EQ(_1_mode(compound("cp", {atom("+"), atom("-")})), 1);
  EXPECT_EQ(prop_kind(r), unsigned(K_INTERPRETED));
  // The value of an interpreted procedure is read as its clause list, so a code address left here
  // would be taken for a clause.
  EXPECT_EQ(r->value, nullptr);
  EXPECT_EQ(_Pcmodof(r, 0), 2);
  EXPECT_EQ(_Pcmodof(r, 1), 1);
}

TEST_F(ModulesTest, ModeDeclarationMakesTheClauseHashUseTheFirstArgument) {
  ASSERT_EQ(_1assert(compound("p", {atom("a"), atom("x")})), 1);
  ASSERT_EQ(_1assert(compound("p", {atom("b"), atom("x")})), 1);
  proprec *r = proc("p", 2);
  ASSERT_NE(r, nullptr);
  horn *first = static_cast<horn *>(r->value);
  ASSERT_NE(first, nullptr);
  horn *second = first->next;
  ASSERT_NE(second, nullptr);
  // Both clauses were added before any mode was declared, and without a mode the hash stays 0.
  EXPECT_EQ(first->hash, 0);
  EXPECT_EQ(second->hash, 0);

  // The declaration has to rehash clauses that are already stored, not just those added later.
  EXPECT_EQ(_1_mode(compound("p", {atom("#"), atom("-")})), 1);
  EXPECT_NE(first->hash, 0);
  EXPECT_NE(second->hash, 0);
  EXPECT_NE(first->hash, second->hash);
  // Only the first argument is hashed: the second does not change the hash.
  CELL args[2] = {atom("a"), atom("other")};
  EXPECT_EQ(_Pbgmhash(r->flags & MODE_BITS, 2, args), first->hash);
}

// ---- run-time mode check ----

struct CheckResult {
  bool aborted;
  std::string message;
};

// Runs the check under an abort guard and collects what it writes on user error.
CheckResult run_check(CELL *argument, int code, const char *name, int arity) {
  testing::internal::CaptureStderr();
  volatile bool aborted = false;
  _Pguarded = 1;
  // A violation jumps back to this setjmp, which then returns nonzero. The jump is valid only
  // while this function is still active, so the check must be called from here.
  if (setjmp(P.abortjb) == 0) _Pcmodecheck(argument, code, name, arity);
  else aborted = true;
  _Pguarded = 0;
  // Both paths reach this point, so the capture is always ended; googletest allows only one stderr
  // capture at a time.
  return CheckResult{aborted, testing::internal::GetCapturedStderr()};
}

TEST_F(ModulesTest, RunTimeModeCheck) {
  // With code 70, f(a, X) fits: a is bound for + and X is free for -. f(X, Y) fails on the first
  // argument and f(a, b) on the second. f(a) fits because the second code has no argument to test.
  const int structured = 64 + 2 + 4 * 1;  // f(+, -)
  struct {
    CELL *argument;
    int code;
    const char *expected;  // 0: the argument fits
  } cases[] = {
      {fresh(), 1, nullptr},
      {fresh(), 0, nullptr},
      {fresh(), 2, "Mode declaration violation - foo/3\n"},
      {fresh(), 3, "Mode declaration violation - foo/3\n"},
      {fresh(), structured, "Mode declaration violation - foo/3\n"},
      {cell_of(atom("a")), 1, "Mode declaration violation - foo/3\n"},
      {cell_of(atom("a")), 2, nullptr},
      {cell_of(make_int(5)), 3, nullptr},
      {cell_of(atom("a")), structured, nullptr},
      {compound("f", {atom("a"), atom("b")}), 1, nullptr},
      {compound("f", {atom("a"), T_VAR}), structured, nullptr},
      {compound("f", {T_VAR, T_VAR}), structured, "Mode declaration violation - foo/2\n"},
      {compound("f", {atom("a"), atom("b")}), structured, "Mode declaration violation - foo/2\n"},
      {compound("f", {atom("a")}), structured, nullptr},
      {compound("g", {atom("a"), T_VAR, T_VAR, T_VAR}), 64 + 3 + 4 * 1 + 16 * 1, nullptr},
      {compound("g", {atom("a"), T_VAR, atom("c"), T_VAR}), 64 + 3 + 4 * 1 + 16 * 1,
       "Mode declaration violation - foo/4\n"},
  };
  // A violation inside a compound is reported with the compound's own arity, foo/2 or foo/4,
  // instead of the 3 passed here. The fourth argument of g is not checked.
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    auto &c = cases[i];
    CheckResult r = run_check(c.argument, c.code, "foo", 3);
    EXPECT_EQ(r.aborted, c.expected != nullptr) << "case " << i;
    EXPECT_EQ(r.message, c.expected ? c.expected : "") << "case " << i;
  }
}

TEST_F(ModulesTest, RunTimeModeCheckThroughAReference) {
  CELL *x = fresh();
  // The argument is a reference to x rather than x itself. The check must follow it on each call,
  // so binding x turns a fitting argument into a violation.
  CELL *r = cell_of(ref_to(x));
  EXPECT_FALSE(run_check(r, 1, "p", 1).aborted);
  *x = atom("a");
  CheckResult bound = run_check(r, 1, "long_name_of_a_predicate", 12);
  EXPECT_TRUE(bound.aborted);
  EXPECT_EQ(bound.message, "Mode declaration violation - long_name_of_a_predicate/12\n");
}

}  // namespace
