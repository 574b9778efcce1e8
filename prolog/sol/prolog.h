/* prolog.h: the cell encoding, the register block Q and the system cells.
   Engine, compiled modules and foreign C code all see terms through this file; it is
   valid C17 and C++20. Cells are machine words (64 bits here): the tag is the low
   byte, immediate payloads are the upper 56 bits, and bit fields that belong to a
   32-bit word (frame and skeleton variables, the size-and-arity word) stay in the
   low 32 bits of the cell. No other file writes a tag literal. */
#ifndef ORV_PROLOG_H
#define ORV_PROLOG_H

#include <setjmp.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---- cells ---- */

typedef uintptr_t CELL;

/* A cell whose low bit is 0 is a reference: the whole word is the address of another
   cell. Otherwise the low byte is the tag. Tags with the bit of value 2 set (0x03, 0x07,
   0x0B, 0x0F, 0x93) are immediate: the cell is the value. Tags with that bit clear
   (0xA1, 0x15, 0x19, 0x1D, 0x25) head a box: a reference to the header is the term.
   Tags with the bit of value 0x80 set (0x93, 0xA1) are callable. */
enum {
  T_VAR = 0x03,      /* unbound variable: the whole cell is 3; binding overwrites it */
  T_INT = 0x07,      /* small integer: signed 56-bit payload (cell >> 8, arithmetic) */
  T_FRAMEVAR = 0x0B, /* bits 16-31: byte offset k; names the cell at frame - k - 8 */
  T_SKELVAR = 0x0F,  /* bits 16-31: variable number, 0x7FFF anonymous; never bound */
  T_ATOM = 0x93,     /* payload: atom number (index into the atom table) */
  T_FUNCTOR = 0xA1,  /* payload: atom number of the name; next cell: size << 16 | arity */
  T_LONG = 0x15,     /* payload n: n = 0 one int64 follows; n > 0 n limbs base 2^32, sign */
  T_REAL = 0x19,     /* header 0x19, then one cell holding the double */
  T_ADDR = 0x1D,     /* header 0x1D, then one cell holding a machine address */
  T_STRING = 0x25    /* payload: length n; 16-bit codes, four to a cell, then a spare cell */
};

/* Small integers: everything that fits the 56-bit payload is always an immediate. */
#define ORV_SMALL_MIN (-((intptr_t)1 << 55))
#define ORV_SMALL_MAX (((intptr_t)1 << 55) - 1)

/* The anonymous skeleton variable number. */
#define ORV_ANON_VAR 0x7FFF

/* ---- steps ---- */

typedef struct Q Q;
struct horn;

/* A step takes the register block and the current frame and returns the next step.
   C cannot name a function type that returns itself, so a step returns a generic code
   pointer that the step loop turns back into a PF. */
typedef void (*PFV)(void);
#ifdef __cplusplus
typedef PFV (*PF)(Q *, CELL *);
#else
typedef PFV (*PF)();
#endif

/* ---- the register block ---- */

/* status: the state of the running C builtin. A builtin sets STATUS_SUCCESS on entry
   and returns the word; the argument helpers lower it to STATUS_FAIL; the error raiser
   sets STATUS_ERROR and records the pair only when the word does not hold it already;
   a requested abort leaves STATUS_ABORT. */
enum {
  STATUS_FAIL = 0,
  STATUS_SUCCESS = 1,
  STATUS_ERROR = 4,
  STATUS_ABORT = 6
};

/* pending: what a signal handler, heap exhaustion or the interrupt menu asks for; the
   interpreter serves it at the next predicate entry or clause retry. */
enum {
  PENDING_NONE = 0,
  PENDING_ABORT = 1,
  PENDING_BREAK = 2,
  PENDING_INTERRUPT = 4, /* run the interrupt goal of system cell 51 */
  PENDING_SIGNAL = 8     /* a signal waits for its menu or dialogue */
};

/* breakmode: which saved register block end/0 goes back to. */
enum {
  BREAKMODE_NONE = 0,
  BREAKMODE_BREAK = 1,   /* inside break/0, a nested toplevel */
  BREAKMODE_NOBREAK = 2  /* inside a run without break level (the interrupt goal) */
};

/* The values a long jump carries to the three jump buffers. */
enum {
  JUMP_ERROR = 4,    /* errorjb: the report is done; the loop resumes at entry */
  JUMP_ABORT = 6,    /* abortjb: the abort guard empties the stacks */
  JUMP_RESTART = 9,  /* escapejb: the loop starts its goal again (restored memory) */
  JUMP_ESCAPE = 10,  /* escapejb: the loop returns to its caller */
  JUMP_THROW = 11    /* errorjb: the catching choice point is newest; resume at fail */
};

struct Q {
  CELL *frame;           /* current call frame; compiled code receives it as cf */
  CELL *codep;           /* interpreter: the current goal cell in a goal vector */
  PF next;               /* continuation to run when the current call succeeds */
  PF cont;               /* the success step */
  PF fail;               /* the failure step */
  PF cut;                /* cut, then succeed */
  PF cutfail;            /* cut, then fail */
  CELL *bf;              /* newest choice point; the chain ends in a self-linked one */
  CELL *lstack;          /* local-stack top */
  CELL *gstack;          /* global-stack top */
  CELL *trail;           /* trail top: the next free trail cell */
  CELL *lbase;           /* lstack when the current step loop started */
  CELL *llimit;          /* a new frame at or below this is a local-stack overflow */
  struct horn *tryclause;/* the stored clause the interpreter tries next */
  CELL *goal;            /* the goal cell being called (dereferenced) */
  intptr_t lastcall;     /* 1: the next frame push reuses the current frame */
  intptr_t status;       /* running C builtin: STATUS_* */
  intptr_t pending;      /* pending action: PENDING_* */
  intptr_t retstate;     /* result of the last foreign C function call */
  CELL *lbottom;         /* lowest cell of the local stack (= memstart) */
  CELL *gbase;           /* highest end of the global stack = start of the heap */
  CELL _A_zero;          /* small integer 0 */
  CELL _A_one;           /* small integer 1 */
  CELL _A_nil;           /* the atom [] */
  CELL _A_dot;           /* compound header of ./2 */
  CELL _A_comma;         /* compound header of ','/2 */
  CELL *t[1024];         /* temporaries of compiled clauses: addresses of terms */
  CELL vstack[128];      /* arithmetic value stack, from vstack[16] on */
  CELL *memstart;        /* first cell of the memory block */
  CELL *memend;          /* last cell of the memory block */
  CELL *heapbase;        /* start of the heap (= gbase) */
  CELL *heapend;         /* end of the heap = start of the atom table */
  CELL *trailbase;       /* initial local-stack top = first trail cell */
  CELL *atomtab;         /* atom table: one cell per atom number */
  CELL *atomtabend;      /* end of the atom table */
  CELL *gccounts;        /* stack collector: free count per group */
  CELL *gcbitmap;        /* stack collector: one mark bit per global-stack cell */
  CELL *gcfloor;         /* 0, or the global-stack top of the innermost nested run */
  CELL *heapfree;        /* head node of the heap free list */
  intptr_t atomprime;    /* size of the atom table (an odd prime) */
  intptr_t atomcount;    /* atoms in use */
  intptr_t heapcells;    /* free heap cells */
  intptr_t heapgcs;      /* number of heap collections */
  intptr_t stackgcs;     /* number of stack collections */
  struct horn *rtlist;   /* retracted clauses waiting for the heap collector */
  CELL *propblocks;      /* first pool block of atom and property records */
  CELL *propcur;         /* current pool block */
  intptr_t iowait;       /* 1 while the reader waits for terminal input */
  intptr_t errclass;     /* class of the error being reported */
  intptr_t errcode;      /* code of the error being reported */
  intptr_t kanjimode;    /* kanji output: 0 off, nonzero on */
  jmp_buf escapejb;      /* ends the current step loop */
  jmp_buf abortjb;       /* the abort guard */
  jmp_buf errorjb;       /* errors and throws inside the step loop */
  intptr_t curmod;       /* current module number (0 = public) */
  CELL *modtbl;          /* module table: module number -> atom number of its name */
  intptr_t debugon;      /* nonzero while the debugger is on */
  intptr_t breakmode;    /* BREAKMODE_* */
  intptr_t toplevel;     /* 1 when the start goal is to be run */
  PF entry;              /* interpreter step: predicate entry */
  PF try_;               /* interpreter step: try a clause ("try" is a C++ keyword) */
  PF bp;                 /* interpreter step: backtrack into the newest choice point */
  PF cp;                 /* interpreter step: go on after a call */
  PF ret;                /* interpreter step: clause finished */
  PF escape;             /* ends the current step loop */
  intptr_t kanjicode;    /* multi-byte code of terminal and files: 0 EUC, 1 Shift-JIS */
  PF psytrap;            /* ends a nested execution */
  intptr_t psyresult;    /* result of the last nested execution: 1 success, 0 failure */
};

extern Q P;

/* ---- system cells ---- */

/* 64 cells read and written by getmem/2 and setmem/2. A cell holds an atom or small
   integer cell, or a pointer to a heap copy of a float or address box; 0 is unset. */
extern CELL _Pmem[64];

enum {
  MEM_DOLLAR = 17,      /* small integer 36: "$" predicates are shown and allowed */
  MEM_DEBUGMODE = 19,   /* debugger mode atom */
  MEM_LEASH = 20,       /* debugger leash bits */
  MEM_UNKNOWN = 21,     /* unknown-predicate policy: an atom other than fail raises */
  MEM_PRINTDEPTH = 25,  /* small integer: writer depth and list-length limit */
  MEM_DEPTHMARK = 26,   /* term written for what lies beyond the print depth */
  MEM_FRONTEND = 27,    /* true: Tcl hooks, *: Java hooks */
  MEM_CONSULT = 28,     /* compiled: consult hands clauses to the compiler */
  MEM_WSTYLE = 29,      /* writer style: [], - or true */
  MEM_QUIET = 30,       /* true: informational messages are not shown */
  MEM_CZFLOAT = 50,     /* raw pointer to a heap float box holding 0.0 */
  MEM_INTERRUPT = 51    /* interrupt goal */
};

/* Stores the five constant cells of the register block; run once the atoms exist. */
void _cUinit(void);

/* ---- runtime of compiled modules ---- */

/* A compiled module hands two tables to _cUmodule: its constant cells K (atom and
   small-integer cells, compound headers with their size-and-arity words, box words, and
   plain addresses of other K cells for nested subterms) and its symbol table of ATOMS
   rows, ended by a row of zeros. Row kinds:
     1 predicate: flag (module public only) 1 gives procedure kind 5, 0 kind 6; flag 2
       marks a predicate that is not public, which only calls made inside its module
       reach (meta-calls included); count is the arity; name the predicate's name in
       table text; value the entry step;
     2 atom or functor cell, 5 switch key cell: the payload of K[value] becomes the atom
       number of name (count is the functor's arity, not used);
     3 switch table: count entries of 2 cells from K[value] on, sorted at registration;
     4 copy: the payload of K[value] becomes the payload of K[count];
     6 source: name is the full path of the module's source file, value its
       modification time in nanoseconds; a file whose time differs is warned of;
     7 dynamic predicate: flag 1 public, count the arity, name its name: a predicate of
       the clause store, emptied at each load;
     8 clause of a dynamic predicate: the term at K[value], added at the end of its
       predicate's clauses once every atom cell is patched.
   For kinds 2 to 5 and 8 value carries a K index cast to PF. The tag byte of a patched
   cell stays as the compiler wrote it. Names of atoms and of the module are table text:
   UTF-8, one sequence per 16-bit code, code 0 as the two bytes 0xC0 0x80. */
typedef struct ATOMS {
  uint8_t kind;
  uint8_t flag;
  uint16_t count;
  const char *name;
  PF value;
} ATOMS;

/* The cells a choice point of compiled code keeps free on the global stack beyond what
   its clause builds: generated code enters a clause with _cPXenter(p, ENTRY_MARGIN + n,
   retry), and builtins that push a few cells rely on it instead of checking. */
enum { ENTRY_MARGIN = 2048 };

/* Registers a module: makes its name the current module, patches K, turns every
   predicate row into a procedure of that module, sorts the switch tables and sets the
   current module back to public. Returns the module number, or -1 (nothing registered)
   when the module table is full. */
int _cUmodule(CELL *K, const ATOMS *A, const char *name);

/* Order of two switch entries {key cell, index cell}: keys as signed 64-bit values, then
   the index cells; -1, 0 or 1 (a qsort comparison). */
int index_comp(const void *a, const void *b);

/* The dereferenced cell: its value when it is an immediate other than unbound, else its
   address; and its tag byte. */
typedef struct DEREF {
  CELL value;
  CELL tag;
} DEREF;
DEREF _cUXderef(CELL *cell);

/* Head unification with constants; 1 success, 0 failure; bindings are trailed.
   _cUXa: c an atom or small-integer cell. _cUXpx: the constant cell at c. _cUXl: the
   integer n (an immediate when it fits 56 bits, else a one-word box). _cUXf: the double
   x (a float box). Only _cUXl and _cUXf check the global stack. */
int _cUXa(CELL *cell, CELL c);
int _cUXpx(CELL *cell, const CELL *c);
int _cUXl(CELL *cell, int64_t n);
int _cUXf(CELL *cell, double x);

/* Fills the fresh slot with the term of value (a cell, not an address) and returns the
   slot. An unbound target above the slot is referred to; one below it is bound to the
   slot (trailed). */
CELL *_cUXassign(CELL value, CELL *slot);

/* The cell to use for a term that must outlive the local stack: a local unbound
   variable is bound (trailed as any binding) to a new global variable, a local immediate is copied
   to a new global cell; anything else is returned dereferenced. */
CELL *_cUXglobalize(CELL *cell);

/* General unification of two live terms; structural equality (==/2) without binding. */
int _cUXpp(CELL *a, CELL *b);
int _cUXeq(CELL *a, CELL *b);

/* A list cell [head|tail]: a bound cell must be ./2 and unify with head and tail; an
   unbound one is bound to a new list. Returns the list compound, or 0. */
CELL *_cUXlist(CELL *cell, CELL *head, CELL *tail);

/* The cell is the structure of the name of the cell at header and n arguments (1 to 3)
   at a1..a3, 0 for an anonymous one: a bound cell is matched argument by argument, an
   unbound one bound to the structure made on the global stack as _cUfunc1.._cUfunc3
   make it (no global-stack check). Nonzero when they unify. */
int _cUXstruct(CELL *cell, const CELL *header, long n, CELL *a1, CELL *a2, CELL *a3);

/* A new compound on the global stack with the name of the cell at header (a compound
   header or the atom of its name) and 1 to 3 arguments taken from the cells at a1..a3.
   No global-stack check (the caller's margin covers it). */
CELL *_cUfunc1(const CELL *header, CELL *a1);
CELL *_cUfunc2(const CELL *header, CELL *a1, CELL *a2);
CELL *_cUfunc3(const CELL *header, CELL *a1, CELL *a2, CELL *a3);

/* cell = value + 1, cell = value - 1 for an integer value; 0 for any other value. */
int _cUXadd1(CELL *cell, CELL *value);
int _cUXsub1(CELL *cell, CELL *value);

/* A loop counter updated in place without trailing: unbound becomes start; a small
   integer below limit is incremented; otherwise 0 and the counter is left. */
int _cUXfor(CELL *cell, intptr_t start, intptr_t limit);

/* The small-integer index from which the clauses of a switch are tried: 0 for an
   unbound term, n when the key is not in the sorted table of n entries, else the index
   of the first entry with the key. k > 0 switches on argument k of the term. */
CELL _cUXswitch(CELL *term, int k, const CELL *table, int n);

/* Matches the n arguments at args against the rows of a zero-terminated fact table from
   the row number held in *row on. A match leaves its bindings, stores its row number in
   *row and returns the step cont; no match returns cutfail. */
PFV _cUXtabindex(CELL *table, CELL *row, int n, CELL *args);

/* Checks an argument of a compiled predicate name/arity against its mode code; a
   violation writes "Mode declaration violation - name/arity" to user error and aborts. */
void _Pcmodecheck(CELL *argument, int code, const char *name, int arity);

/* ---- frames and choice points for compiled steps ---- */

/* A step of a compiled predicate receives its own frame cf, whose arguments follow its
   four words (cf + 4 on); it returns p->cont for success and the retry step of the
   newest choice point (p->fail) for failure. */
CELL *_cPXcall(Q *p, CELL *cf, unsigned n, unsigned module); /* frame over n pushed args */
CELL *_cPXenter(Q *p, long n, PF retry); /* choice point; n cells kept free beyond it */
CELL *_cPXredo(Q *p);                    /* back to the newest choice point; its frame */
void _cPXonly(Q *p);                     /* drops the newest choice point */
void _Pcut(Q *p, CELL *f);               /* drops the choice points of f and younger */

/* Nested runs for C code inside a step: _Psyexec runs a compiled entry over the n
   arguments the caller has pushed at p->lstack (1 success, 0 failure). A step of
   generated C-interface code leaves the call of its frame f with _PSyRetTrue (f's
   choice points cut, lstack = f + n cells; returns f's continuation) or _PSyRetFail
   (cut, then the newest choice point's retry step); _PsyError writes the text and ":"
   and raises error (10000, 0). */
int _Psyexec(Q *p, unsigned n, unsigned module, PF entry);
PF _PSyRetTrue(Q *p, CELL *f, unsigned n);
PF _PSyRetFail(Q *p, CELL *f);
int _PsyError(const char *text);

/* ---- foreign C code: start-up, runs and terms ---- */

#if defined(__cplusplus)
#define ORV_NORETURN [[noreturn]]
#else
#define ORV_NORETURN _Noreturn
#endif

/* Start-up from the command line's words; returns the start goal text ("$root", or the
   goal of -e), which PexecP runs when the toplevel flag is set. */
const char *PinitP(int argc, char **argv);
int PexecP(const char *goal);
/* Runs the goal term in a step loop (on the current stacks when one is live); 1 when
   the loop ended, 0 after an abort. */
int PcallX(CELL *goal);
/* Runs the goal term once (first solution, bindings kept); 1 success, 0 failure. */
int PcallF(CELL *goal);
/* Runs the predicate whose entry step is given on n (0 to 4) argument terms in module
   public; 1 success, 0 failure or n out of range. */
int PcallP(PF entry, int n, CELL *a1, CELL *a2, CELL *a3, CELL *a4);
/* Reads the text as a goal and runs it once when a procedure of its name and arity is
   visible; 0 for an unreadable text, an unknown predicate or failure. */
int Pexecute(const char *text);
ORV_NORETURN void Pexit(int status);

/* Terms are addresses of cells; every function dereferences its argument first. */
int PisVar(CELL *t);
int PisCompound(CELL *t);
int PisList(CELL *t);     /* a compound '.'/2 */
int PisEndList(CELL *t);  /* the atom [] */
int PisLong(CELL *t);     /* an integer box: beyond the small-integer range */
int PisAddr(CELL *t);
long PvalueOfInt(CELL *t);         /* other terms evaluated, with their errors */
double PvalueOfReal(CELL *t);
CELL *PargOfCompound(CELL *t, int i);  /* argument i, counted from 0 */
int ParityOfCompound(CELL *t);
long PlistLength(CELL *t);         /* -1 when the list does not end in [] */
CELL *PlistCar(CELL *t);
CELL *PlistCdr(CELL *t);

/* Texts live in the engine's work buffers until the next conversion into them.
   PascOfAtom: an atom or code list in the current multi-byte code, else 0;
   PkanjiOfAtom: the same in Shift-JIS; PascOfFunc: the name of an atom or of a
   compound's functor (t dereferenced); PnameToAsc, PnameToKanji: as the first two, any
   other term written as text; PnumberToStr: the value of an arithmetic expression
   ("%+d" for integers, signed digits for big ones, the float text), else 0. */
char *PascOfAtom(CELL *t);
char *PkanjiOfAtom(CELL *t);
char *PascOfFunc(CELL *t);
char *PnameToAsc(CELL *t);
char *PnameToKanji(CELL *t);
char *PnumberToStr(CELL *t);
/* Reads the text (one leading "+" skipped) as a term and unifies it with t. */
int PnameToTerm(const char *text, CELL *t);

/* New terms on the global stack. Pafunctorn takes an atom number, the others the atom
   cell a; n = 0 gives the atom itself. Pfunctor takes n argument terms after n.
   Called by a C program outside every run, the first of these after a run gives back
   the terms built before it and the run's answers: read an answer, or copy it with
   PcopyTerm, before building the next goal. There a term-interface call
   that raises an error (or overflows) reports it and returns 0 (NULL, 0.0). */
CELL *Patom(const char *text);
int PuAtom(CELL *t, const char *text);
CELL *Pafunctorn(CELL atom, int n);
CELL *Pfunctorn(CELL *a, int n);
CELL *Pfunctor(CELL *a, int n, ...);
CELL *Pfunctor1(CELL *a, CELL *x1);
CELL *Pfunctor2(CELL *a, CELL *x1, CELL *x2);
CELL *Pfunctor3(CELL *a, CELL *x1, CELL *x2, CELL *x3);
CELL *Pfunctor4(CELL *a, CELL *x1, CELL *x2, CELL *x3, CELL *x4);
CELL *Plistn(int n);  /* n unbound elements */

/* A copy that outlives backtracking: an immediate cell is its own handle, anything
   else the address of a heap block holding the term. */
CELL PcopyTerm(CELL *t);
int PfreeTerm(CELL handle);

/* ---- generated modules ---- */

/* Routines behind the names below; generated code reaches them only through those. */
void _cPXmargin(Q *p, long n);             /* makes n global cells free beyond the top */
void _Pcut0(Q *p, CELL *f);                /* cut, skipping cut-transparent frames */
void _Pcut1(Q *p, CELL *f);                /* the cut of a C-interface step's exit */
void _cPXcond(Q *p, CELL *cf);             /* marks the start of an if-then's condition */
void _cPXcommit(Q *p, CELL *cf);           /* the if-then's commit, back to its mark */
void _cPXcondcut(Q *p, CELL *cf);          /* a cut inside a condition, to its mark */
void _Pczenv(CELL *cf, int n);             /* n unbound cells below cf; the local top */
PF _cPXexec(CELL *goal, long module);      /* the step that calls the goal term */
PF _cPXexecgoal(Q *p, CELL *goal);         /* the same, a compiled callee entered at once */
PF _cPXextcall(Q *p, const char *cname, unsigned n, const CELL *goal, CELL *cf);
                                           /* calls the pushed n arguments */
void _Ppendexec(void);                     /* serves the pending signals and actions */
CELL *_cPXtroframe(Q *p, CELL *cf, long nv); /* the frame a self-recursive call reuses */
/* Calls the C builtin f named cname over the n argument cells at lstack, then gives the
   cells back; serves a pending action, as the interpreter's next entry would. */
int _cPXbuiltin(Q *p, void (*f)(void), const char *cname, unsigned n);
/* The goal of the C builtin that compiled code is calling, built for an error report;
   0 when none is being called. */
CELL *_cPXbgoal(void);

/* ---- compiled arithmetic ---- */

/* The evaluable functions that generated expressions call: a unary one takes the cell
   of its argument, a binary one both cells; each evaluates them on the value stack and
   returns the entry of its result. A C name is a prefix by arity, "_1A_" or "_2A__",
   then the name encoded as for predicates: letters, digits and "_" stay, "$" becomes
   "_", and every other character becomes three letters taken from its full-width code,
   with one "Z" before the first of them. and/2 shares the function of /\/2, or/2 that of
   \//2. */
CELL *_1A_ZcLf(CELL *a);              /* +/1 */
CELL *_2A__ZcLf(CELL *a, CELL *b);    /* +/2 */
CELL *_1A_ZcLF(CELL *a);              /* -/1 */
CELL *_2A__ZcLF(CELL *a, CELL *b);    /* -/2 */
CELL *_2A__ZcLs(CELL *a, CELL *b);    /* * /2 */
CELL *_2A__ZclPclP(CELL *a, CELL *b); /* // /2 */
CELL *_2A__ZclP(CELL *a, CELL *b);    /* / /2 */
CELL *_2A__mod(CELL *a, CELL *b);
CELL *_2A__rem(CELL *a, CELL *b);
CELL *_2A__ZclPcLO(CELL *a, CELL *b); /* /\/2, and/2 */
CELL *_2A__ZcLOclP(CELL *a, CELL *b); /* \//2, or/2 */
CELL *_1A_ZclI(CELL *a);              /* ~/1 */
CELL *_1A_ZcLO(CELL *a);              /* \/1 */
CELL *_2A__ZcLIcLI(CELL *a, CELL *b); /* <</2 */
CELL *_2A__ZcLjcLj(CELL *a, CELL *b); /* >>/2 */
CELL *_2A__max(CELL *a, CELL *b);
CELL *_2A__min(CELL *a, CELL *b);
CELL *_1A_float(CELL *a);
CELL *_1A_floor(CELL *a);
CELL *_1A_ceil(CELL *a);
CELL *_1A_ceiling(CELL *a);
CELL *_1A_round(CELL *a);
CELL *_1A_truncate(CELL *a);
CELL *_1A_int(CELL *a);
CELL *_1A_exp(CELL *a);
CELL *_1A_log(CELL *a);
CELL *_2A__ZcLscLs(CELL *a, CELL *b); /* ** /2 */
CELL *_1A_sqrt(CELL *a);
CELL *_1A_abs(CELL *a);
CELL *_1A_tokanji(CELL *a);
CELL *_1A_toascii(CELL *a);
CELL *_1A_sin(CELL *a);
CELL *_1A_cos(CELL *a);
CELL *_1A_tan(CELL *a);
CELL *_1A_asin(CELL *a);
CELL *_1A_acos(CELL *a);
CELL *_1A_atan(CELL *a);
CELL *_2A__atan2(CELL *a, CELL *b);
CELL *_1A_sinh(CELL *a);
CELL *_1A_cosh(CELL *a);
CELL *_1A_tanh(CELL *a);

/* A statement of is/2 or a comparison evaluates its expressions on the value stack, which
   it finds and leaves empty: an operand term is pushed, an entry that an inner call left
   is on top already, and a function combines the newest entries; so operands are taken
   left to right, depth first, as the evaluator takes a term's, and an error is the one
   the interpreted goal raises. goal is the statement's goal in the module's constant
   table, shown by the report of an error it raises; cf is the clause's frame.
   _cAXstart begins a statement (x, when not 0, is the result of is/2, which must be
   unbound or a number); _cAXis unifies x with the value and _cAXcmp compares the two
   values by an ARITH_* relation; each ends the statement with 1 or 0, or the result of
   the foreign error handler. */
enum { ARITH_EQ, ARITH_NE, ARITH_LT, ARITH_GT, ARITH_LE, ARITH_GE };
void _cAXstart(CELL *x, const CELL *goal, CELL *cf);
void _cAXpush(CELL *t);
CELL *_cAXcall1(CELL *(*f)(CELL *));
CELL *_cAXcall2(CELL *(*f)(CELL *, CELL *));
int _cAXis(CELL *x);
int _cAXcmp(int relation);
/* The term of a skeleton that names the clause's variables (a compound that is no
   evaluable function, or a compound result of is/2), built when the goal runs. */
CELL *_cAXterm(const CELL *skeleton, CELL *cf);
int _cAXaddn(CELL *x, CELL *y, long n, const CELL *goal, CELL *cf);
int _cAXsubn(CELL *x, CELL *y, long n, const CELL *goal, CELL *cf);

/* The term tests of generated code that need no engine state, also seen by the
   engine's own tests. */
/* The end of the reference chain from s, in line. */
static inline CELL *_cUXd(CELL *s) {
  while (!(*s & 1)) s = (CELL *)*s;
  return s;
}
/* The term at t is a structure of the name at n (an atom or a header cell) and arity a. */
static inline int _cUXisfunctor(const CELL *t, const CELL *n, long a) {
  return *t == ((*n & ~(CELL)0xFF) | T_FUNCTOR) && (t[1] & 0xFFFF) == (CELL)a;
}
/* The cell holds a compound of the name at n and arity a. */
static inline int _cUXiscompound(CELL *cell, const CELL *n, long a) {
  return _cUXisfunctor(_cUXd(cell), n, a);
}
/* Argument i of the compound the cell holds. */
static inline CELL *_cUXarg(CELL *cell, long i) { return _cUXd(cell) + 1 + i; }

/* A call's frame on the local stack: a header cell, the parent frame, the continuation
   and the caller's code pointer, then the argument slots. The header keeps the argument
   count in bits 21-31, the module number in bits 8-18, the module the frame passes on
   from bit 32, and the frame's kind in the low byte. */
#define _cPXFRAME_WORDS 4
#define _cPXFRAME_ARGC_SHIFT 21
#define _cPXFRAME_MODULE_SHIFT 8
#define _cPXFRAME_INHERITED_SHIFT 32
#define _cPXFRAME_FIELD_MASK 0x7FF
#define _cPXFRAME_COMPILED 0x31
/* The header of a frame of n arguments, of the module and kind given, that passes on
   the module passed. */
static inline CELL _cPXframe_header(unsigned n, unsigned module, unsigned passed,
                                    unsigned kind) {
  return ((CELL)n << _cPXFRAME_ARGC_SHIFT) |
         ((CELL)(module & _cPXFRAME_FIELD_MASK) << _cPXFRAME_MODULE_SHIFT) |
         ((CELL)(passed & _cPXFRAME_FIELD_MASK) << _cPXFRAME_INHERITED_SHIFT) | kind;
}
/* The module that the frame f passes on: its own, or its parent's when that is 0. */
static inline unsigned _cPXframe_passed(const CELL *f) {
  return (unsigned)((f[0] >> _cPXFRAME_INHERITED_SHIFT) & _cPXFRAME_FIELD_MASK);
}
/* The cell after the last argument slot of the frame f. */
static inline CELL *_cPXframe_end(CELL *f) {
  return f + _cPXFRAME_WORDS + ((f[0] >> _cPXFRAME_ARGC_SHIFT) & _cPXFRAME_FIELD_MASK);
}

/* A choice point pushed on the global stack: the previous one, the frame, the trail mark,
   the retry step and the alternative (the interpreter's next clause, else unbound). */
#define _cPXCHOICE_WORDS 5
static inline CELL *_cPXchoice(Q *p, PF retry, CELL alternative) {
  CELL *b = p->gstack -= _cPXCHOICE_WORDS;
  b[0] = (CELL)p->bf;
  b[1] = (CELL)p->frame;
  b[2] = (CELL)p->trail;
  b[3] = (CELL)retry;
  b[4] = alternative;
  p->bf = b;
  return b;
}

/* The retry of compiled code: back to the newest choice point, which stays; the trail
   is reset to its mark (b[2]), the global stack to its cells, frame and local top to its
   frame (b[1]), which is returned. */
static inline CELL *_cPXback(Q *p) {
  CELL *b = p->bf, *mark = (CELL *)b[2];
  while (p->trail > mark) *(CELL *)*--p->trail = T_VAR;
  p->gstack = b;
  return p->frame = p->lstack = (CELL *)b[1];
}

/* 1 when a binding of the variable cell v must be recorded on the trail: when v is older
   than the newest choice point, so that backtracking to it must undo the binding. A
   global cell is younger when it lies below the choice point; a local cell when it lies
   below the frame of an interpreter choice point, whose local top was that frame. Cells
   elsewhere (the heap) are always recorded. A global cell older than a nested run stays
   recorded when the run's goal has cut its failure choice point: the stack collector
   finds such bindings only on the trail. The engine's binding and generated code's
   bindings in line both keep to it. */
static inline int _cUXrecorded(const Q *p, const CELL *v) {
  const CELL *b = p->bf;
  if (v < p->lbottom) return 1;
  if (v >= p->trailbase) return v >= b || (p->gcfloor && v >= p->gcfloor);
  return !b || b[3] != (CELL)p->bp || v >= (const CELL *)b[1];
}

#ifndef __cplusplus
/* The text of a generated module. Operands are addresses of cells: a frame slot
   (cf + 4 on for arguments, cf - 1 down for clause locals), a temporary p->t[n] or _1,
   a constant cell K + i of the module's table or one of the constant cells below.
   Every routine dereferences what it is given, so the state letter that chose a name
   only spares work. A label L is the step to go to when a test fails: the retry step
   qN of the next clause, or p->fail. Statements are written as name(args); */

/* The global-stack top: the register, or the function's local g while a structure is
   built (the generated text switches it with #undef and #define). */
#define G p->gstack

/* The module's initialiser, named after the module: registers K and A. The functions
   of a module all declare the same locals and parameters, and the retry step that ends
   the module is named by no other, so unused ones are not reported. */
/* Under GCC the module's functions are compiled with sibling calls made jumps at any
   optimisation level, so that a step running the next at once (_cPcall) leaves no C
   frame behind. */
#if defined(__GNUC__) && !defined(__clang__)
#define _cUXsibling_calls _Pragma("GCC optimize(\"optimize-sibling-calls\")")
#else
#define _cUXsibling_calls
#endif
#define _cUmodule_pragmas                                            \
  _cUXsibling_calls                                                 \
  _Pragma("GCC diagnostic ignored \"-Wunused-variable\"")           \
  _Pragma("GCC diagnostic ignored \"-Wunused-function\"")           \
  _Pragma("GCC diagnostic ignored \"-Wunused-label\"")              \
  _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"")          \
  _Pragma("GCC diagnostic ignored \"-Wunused-but-set-parameter\"")
#define _cUmodent(M) _cUmodentn(M, #M)
/* The same for a module whose name is no C identifier: C is its initialiser's name. The
   module's number is kept for the frames of its calls. */
#define _cUmodentn(C, M)                                  \
  static int _cUmodno;                                    \
  void C(void) { _cUmodno = _cUmodule((CELL *)K, A, M); } \
  _cUmodule_pragmas extern int _cUmodent_end
/* The builtin library registers under the name public. */
#define _cUmodentp(F) _cUmodentn(F, "public")

/* The predefined constant cells. */
#define _A_zero (&P._A_zero)
#define _A_one (&P._A_one)
#define _A_nil (&P._A_nil)
#define _A_dot (&P._A_dot)
#define _A_comma (&P._A_comma)

/* The runtime's routines written in line in generated code, which the C compiler's
   usual -O inlines only when they are small. */
#define _cUXhot static inline __attribute__((always_inline))

/* ---- function starts and ends ---- */

/* The cell a slot holds for the term at t: an immediate copied, else a reference. */
static inline CELL _cUXcell(CELL *t) { return *t & 2 && *t != T_VAR ? *t : (CELL)t; }

/* Nonzero in test runs whose collector runs at every N-th check of the global stack. */
extern long _Pmgevery;
/* Makes S global cells free: in line while there is room and no collection is due. */
static inline void _cPXroom(Q *p, long n) {
  if (p->gstack - p->trail <= n || _Pmgevery) _cPXmargin(p, n);
}

/* The runtime's _cPXenter in line: S global cells made free, then a choice point whose
   retry step is L. */
_cUXhot CELL *_cPXentry(Q *p, long n, PF retry) {
  _cPXroom(p, n);
  return _cPXchoice(p, retry, T_VAR);
}
/* Entry of a predicate with a choice point whose retry step is L, keeping S global
   cells free; L0 is where a self-recursive last call starts the predicate again. */
#define _cPenter(A, S, L) \
  L0:                     \
  _cPXentry(p, (S), (PF)(L))
/* Entry of a deterministic predicate: no choice point, the same margin. */
#define _cPenterd(A, S) \
  L0:                   \
  _cPXroom(p, (S))
/* The S global cells of the entry made free again after a call or a builtin. */
#define _cPmargin(S) _cPXroom(p, (S))
/* ---- first-argument dispatch ---- */

/* The term at s dereferenced when it is an atom, a small integer or a structure, the
   first arguments that select clauses; else 0 (unbound, or a box). */
static inline CELL *_cPXkey(CELL *s) {
  s = _cUXd(s);
  CELL tag = *s & 0xFF;
  return tag == T_ATOM || tag == T_INT || tag == T_FUNCTOR ? s : 0;
}
/* Nonzero when the first argument at s selects clauses; d then holds its term. */
#define _cPkey(d, s) (((d) = _cPXkey(s)) != 0)
/* The selecting term d is the atom or small integer at n; is a structure of the name
   at n (an atom or a header cell) and arity a. */
#define _cPkeyc(d, n) (*(d) == *(const CELL *)(n))
#define _cPkeyf(d, n, a) _cUXisfunctor((d), (const CELL *)(n), (a))
/* In the retry step of a clause whose first head argument is the atom or small integer
   at n (a structure of the name at n and arity a): a first argument of another key
   cannot match the head, and the next clause's retry step L runs at once instead. */
#define _cPskipc(n, L)                               \
  {                                                  \
    CELL *_cPXk = _cPXkey(cf + 4);                   \
    if (_cPXk && !_cPkeyc(_cPXk, n)) return L(p, cf); \
  }
#define _cPskipf(n, a, L)                               \
  {                                                     \
    CELL *_cPXk = _cPXkey(cf + 4);                      \
    if (_cPXk && !_cPkeyf(_cPXk, n, a)) return L(p, cf); \
  }
/* In the retry step of clause k: when the entry's dispatch selected no clause from k on
   (its mark names an earlier last one), none of the later clauses can match the first
   argument, and the choice point goes and the call fails at once. */
#define _cPpast(k)                                                         \
  if ((p->bf[4] & 0xFF) == T_INT && p->bf[4] < _cPmark(k)) {               \
    _cPXonly(p);                                                           \
    return p->fail;                                                        \
  }
/* The number of the case of the atom or small integer at d in the sorted table of n
   keys at t, each followed by its case's number; n when it is none of them. */
static inline intptr_t _cPXkeyt(const CELL *d, CELL *const *t, intptr_t n) {
  const CELL *keys = (const CELL *)t;
  intptr_t key = (intptr_t)*d, low = 0, high = n - 1;
  while (low <= high) {
    intptr_t mid = low + (high - low) / 2, at = (intptr_t)keys[2 * mid];
    if (key < at) high = mid - 1;
    else if (key > at) low = mid + 1;
    else return (intptr_t)keys[2 * mid + 1] >> 8;
  }
  return n;
}
#define _cPkeyt(d, t, n) _cPXkeyt((d), (t), (n))
/* The mark of a choice point whose last selected clause is clause k (0: no mark); it
   sits in the choice point's alternative cell, which compiled code leaves unbound. */
#define _cPmark(k) ((k) ? ((CELL)(k) << 8) | T_INT : (CELL)T_VAR)
/* The entry's choice point, with retry step L, for selected clauses the last of which
   is clause k; the entry statement after a dispatch, which has placed L0. */
#define _cPenterm(S, L, k) (_cPXentry(p, (S), (PF)(L))[4] = _cPmark(k))
/* The selected clauses start at a later clause: the choice point is made with the next
   clause's retry step L, and the clause runs at once from D, the part of its own retry
   step after the return to the choice point. */
#define _cPretry(S, L, D, k) \
  do {                        \
    _cPenterm(S, L, k);       \
    return D(p, cf);          \
  } while (0)
/* Only the last clause is selected: it runs without a choice point, from D, the part of
   its retry step after the return to the choice point. */
#define _cPlast(S, D)  \
  do {                  \
    _cPXroom(p, (S));   \
    return D(p, cf);    \
  } while (0)
/* Clause k has matched its head and is the last selected one: the choice point of the
   entry goes when it is still the newest. */
#define _cPonly(k) \
  if (p->bf[4] == _cPmark(k) && (CELL *)p->bf[1] == cf) _cPXonly(p)

/* ---- switches ---- */

/* The number, from 0, of the first clause whose key the term at t (argument k of it when
   k > 0) can match, over the sorted table of n keys at K[s]: 0 when the term has no
   key, n when no clause has its key. */
static inline intptr_t _cPXswitch(CELL *t, int k, CELL *const *table, int n) {
  return (intptr_t)_cUXswitch(t, k, (const CELL *)table, n) >> 8;
}
/* A switch at the entry of a predicate of n clauses: clause 1 goes on in the entry,
   clause j > 1 runs from its retry step, named by the case of j, and the last from the
   step of the clause before it, whose head the key fails at once; no clause fails. */
#define _cPswitch(t, k, s, n)                               \
  {                                                          \
    intptr_t _cPix = _cPXswitch((t), (k), K + (s), (n));     \
    PF (*_cPlastcase)() = 0;                                 \
    if (_cPix >= (n)) _cPfail();                             \
    if (_cPix > 0) {
#define _cPcase(j, L)               \
  if (_cPix < (j)) return L(p, cf); \
  _cPlastcase = (L)
#define _cPendsw(n)               \
  return _cPlastcase(p, cf);      \
  }                               \
  }

/* ---- fact tables ---- */

/* The row that starts a lookup while no key has selected one: unbound, row 0. */
#define _A_undef ((CELL)T_VAR)
/* The rows of a function's fact table T: the places in K of the facts' heads, then 0. */
#define _cUtabu() static CELL **const T[]
/* The lookup starts at the first row of the key of the term at t (argument k of it when
   k > 0) in the sorted table of n keys at K[s], or at a later row another select has
   chosen; an unbound term chooses none. A key of no row fails at once, dropping the
   entry's choice point. The row is held in _1 as a small integer cell. */
#define _cPselect(t, k, s, n)                                         \
  {                                                                   \
    CELL _cProw = _cUXswitch((t), (k), (const CELL *)(K + (s)), (n)); \
    if ((intptr_t)_cProw >> 8 >= (n)) return p->cutfail;              \
    if (_cProw > (CELL)_1) _1 = (CELL *)_cProw;                       \
  }
/* The row lookup of the call's n arguments at a, from the row held in the cell r; its
   step: the continuation, or cut and failure when no row matches. */
#define _cUXtabindex(t, r, n, a) (_cUXtabindex)((CELL *)(t), (CELL *)(r), (n), (CELL *)(a))
/* The step after a lookup. A match in the last row of the table T leaves nothing to
   retry: the choice point of the frame cf, whose row cell is cf - 1, goes when it is the
   newest. */
static inline PF _cUXtablast(Q *p, CELL *cf, CELL **const *t, PFV step) {
  if ((PF)step == p->cont && (CELL *)p->bf[1] == cf && !t[((intptr_t)cf[-1] >> 8) + 1])
    _cPXonly(p);
  return (PF)step;
}
#define _cUtabindex(x) return _cUXtablast(p, cf, T, (x))
/* The retry step of the entry's choice point becomes L, when the entry still has one. */
#define _cPtabbp(L) \
  if ((CELL *)p->bf[1] == cf) _cPbp(L)
/* A retry of the lookup goes on from the row after the last match, counted in the cell
   c; after row m, the last, the choice point goes and the call fails. */
#define _cUfor(c, s, m)                  \
  if (!_cUXfor((c), (s), (m))) {         \
    _cPXonly(p);                         \
    _cPfail();                           \
  }

/* A retry step: back to the newest choice point, whose frame is the clause's. */
#define _cPredo(p) (cf = _cPXback(p))
/* A retry step of a deterministic predicate: it has no choice point to go back to. */
#define _cPredod(p) ((void)(p))
/* The next clause's retry step becomes the choice point's. */
#define _cPbp(L) (p->bf[3] = (CELL)(PF)(L))
/* The interrupt check of the option interrupt: a pending signal or action is served. */
#define _cPintrpt() \
  if (p->pending) _Ppendexec()
/* The clause's n local variables below the frame, unbound, checked against the local
   stack's limit first; and given back. */
ORV_NORETURN void _cPlocalovfl(void);
static inline void _cPXenv(Q *p, CELL *cf, long n) {
  CELL *locals = cf - n;
  if (locals <= p->llimit) _cPlocalovfl();
  p->lstack = locals;
  for (long i = 0; i < n; ++i) locals[i] = T_VAR;
}
#define _cPenv(n) _cPXenv(p, cf, (n))
#define _cPpopenv() (p->lstack = cf)
/* Failure: the retry step of the newest choice point. */
#define _cPfail() return p->fail
/* Cuts to the clause's frame f, in line when the newest choice point is older than it,
   or is the only one of f and younger (the clause's own, most often): it goes, and its
   cells when they lie at the top; _cPcut0 passes a cut-transparent frame to its parent. */
static inline void _cPXcut(Q *p, CELL *f) {
  CELL *b = p->bf, *older = (CELL *)b[0];
  if ((CELL *)b[1] > f) return;
  if (older == b || (CELL *)older[1] <= f) {
    _Pcut(p, f);
    return;
  }
  if (b == p->gstack) p->gstack += _cPXCHOICE_WORDS;
  p->bf = older;
}
#define _cPcut(p, f) _cPXcut((p), (f))
#define _cPcut0(p, f) _Pcut0((p), (f))
#define _cPcut1(p, f) _Pcut1((p), (f))
/* An if-then's condition starts: a choice point of the clause's frame, pushed within
   the entry's margin, marks where the condition's choice points begin. Failing into
   it drops it and fails on. */
#define _cPcond(p, f) _cPXcond((p), (f))
/* The condition has succeeded: the choice points made since its mark go, the mark with
   them, and those made before it stay. */
#define _cPcommit(p, f) _cPXcommit((p), (f))
/* A cut inside a condition: the choice points made since its mark go, the mark stays. */
#define _cPcondcut(p, f) _cPXcondcut((p), (f))

/* ---- calls ---- */

/* The continuation of the next call: a continuation step pN, or an engine step. */
#define _cPcp(C) (p->next = (PF)(C))
/* Argument slot i of the next call (pushed at lstack) takes the term at x. The arguments
   are pushed before the call makes its frame, so the local stack's limit is checked
   before the slot is written: no slot is written below it. */
#define _cPparm(i, x)                                             \
  ((p->lstack <= p->llimit ? _cPlocalovfl() : (void)0),          \
   _cUXput(p, (CELL)(x), p->lstack + (i)))
/* A step of the module that a call or a self-recursive last call goes on with is run at
   once, as the step loop would run it next, and its step returned; every
   _cPXDIRECT_DEPTH-th goes back to the loop instead. So a chain of such steps that the C
   compiler does not turn into jumps keeps the C stack within that depth. */
#define _cPXDIRECT_DEPTH 64
static unsigned _cPXdirect_count;
_cUXhot int _cPXdirect(void) { return ++_cPXdirect_count % _cPXDIRECT_DEPTH != 0; }
#define _cPXgo(F, f)                          \
  do {                                        \
    CELL *_cPXframe = (f);                    \
    if (_cPXdirect()) return (F)(p, _cPXframe); \
    return (PF)(F);                           \
  } while (0)
/* The clause has succeeded: the continuation of the call. The engine's return step
   (p->cont) is done here when the frame's own continuation is another step: the frame
   is given up, its cells with it when no choice point needs them, and its continuation
   is the next step. A frame that itself returns through p->cont, the end of a chain of
   last calls, is left to the engine's step. */
_cUXhot PF _cPXexit(Q *p) {
  CELL *f = p->frame;
  PF k = (PF)f[2];
  if (k == p->cont) return k;
  if (f < (CELL *)p->bf[1])
    p->lstack = _cPXframe_end(f);
  p->codep = (CELL *)f[3];
  p->next = k;
  p->frame = (CELL *)f[1];
  return k;
}
#define _cPexit(A) return _cPXexit(p)
#define _cPexitd(A) return _cPXexit(p)
/* The runtime's _cPXcall in line when the call is no last call: a compiled frame over
   the n pushed arguments becomes the frame, its parent the caller's, its continuation
   the next step. */
/* Writes at f the header of a compiled frame of n arguments of the module, with its
   parent, continuation and return point. */
static inline void _cPXframe_write(CELL *f, unsigned n, unsigned module, CELL *parent,
                                   PF cont, CELL *codep) {
  unsigned passed = module ? module : _cPXframe_passed(parent);
  f[0] = _cPXframe_header(n, module, passed, _cPXFRAME_COMPILED);
  f[1] = (CELL)parent;
  f[2] = (CELL)cont;
  f[3] = (CELL)codep;
}
_cUXhot CELL *_cPXpush(Q *p, unsigned n, unsigned module) {
  CELL *f = p->lstack -= _cPXFRAME_WORDS;
  _cPXframe_write(f, n, module, p->frame, p->next, p->codep);
  p->frame = f;
  if (f <= p->llimit) _cPlocalovfl();
  return f;
}
/* A call of a predicate of the module: a frame over the n pushed arguments, then its
   entry step. */
#define _cPcall(F, n) _cPXgo(F, _cPXpush(p, (n), (unsigned)_cUmodno))
/* The clause's last call. Its operands are taken first (_cPlastargs, then _cPlparm
   from the last argument down), and the call then decides where they go: when no choice
   point lives on the clause's frame, the callee's frame takes the place of its last
   cells; otherwise they are pushed as for any call, and the callee continues with the
   clause's own continuation. A generated disjunction's frame, transparent to cut, is
   given up too: the callee takes its parent, where a cut that passed through it would
   go. The operands are held in one spare cell more than the call has arguments, so that
   a call of none declares no empty array. */
#define _cPlastargs(n) { CELL _cPXv[(n) + 1];
#define _cPlparm(i, x) (_cPXv[i] = (CELL)(x))
#define _cPlastcall(F, n)                                                      \
  if (cf < (CELL *)p->bf[1]) _cPXgo(F, _cPXlast(p, cf, (n), _cPXv, (unsigned)_cUmodno)); \
  _cPXpushargs(p, (n), _cPXv);                                                 \
  p->next = p->cont;                                                           \
  _cPcall(F, n); }
/* A call of a predicate of another module, found by its C name when the call is made:
   no C symbol of another object is named. k, when not 0, is the goal's skeleton in the
   constant table (as an arithmetic statement's), which the report shows when no
   predicate answers the call. */
#define _cPextcall(F, n, k) return _cPXextcall(p, #F, (n), (const CELL *)(k), cf)
/* A meta-call of the goal term at x. */
#define _cPexec(x) return _cPXexec((CELL *)(x), 0)
/* A meta-call of the goal term built at x, whose name the compiler has seen: a goal of
   a compiled predicate enters it at once. */
#define _cPexecb(x) return _cPXexecgoal(p, (CELL *)(x))

/* ---- self-recursive last calls ---- */

/* The clause's frame before its slots take the arguments of a self-recursive last call:
   the frame itself when no choice point needs it or its n locals, else a copy of both
   below the local top (the old cells stay for the choice point), which becomes cf. */
static inline CELL *_cPXtro(Q *p, CELL *cf, long n) {
  if (cf < (CELL *)p->bf[1]) {
    p->lstack = cf - n;
    return cf;
  }
  return _cPXtroframe(p, cf, n);
}
#define _cPtroenv(n) (cf = _cPXtro(p, cf, (n)))
/* The jump back to the predicate's entry step over the reused frame, from a retry or
   continuation step; the entry step itself writes "goto L0". */
#define _cPtrocall(F) _cPXgo(F, p->frame)
/* A frame slot as the left side of an assignment: given the address of a term, the slot
   refers to it. */
typedef CELL *_cUslotref __attribute__((may_alias));
#define _cUslot(s) (*(_cUslotref *)(s))
/* The address of the value of an initialised (w) or dereferenced (x) variable where it
   outlives the frame: a frame's unbound cell is bound to a new global variable, a frame's
   immediate copied to a new global cell. */
static inline CELL *_cUXoutlive(Q *p, CELL *s) {
  CELL *t = _cUXd(s);
  if (t < p->lbottom || t >= p->gstack || !(*t & 2)) return t;
  return _cUXglobalize(s);
}
#define _cUwpush(s) _cUXoutlive(p, (CELL *)(s))
#define _cUxpush(s) _cUXoutlive(p, (CELL *)(s))

/* ---- calls of C builtins ---- */

/* A C builtin is called by its C name: the module's header declares the function and
   defines that name as its call form, which puts the operands into n local cells below
   lstack and calls the builtin through the runtime. Each cell refers to its operand's
   term, as the interpreter passes arguments, so the stack collector sees and moves what
   the builtin is given. A failure goes to L; an error the builtin raises, an abort or a
   throw leaves the function by the engine's long jumps, as from the interpreter's call. */
#define _cPbargs(n) ((p->lstack -= (n)) <= p->llimit ? _cPlocalovfl() : (void)0)
#define _cPbarg(i, x) (p->lstack[i] = (CELL)(x))
#define _cPbcall(f, n) _cPXbuiltin(p, (void (*)(void))(f), #f, (n))
#define _cPbuiltin(c, L) if (!(c)) return (PF)(L)

/* ---- operands ---- */

/* A variable reached through its slot. */
#define _cUref(s) (s)
/* A fresh variable's slot, made unbound at its first use. */
#define _cUundef(s) (*(s) = T_VAR, (s))
/* A new unbound global cell. */
#define _cU_push() (*--G = T_VAR, G)
/* Argument i of the compound that the variable at s holds. */
#define _cUarg(s, i) _cUXarg((CELL *)(s), (i))
/* Dereferences the variable at s. Every routine dereferences its operands itself, and
   the slot is left as it is: an argument slot is read again by the retry of a later
   clause, after the bindings its reference chain passes through have been undone, so a
   dereferenced value written into it would outlive them. */
#define _cUderefr(d, s) ((void)(d))
#define _cUderefrx(d, s) ((void)(d))

/* ---- unification and tests: each goes to L when it fails ---- */

/* Binds the variable cell v to value in line, trailed by the engine's rule. */
_cUXhot void _cUXbind(Q *p, CELL *v, CELL value) {
  int recorded = _cUXrecorded(p, v);
  *v = value;
  if (recorded) *p->trail++ = (CELL)v;
}
/* The runtime's unification _cUXpp, in line up to two compounds or boxes, which go to
   it: an unbound term takes the other (the lower of two unbound cells is bound to the
   higher), and two immediates are compared. */
_cUXhot int _cUXmatch(Q *p, CELL *a, CELL *b) {
  b = _cUXd(b);
  a = _cUXd(a);
  if (a == b) return 1;
  if (*b == T_VAR) {
    if (*a == T_VAR && a < b) _cUXbind(p, a, (CELL)b);
    else _cUXbind(p, b, _cUXcell(a));
    return 1;
  }
  if (*a == T_VAR) {
    _cUXbind(p, a, _cUXcell(b));
    return 1;
  }
  if (*a & 2) return *a == *b;
  return _cUXpp(a, b);
}
/* The variable at a is the atom or small integer c: in line. */
_cUXhot int _cUXconstant(Q *p, CELL *a, CELL c) {
  a = _cUXd(a);
  if (*a == c) return 1;
  if (*a != T_VAR) return 0;
  _cUXbind(p, a, c);
  return 1;
}
/* arg/3's call form, given the builtin f: an unbound X takes argument N of a structure
   T of the global stack in line, for a small integer N within T's arity and an argument
   that is no unbound variable; every other call goes to the builtin, which decides it as
   before. */
_cUXhot int _cPXarg(Q *p, CELL *n, CELL *t, CELL *x, int (*f)(CELL *, CELL *, CELL *)) {
  CELL *s = _cUXd(t), *i = _cUXd(n), *v = _cUXd(x);
  if ((*s & 0xFF) == T_FUNCTOR && s >= p->gstack && s < p->gbase && (*i & 0xFF) == T_INT &&
      *v == T_VAR) {
    intptr_t k = (intptr_t)*i >> 8;
    if (k >= 1 && k <= (intptr_t)(s[1] & 0xFFFF)) {
      CELL *a = _cUXd(s + 1 + k);
      if (*a != T_VAR) {
        _cUXbind(p, v, _cUXcell(a));
        P.status = 1; /* as the builtin leaves it */
        if (p->pending) _Ppendexec();
        return 1;
      }
    }
  }
  _cPbargs(3);
  _cPbarg(0, n);
  _cPbarg(1, t);
  _cPbarg(2, x);
  return _cPXbuiltin(p, (void (*)(void))f, "_3arg", 3);
}

/* The call forms of the type tests var/1 to number/1, given the cell: decided in line,
   with the status the builtin leaves and the pending action it serves. */
_cUXhot int _cPXtest(Q *p, int ok) {
  p->status = ok;
  if (p->pending) _Ppendexec();
  return ok;
}
static inline unsigned _cUXtag(CELL *x) { return (unsigned)(*_cUXd(x) & 0xFF); }
#define _cPXisvar(p, x) _cPXtest((p), _cUXtag(x) == T_VAR)
#define _cPXisnonvar(p, x) _cPXtest((p), _cUXtag(x) != T_VAR)
#define _cPXisatom(p, x) _cPXtest((p), _cUXtag(x) == T_ATOM)
static inline int _cUXatomic(unsigned t) {
  return t == T_ATOM || t == T_INT || t == T_LONG || t == T_REAL || t == T_STRING ||
         t == T_ADDR;
}
#define _cPXisatomic(p, x) _cPXtest((p), _cUXatomic(_cUXtag(x)))
static inline int _cUXinteger(unsigned t) { return t == T_INT || t == T_LONG; }
#define _cPXisinteger(p, x) _cPXtest((p), _cUXinteger(_cUXtag(x)))
#define _cPXisfloat(p, x) _cPXtest((p), _cUXtag(x) == T_REAL)
static inline int _cUXnumber(unsigned t) { return _cUXinteger(t) || t == T_REAL; }
#define _cPXisnumber(p, x) _cPXtest((p), _cUXnumber(_cUXtag(x)))

/* functor/3's call form, given the builtin f: a structure, an atom or a small integer T
   gives its name and arity in line, the arity unified first as the builtin does; every
   other call goes to the builtin, which decides it as before. */
_cUXhot int _cPXfunctor(Q *p, CELL *t, CELL *n, CELL *a, int (*f)(CELL *, CELL *, CELL *)) {
  CELL *s = _cUXd(t), name = *s, arity = T_INT;
  CELL tag = name & 0xFF;
  if (tag == T_FUNCTOR) {
    name = (name & ~(CELL)0xFF) | T_ATOM;
    arity = ((s[1] & 0xFFFF) << 8) | T_INT;
  } else if (tag != T_ATOM && tag != T_INT) {
    _cPbargs(3);
    _cPbarg(0, t);
    _cPbarg(1, n);
    _cPbarg(2, a);
    return _cPXbuiltin(p, (void (*)(void))f, "_3functor", 3);
  }
  return _cPXtest(p, _cUXconstant(p, a, arity) && _cUXconstant(p, n, name));
}

/* The matrix routines, named by the states of their operands (fresh, initialised,
   dereferenced, output, any, bound); the second operand of _cUva, _cUpx, _cUua and
   _cUpa is an atom or small-integer cell. */
/* A fresh variable, which nothing refers to yet, takes a bound term in line: the cell
   for it, the binding trailed as the runtime trails a frame's cells under a compiled
   choice point; an unbound term goes to the runtime. */
_cUXhot int _cUXfresh(Q *p, CELL *a, CELL *b) {
  CELL *t = _cUXd(b);
  if (*t == T_VAR) return _cUXmatch(p, a, b);
  *a = _cUXcell(t);
  *p->trail++ = (CELL)a;
  return 1;
}
/* The same in a clause's head part, before its first call and its first condition mark:
   the newest choice point is then the clause's entry one or an older one, and
   backtracking to it gives up the frame's locals, so the bound term's cell is stored
   untrailed. */
_cUXhot int _cUXfirst(Q *p, CELL *a, CELL *b) {
  CELL *t = _cUXd(b);
  if (*t == T_VAR) return _cUXmatch(p, a, b);
  *a = _cUXcell(t);
  return 1;
}
#define _cUvhead(a, b, L) if (!_cUXfirst(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUvv(a, b, L) if (!_cUXfresh(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUvw(a, b, L) if (!_cUXfresh(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUvx(a, b, L) if (!_cUXfresh(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUvu(a, b, L) if (!_cUXfresh(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUvp(a, b, L) if (!_cUXfresh(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUpp(a, b, L) if (!_cUXmatch(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUup(a, b, L) if (!_cUXmatch(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUut(a, b, L) if (!_cUXmatch(p, (CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUXconst(a, b) _cUXconstant(p, (CELL *)(a), *(const CELL *)(b))
#define _cUva(a, b, L) if (!_cUXconst(a, b)) return (PF)(L)
#define _cUpx(a, b, L) if (!_cUXconst(a, b)) return (PF)(L)
#define _cUua(a, b, L) if (!_cUXconst(a, b)) return (PF)(L)
#define _cUpa(a, b, L) if (!_cUXconst(a, b)) return (PF)(L)
/* Identity and non-identity (==/2, \==/2). */
#define _cUeq(a, b, L) if (!_cUXeq((CELL *)(a), (CELL *)(b))) return (PF)(L)
#define _cUneq(a, b, L) if (_cUXeq((CELL *)(a), (CELL *)(b))) return (PF)(L)
/* The variable is the atom at n; is a compound of the name at n and arity a. */
#define _cUisatom(x, n, L) if (_cUXderef(x).value != *(const CELL *)(n)) return (PF)(L)
#define _cUiscompound(x, n, a, L) \
  if (!_cUXiscompound((CELL *)(x), (const CELL *)(n), (a))) return (PF)(L)
/* An element of a list just made at l takes the term at x: an unbound variable older
   than the list (on the local stack) is bound to it, any other is copied or referred to. */
_cUXhot void _cUXfill(Q *p, CELL *slot, CELL *x, CELL *l) {
  CELL *t = _cUXd(x);
  if (*t == T_VAR && t <= l) {
    *slot = T_VAR;
    _cUXbind(p, t, (CELL)slot);
  } else {
    *slot = _cUXcell(t);
  }
}
/* The element at slot of a list just made at l, or the element at e of a bound list, is
   taken by the fresh variable at v of a clause's head part, as _cUXfirst binds one. */
#define _cUXLIST_FRESH_HEAD 1
#define _cUXLIST_FRESH_TAIL 2
_cUXhot void _cUXfreshfill(CELL *slot, CELL *v) {
  *slot = T_VAR;
  *v = (CELL)slot;
}
/* The variable is the list [h|t], made when it is unbound; in line, as the runtime's
   _cUXlist does it. fresh tells which of h and t are fresh variables of the head part
   (_cUXLIST_FRESH_HEAD, _cUXLIST_FRESH_TAIL), a constant the C compiler folds. */
_cUXhot int _cUXlistin(Q *p, CELL *x, CELL *h, CELL *t, int fresh) {
  CELL *v = _cUXd(x);
  if (*v == T_VAR) {
    CELL *l = p->gstack -= 4;
    l[0] = *_A_dot;
    l[1] = 2;
    _cUXbind(p, v, (CELL)l); /* first, so that h or t naming the cell see the list */
    if (fresh & _cUXLIST_FRESH_HEAD) _cUXfreshfill(l + 2, h);
    else _cUXfill(p, l + 2, h, l);
    if (fresh & _cUXLIST_FRESH_TAIL) _cUXfreshfill(l + 3, t);
    else _cUXfill(p, l + 3, t, l);
    return 1;
  }
  return _cUXisfunctor(v, _A_dot, 2) &&
         (fresh & _cUXLIST_FRESH_HEAD ? _cUXfirst(p, h, v + 2) : _cUXmatch(p, v + 2, h)) &&
         (fresh & _cUXLIST_FRESH_TAIL ? _cUXfirst(p, t, v + 3) : _cUXmatch(p, v + 3, t));
}
#define _cUlist(x, h, t, L) \
  if (!_cUXlistin(p, (CELL *)(x), (CELL *)(h), (CELL *)(t), 0)) return (PF)(L)
/* The variable is the structure of the name at h and the arguments a1..a3 (0 for an
   anonymous one), through the runtime, which matches a bound one without building. */
#define _cUstruct1(x, h, a1, L) \
  if (!_cUXstruct((CELL *)(x), (const CELL *)(h), 1, (CELL *)(a1), 0, 0)) return (PF)(L)
#define _cUstruct2(x, h, a1, a2, L)                                                 \
  if (!_cUXstruct((CELL *)(x), (const CELL *)(h), 2, (CELL *)(a1), (CELL *)(a2), 0)) \
  return (PF)(L)
#define _cUstruct3(x, h, a1, a2, a3, L)                                            \
  if (!_cUXstruct((CELL *)(x), (const CELL *)(h), 3, (CELL *)(a1), (CELL *)(a2),   \
                  (CELL *)(a3)))                                                    \
  return (PF)(L)
/* The same when h, t or both (k: 1, 2, 3) are fresh variables of the head part. */
#define _cUlistv(x, h, t, k, L) \
  if (!_cUXlistin(p, (CELL *)(x), (CELL *)(h), (CELL *)(t), (k))) return (PF)(L)

/* The variable is the structure of the name at h and the n arguments a1..a3 (0 for an
   anonymous one), in line, when some of them are fresh variables of the head part: bit
   i - 1 of fresh tells that ai is one, which takes the argument of a bound structure or
   the new structure's cell at once, as _cUXfirst binds one. n and fresh are constants
   the C compiler folds. */
_cUXhot int _cUXstructin(Q *p, CELL *x, const CELL *h, long n, CELL *a1, CELL *a2, CELL *a3,
                         int fresh) {
  CELL *args[3] = {a1, a2, a3};
  CELL *v = _cUXd(x);
  if (*v == T_VAR) {
    CELL *f = p->gstack -= 2 + n;
    f[0] = (*h & ~(CELL)0xFF) | T_FUNCTOR;
    f[1] = (CELL)n;
    _cUXbind(p, v, (CELL)f); /* first, so that an argument naming the cell sees it */
    for (long i = 0; i < n; ++i) {
      if (fresh & (1 << i)) _cUXfreshfill(f + 2 + i, args[i]);
      else if (args[i]) _cUXfill(p, f + 2 + i, args[i], f);
      else f[2 + i] = T_VAR;
    }
    return 1;
  }
  if (!_cUXisfunctor(v, h, n)) return 0;
  for (long i = 0; i < n; ++i) {
    if (fresh & (1 << i)) {
      if (!_cUXfirst(p, args[i], v + 2 + i)) return 0;
    } else if (args[i] && !_cUXmatch(p, v + 2 + i, args[i])) {
      return 0;
    }
  }
  return 1;
}
#define _cUstructv1(x, h, a1, k, L) \
  if (!_cUXstructin(p, (CELL *)(x), (const CELL *)(h), 1, (CELL *)(a1), 0, 0, (k))) return (PF)(L)
#define _cUstructv2(x, h, a1, a2, k, L)                                                  \
  if (!_cUXstructin(p, (CELL *)(x), (const CELL *)(h), 2, (CELL *)(a1), (CELL *)(a2), 0, \
                    (k)))                                                                 \
  return (PF)(L)
#define _cUstructv3(x, h, a1, a2, a3, k, L)                                           \
  if (!_cUXstructin(p, (CELL *)(x), (const CELL *)(h), 3, (CELL *)(a1), (CELL *)(a2), \
                    (CELL *)(a3), (k)))                                                \
  return (PF)(L)

/* The runtime's _cUfunc1.._cUfunc3 in line: a new compound of n arguments on the global
   stack, named by the cell at h, its arguments filled as a list's elements are.
   Generated code names the header, and an argument that is a constant, by its place in
   K, an array of pointers. */
_cUXhot CELL *_cUXcompound(const CELL *h, long n) {
  CELL *f = P.gstack -= 2 + n;
  f[0] = (*h & ~(CELL)0xFF) | T_FUNCTOR;
  f[1] = (CELL)n;
  return f;
}
_cUXhot CELL *_cUXfunc1(const CELL *h, CELL *a1) {
  CELL *f = _cUXcompound(h, 1);
  _cUXfill(&P, f + 2, a1, f);
  return f;
}
_cUXhot CELL *_cUXfunc2(const CELL *h, CELL *a1, CELL *a2) {
  CELL *f = _cUXcompound(h, 2);
  _cUXfill(&P, f + 2, a1, f);
  _cUXfill(&P, f + 3, a2, f);
  return f;
}
_cUXhot CELL *_cUXfunc3(const CELL *h, CELL *a1, CELL *a2, CELL *a3) {
  CELL *f = _cUXcompound(h, 3);
  _cUXfill(&P, f + 2, a1, f);
  _cUXfill(&P, f + 3, a2, f);
  _cUXfill(&P, f + 4, a3, f);
  return f;
}
#define _cUfunc1(h, a1) _cUXfunc1((const CELL *)(h), (CELL *)(a1))
#define _cUfunc2(h, a1, a2) _cUXfunc2((const CELL *)(h), (CELL *)(a1), (CELL *)(a2))
#define _cUfunc3(h, a1, a2, a3) \
  _cUXfunc3((const CELL *)(h), (CELL *)(a1), (CELL *)(a2), (CELL *)(a3))
/* Opens the block that runs when the variable is bound. */
#define _cUifnotundef(x) if (*_cUXd((CELL *)(x)) != T_VAR)

/* ---- building structures at G ---- */

/* Header cell and arity word of the structure G points at; n is the cell of its name. */
#define _cUcassign(n, a) \
  (G[0] = (*(const CELL *)(n) & ~(CELL)0xFF) | T_FUNCTOR, G[1] = (CELL)(a))
/* Cell k of the structure: an anonymous variable, an immediate constant, or the term
   at x (a fresh variable is bound to the cell, any other is referred to or copied). */
#define _cU_assign(k) (G[k] = T_VAR)
#define _cUaassign(x, k) (G[k] = *(const CELL *)(x))
/* The routine behind them, the runtime's _cUXassign in line: an immediate is copied, a
   bound term's cell copied (an immediate) or referred to (a box or a structure); an
   unbound variable above the slot is referred to, one below it (a fresh variable of the
   frame) bound to the slot. */
_cUXhot CELL *_cUXput(Q *p, CELL x, CELL *slot) {
  *slot = T_VAR;
  if (x & 1) {
    if (x & 2) *slot = x;
    return slot;
  }
  CELL *t = (CELL *)x;
  while (!(*t & 1)) t = (CELL *)*t;
  if (*t != T_VAR) *slot = *t & 2 ? *t : (CELL)t;
  else if (t > slot) *slot = (CELL)t;
  else if (t < slot) _cUXbind(p, t, (CELL)slot);
  return slot;
}
#define _cUassign(x, k) _cUXput(p, (CELL)(x), G + (k))
#define _cUvassign(x, k) _cUXput(p, (CELL)(x), G + (k))
#define _cUuassign(x, k) _cUXput(p, (CELL)(x), G + (k))
#define _cUyassign(x, k) _cUXput(p, (CELL)(x), G + (k))

/* ---- the routines of last calls ---- */

/* The slots of the call's n operands v pushed at lstack. */
_cUXhot void _cPXpushargs(Q *p, unsigned n, const CELL *v) {
  if ((p->lstack -= n) <= p->llimit) _cPlocalovfl();
  for (long i = (long)n - 1; i >= 0; --i) _cUXput(p, v[i], p->lstack + i);
}
/* The slot of the callee's frame for the operand x of a last call whose given-back
   cells are [low, high), the clause's locals and frame: as _cUXput fills a slot, but
   an unbound cell of that region, and a slot that would be unbound, becomes a new
   global variable, which the cell is bound to untrailed (nothing older reads it). */
_cUXhot CELL _cPXoutgoing(Q *p, CELL x, CELL *low, CELL *high) {
  CELL *t = (CELL *)x;
  if (x & 1) {
    if (x & 2 && x != T_VAR) return x;
    t = 0;
  } else {
    t = _cUXd(t);
    if (*t != T_VAR) return *t & 2 ? *t : (CELL)t;
    if (t < low || t >= high) return (CELL)t;
  }
  CELL *g = --p->gstack;
  *g = T_VAR;
  if (t) *t = (CELL)g;
  return (CELL)g;
}
/* The last call when no choice point lives on the clause's frame cf: the callee's frame
   over the n operands v takes the place of cf's last cells, with cf's parent,
   continuation and return point, which become the registers' as at a return. Every
   slot is worked out, from the last down, before the frame is written over the cells
   the operands read, each in place of its operand. A callee of more arguments than cf
   has cells may reach below the local top: the limit is checked first. */
_cUXhot CELL *_cPXlast(Q *p, CELL *cf, unsigned n, CELL *v, unsigned module) {
  CELL *parent = (CELL *)cf[1], *codep = (CELL *)cf[3];
  PF cont = (PF)cf[2];
  CELL *end = _cPXframe_end(cf);
  CELL *f = end - n - _cPXFRAME_WORDS;
  if (f <= p->llimit) _cPlocalovfl();
  for (long i = (long)n - 1; i >= 0; --i) v[i] = _cPXoutgoing(p, v[i], p->lstack, end);
  for (long i = (long)n - 1; i >= 0; --i) f[_cPXFRAME_WORDS + i] = v[i];
  _cPXframe_write(f, n, module, parent, cont, codep);
  p->frame = p->lstack = f;
  p->codep = codep;
  p->next = cont;
  return f;
}

/* ---- arithmetic: each goes to L when the goal fails ---- */

/* An operand of an evaluator call: a term's cell, or the entry an inner call returns. */
#define _cAXop(x) _cAXpush((CELL *)(x))
/* A term built from its skeleton at k. */
struct _cAXentry;
#define _cAterm(k) ((struct _cAXentry *)_cAXterm((const CELL *)(k), cf))
/* The small-integer value v given to the result x of is/2 in line: 1 when x is bound to
   it or holds it, 0 when x holds another small integer; -1, for the evaluator to decide,
   when v is no small integer or x is neither. */
_cUXhot int _cAXqresult(Q *p, CELL *x, intptr_t v) {
  if (v < ORV_SMALL_MIN || v > ORV_SMALL_MAX) return -1;
  CELL c = ((CELL)v << 8) | T_INT;
  x = _cUXd(x);
  if (*x == T_VAR) {
    _cUXbind(p, x, c);
    P.status = 1; /* as the evaluator leaves it */
    return 1;
  }
  if ((*x & 0xFF) != T_INT) return -1;
  P.status = *x == c;
  return *x == c;
}
/* X is E, E = Y+N or Y-N, N in 0..32767; k is the goal for an error report. A small
   integer Y whose result is one is taken in line. */
_cUXhot int _cAXaddq(Q *p, CELL *x, CELL *y, long n, const CELL *k, CELL *cf) {
  CELL *t = _cUXd(y);
  if ((*t & 0xFF) == T_INT) {
    int r = _cAXqresult(p, x, ((intptr_t)*t >> 8) + n);
    if (r >= 0) return r;
  }
  return _cAXaddn(x, y, n, k, cf);
}
_cUXhot int _cAXsubq(Q *p, CELL *x, CELL *y, long n, const CELL *k, CELL *cf) {
  CELL *t = _cUXd(y);
  if ((*t & 0xFF) == T_INT) {
    int r = _cAXqresult(p, x, ((intptr_t)*t >> 8) - n);
    if (r >= 0) return r;
  }
  return _cAXsubn(x, y, n, k, cf);
}
#define _cAaddn(x, y, n, L, k) \
  if (!_cAXaddq(p, (CELL *)(x), (CELL *)(y), (n), (const CELL *)(k), cf)) return (PF)(L)
#define _cAsubn(x, y, n, L, k) \
  if (!_cAXsubq(p, (CELL *)(x), (CELL *)(y), (n), (const CELL *)(k), cf)) return (PF)(L)
/* An expression of +, -, *, //, /, mod and unary minus over small integers, evaluated in
   line: each part gives its value, and clears the statement's _cAXok where an operand is
   no small integer, a step leaves 64 bits or a divisor is zero, so that the evaluator
   takes the statement, which gives the same value or raises the error. Division and
   remainder truncate, as the evaluator's do. */
_cUXhot intptr_t _cAXqv(int *ok, CELL *t) {
  t = _cUXd(t);
  if ((*t & 0xFF) == T_INT) return (intptr_t)*t >> 8;
  *ok = 0;
  return 0;
}
_cUXhot intptr_t _cAXqadd(int *ok, intptr_t a, intptr_t b) {
  intptr_t r;
  if (__builtin_add_overflow(a, b, &r)) *ok = 0;
  return r;
}
_cUXhot intptr_t _cAXqsub(int *ok, intptr_t a, intptr_t b) {
  intptr_t r;
  if (__builtin_sub_overflow(a, b, &r)) *ok = 0;
  return r;
}
_cUXhot intptr_t _cAXqmul(int *ok, intptr_t a, intptr_t b) {
  intptr_t r;
  if (__builtin_mul_overflow(a, b, &r)) *ok = 0;
  return r;
}
_cUXhot intptr_t _cAXqdiv(int *ok, intptr_t a, intptr_t b) {
  if (b == 0) *ok = 0;
  return b == 0 ? 0 : b == -1 ? _cAXqsub(ok, 0, a) : a / b;
}
_cUXhot intptr_t _cAXqmod(int *ok, intptr_t a, intptr_t b) {
  if (b == 0) *ok = 0;
  return b == 0 || b == -1 ? 0 : a % b;
}
#define _cAQv(t) _cAXqv(&_cAXok, (CELL *)(t))
#define _cAQadd(a, b) _cAXqadd(&_cAXok, (a), (b))
#define _cAQsub(a, b) _cAXqsub(&_cAXok, (a), (b))
#define _cAQmul(a, b) _cAXqmul(&_cAXok, (a), (b))
#define _cAQdiv(a, b) _cAXqdiv(&_cAXok, (a), (b))
#define _cAQmod(a, b) _cAXqmod(&_cAXok, (a), (b))
#define _cAQneg(a) _cAXqsub(&_cAXok, 0, (a))
/* X is E where q is E's in-line form: its small-integer value taken in line, else the
   statement _cAis(x, e, L, k). */
#define _cAisq(x, q, e, L, k)                                          \
  {                                                                    \
    int _cAXok = 1;                                                    \
    intptr_t _cAXv = (q);                                              \
    int _cAXr = _cAXok ? _cAXqresult(p, (CELL *)(x), _cAXv) : -1;     \
    if (_cAXr == 0) return (PF)(L);                                    \
    if (_cAXr < 0) {                                                   \
      _cAis(x, e, L, k);                                               \
    }                                                                  \
  }
/* X is E. x is named twice: checked before E is evaluated and unified after, since an
   allocation of the evaluation may move a term the first address named; what x names is
   a slot, a temporary, a fresh cell or a term built for it, so naming it again changes
   nothing. */
#define _cAis(x, e, L, k)                                          \
  if (_cAXstart((CELL *)(x), (const CELL *)(k), cf), _cAXop(e),    \
      !_cAXis((CELL *)(x)))                                         \
  return (PF)(L)
/* The comparisons: =:=, =\= (and =/=), <, >, =<, >=. Two operands that are terms of
   the clause (no inner evaluator call nor a term built from a skeleton, which have a
   type of their own) are compared in line when both are small integers, whose cells
   order as their values; else, and for the others, the evaluator takes them in order. */
#define _cAXterm_operand(x) _Generic((x), struct _cAXentry *: 0, default: 1)
/* Whether u and v stand in the ARITH_* relation r. */
_cUXhot int _cAXholds(intptr_t u, intptr_t v, int r) {
  int holds;
  switch (r) {
    case ARITH_EQ: holds = u == v; break;
    case ARITH_NE: holds = u != v; break;
    case ARITH_LT: holds = u < v; break;
    case ARITH_GT: holds = u > v; break;
    case ARITH_LE: holds = u <= v; break;
    default: holds = u >= v; break;
  }
  P.status = holds; /* as the evaluator leaves it */
  return holds;
}
_cUXhot int _cAXterms(CELL *a, CELL *b, int r, const CELL *k, CELL *cf) {
  CELL *x = _cUXd(a), *y = _cUXd(b);
  if ((*x & 0xFF) == T_INT && (*y & 0xFF) == T_INT)
    return _cAXholds((intptr_t)*x, (intptr_t)*y, r);
  _cAXstart(0, k, cf);
  _cAXop(a);
  _cAXop(b);
  return _cAXcmp(r);
}
#define _cAXcompare(a, b, r, L, k)                                                 \
  if (_cAXterm_operand(a) && _cAXterm_operand(b)                                   \
          ? !_cAXterms((CELL *)(a), (CELL *)(b), (r), (const CELL *)(k), cf)        \
          : (_cAXstart(0, (const CELL *)(k), cf), _cAXop(a), _cAXop(b), !_cAXcmp(r))) \
  return (PF)(L)
#define _cAeq(a, b, L, k) _cAXcompare(a, b, ARITH_EQ, L, k)
#define _cAne(a, b, L, k) _cAXcompare(a, b, ARITH_NE, L, k)
#define _cAlt(a, b, L, k) _cAXcompare(a, b, ARITH_LT, L, k)
#define _cAgt(a, b, L, k) _cAXcompare(a, b, ARITH_GT, L, k)
#define _cAle(a, b, L, k) _cAXcompare(a, b, ARITH_LE, L, k)
#define _cAge(a, b, L, k) _cAXcompare(a, b, ARITH_GE, L, k)
/* A comparison of two expressions (not both terms) whose in-line forms are qa and qb:
   their small-integer values compared in line, else the evaluator's statement. */
#define _cAcompq(qa, qb, r, a, b, L, k)                 \
  {                                                     \
    int _cAXok = 1;                                     \
    intptr_t _cAXa = (qa), _cAXb = (qb);                \
    if (!_cAXok) {                                      \
      _cAXstart(0, (const CELL *)(k), cf);              \
      _cAXop(a);                                        \
      _cAXop(b);                                        \
      if (!_cAXcmp(r)) return (PF)(L);                  \
    } else if (!_cAXholds(_cAXa, _cAXb, (r)))           \
      return (PF)(L);                                   \
  }

/* The evaluator calls of an expression: the operands pushed in order, then the function
   applied to the newest entries. */
#define _cAX1(f, a) ((struct _cAXentry *)(_cAXop(a), _cAXcall1(f)))
#define _cAX2(f, a, b) ((struct _cAXentry *)(_cAXop(a), _cAXop(b), _cAXcall2(f)))
#define _1A_ZcLf(a) _cAX1(_1A_ZcLf, a)
#define _2A__ZcLf(a, b) _cAX2(_2A__ZcLf, a, b)
#define _1A_ZcLF(a) _cAX1(_1A_ZcLF, a)
#define _2A__ZcLF(a, b) _cAX2(_2A__ZcLF, a, b)
#define _2A__ZcLs(a, b) _cAX2(_2A__ZcLs, a, b)
#define _2A__ZclPclP(a, b) _cAX2(_2A__ZclPclP, a, b)
#define _2A__ZclP(a, b) _cAX2(_2A__ZclP, a, b)
#define _2A__mod(a, b) _cAX2(_2A__mod, a, b)
#define _2A__rem(a, b) _cAX2(_2A__rem, a, b)
#define _2A__ZclPcLO(a, b) _cAX2(_2A__ZclPcLO, a, b)
#define _2A__ZcLOclP(a, b) _cAX2(_2A__ZcLOclP, a, b)
#define _1A_ZclI(a) _cAX1(_1A_ZclI, a)
#define _1A_ZcLO(a) _cAX1(_1A_ZcLO, a)
#define _2A__ZcLIcLI(a, b) _cAX2(_2A__ZcLIcLI, a, b)
#define _2A__ZcLjcLj(a, b) _cAX2(_2A__ZcLjcLj, a, b)
#define _2A__max(a, b) _cAX2(_2A__max, a, b)
#define _2A__min(a, b) _cAX2(_2A__min, a, b)
#define _1A_float(a) _cAX1(_1A_float, a)
#define _1A_floor(a) _cAX1(_1A_floor, a)
#define _1A_ceil(a) _cAX1(_1A_ceil, a)
#define _1A_ceiling(a) _cAX1(_1A_ceiling, a)
#define _1A_round(a) _cAX1(_1A_round, a)
#define _1A_truncate(a) _cAX1(_1A_truncate, a)
#define _1A_int(a) _cAX1(_1A_int, a)
#define _1A_exp(a) _cAX1(_1A_exp, a)
#define _1A_log(a) _cAX1(_1A_log, a)
#define _2A__ZcLscLs(a, b) _cAX2(_2A__ZcLscLs, a, b)
#define _1A_sqrt(a) _cAX1(_1A_sqrt, a)
#define _1A_abs(a) _cAX1(_1A_abs, a)
#define _1A_tokanji(a) _cAX1(_1A_tokanji, a)
#define _1A_toascii(a) _cAX1(_1A_toascii, a)
#define _1A_sin(a) _cAX1(_1A_sin, a)
#define _1A_cos(a) _cAX1(_1A_cos, a)
#define _1A_tan(a) _cAX1(_1A_tan, a)
#define _1A_asin(a) _cAX1(_1A_asin, a)
#define _1A_acos(a) _cAX1(_1A_acos, a)
#define _1A_atan(a) _cAX1(_1A_atan, a)
#define _2A__atan2(a, b) _cAX2(_2A__atan2, a, b)
#define _1A_sinh(a) _cAX1(_1A_sinh, a)
#define _1A_cosh(a) _cAX1(_1A_cosh, a)
#define _1A_tanh(a) _cAX1(_1A_tanh, a)
#endif /* !__cplusplus */

#ifdef __cplusplus
}  /* extern "C" */

/* ---- cell access for the engine (C++) ---- */

constexpr CELL TAG_MASK = 0xFF;

constexpr bool is_ref(CELL c) { return (c & 1) == 0; }
constexpr unsigned tag_of(CELL c) { return unsigned(c & TAG_MASK); }
constexpr bool is_var(CELL c) { return c == T_VAR; }
constexpr bool is_immediate(CELL c) { return (c & 1) && (c & 2); }
constexpr bool is_callable_tag(CELL c) { return (c & 1) && (c & 0x80); }

constexpr intptr_t payload(CELL c) { return intptr_t(c) >> 8; }
constexpr CELL upayload(CELL c) { return c >> 8; }

constexpr bool fits_small(intptr_t v) { return v >= ORV_SMALL_MIN && v <= ORV_SMALL_MAX; }
constexpr CELL make_int(intptr_t v) { return (CELL(v) << 8) | T_INT; }
constexpr intptr_t int_of(CELL c) { return intptr_t(c) >> 8; }
constexpr bool is_int(CELL c) { return tag_of(c) == T_INT; }

constexpr CELL make_atom(CELL n) { return (n << 8) | T_ATOM; }
constexpr CELL atom_of(CELL c) { return c >> 8; }
constexpr bool is_atom(CELL c) { return tag_of(c) == T_ATOM; }

/* Compound header and its size-and-arity word (both fields in the low 32 bits). */
constexpr CELL make_functor(CELL atom) { return (atom << 8) | T_FUNCTOR; }
constexpr bool is_functor(CELL c) { return tag_of(c) == T_FUNCTOR; }
constexpr CELL make_arity_word(unsigned arity, unsigned size) {
  return (CELL(size & 0xFFFF) << 16) | (arity & 0xFFFF);
}
constexpr unsigned arity_of_word(CELL w) { return unsigned(w & 0xFFFF); }
constexpr unsigned size_of_word(CELL w) { return unsigned((w >> 16) & 0xFFFF); }
constexpr unsigned max_arity = 0xFFFF;

/* Frame variables hold a byte offset, skeleton variables a number, in bits 16-31. */
constexpr CELL make_framevar(unsigned offset) { return (CELL(offset & 0xFFFF) << 16) | T_FRAMEVAR; }
constexpr unsigned framevar_offset(CELL c) { return unsigned((c >> 16) & 0xFFFF); }
constexpr CELL make_skelvar(unsigned n) { return (CELL(n & 0xFFFF) << 16) | T_SKELVAR; }
constexpr unsigned skelvar_number(CELL c) { return unsigned((c >> 16) & 0xFFFF); }

/* Box headers. */
constexpr CELL make_long_header(CELL n) { return (n << 8) | T_LONG; }
constexpr CELL real_header = T_REAL;
constexpr CELL addr_header = T_ADDR;
constexpr CELL make_string_header(CELL n) { return (n << 8) | T_STRING; }

/* String boxes: four 16-bit codes per cell, first code in the most significant quarter;
   the header, the code cells and one spare cell. */
constexpr CELL string_cells(CELL n) { return (n + 3) / 4 + 2; }
inline unsigned string_code(const CELL *box, CELL i) {
  return unsigned((box[1 + i / 4] >> (48 - 16 * (i % 4))) & 0xFFFF);
}
inline void set_string_code(CELL *box, CELL i, unsigned code) {
  CELL &w = box[1 + i / 4];
  unsigned shift = 48 - 16 * unsigned(i % 4);
  w = (w & ~(CELL(0xFFFF) << shift)) | (CELL(code & 0xFFFF) << shift);
}

/* References. */
inline CELL ref_to(const CELL *p) { return CELL(p); }
inline CELL *ref_target(CELL c) { return reinterpret_cast<CELL *>(c); }

/* Follows references from a cell until a cell whose low bit is 1. Always in line: the
   interpreter's call path derefs a dozen times a call, and a call out costs more than
   the loop. */
[[gnu::always_inline]] inline CELL *deref(CELL *p) {
  while (is_ref(*p)) p = ref_target(*p);
  return p;
}

/* The value a term slot should hold for the term at p: immediates are copied, a box
   or compound is referred to, and an unbound cell is referred to (so binding it later
   is seen). */
[[gnu::always_inline]] inline CELL cell_for(CELL *p) {
  return is_immediate(*p) && !is_var(*p) ? *p : ref_to(p);
}

#endif /* __cplusplus */

#endif /* ORV_PROLOG_H */
