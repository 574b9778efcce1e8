// bf_cname.cpp: C names of predicates. The C name of name/arity is "_", the arity in
// decimal, then the name with letters, digits and "_" kept, "$" written as "_", and
// every other character as three letters of its full-width code, the first of them
// preceded by one "Z". The result holds letters, digits and "_" only, whatever the name.
// A module's initialiser bears the module's name, or a coded one where that name could
// not serve.
#include "bf_cname.h"

#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>
#include <unordered_map>

#include "bf1.h"
#include "cxmain.h"
#include "i.h"
#include "m1.h"
#include "bu0.h"
#include "s.h"

// ---- the encoding ----

// The letters of the encoded characters, indexed 0 to 49.
static constexpr char alpha[] = "aAbBcCdDeEfFgGhHiIjJkKlLmMnNoOpPqQrRsStTuUvVwWxXyY";

// Bytes from 128 up are no letters or digits here, whatever the locale says, so that a
// name's C name is the same wherever it is made.
static bool kept_byte(unsigned b) {
  return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || (b >= '0' && b <= '9') || b == '_';
}

// Hands the C name of atom/arity to emit, one byte at a time.
template <typename Emit> static void encode(CELL atom, long arity, Emit emit) {
  char digits[24];
  snprintf(digits, sizeof digits, "_%ld", arity);
  for (const char *d = digits; *d; ++d) emit(*d);
  const CELL *box = atom_name(atom);
  CELL n = upayload(box[0]);
  bool coded = false;
  for (CELL i = 0; i < n; ++i) {
    unsigned c = string_code(box, i);
    unsigned b = _Puktoa1(c);
    if (kept_byte(b)) {
      emit(char(b));
    } else if (b == '$') {
      emit('_');
    } else {
      unsigned k = c < 256 ? _Puktab[c] : c;
      if (!coded) emit('Z');
      coded = true;
      emit(alpha[(k / 250) % 50]);
      emit(alpha[(k / 50) % 50]);
      emit(alpha[k % 50]);
    }
  }
}

long _Pbf_cname(CELL atom, long arity, char *out, long size) {
  long length = 0;
  encode(atom, arity, [&](char b) {
    if (length + 1 < size) out[length] = b;
    ++length;
  });
  if (size > 0) out[length < size ? length : size - 1] = 0;
  return length;
}

// ---- writing C names ----

int _Pbf_putcn(CELL *term, long arity) {
  _Pierr = 0;
  P.status = STATUS_SUCCESS;
  CELL *t = deref(term);
  if (!is_atom(*t) && !is_functor(*t)) return _Pbureterr(ERR_ARGUMENT, 0);
  encode(atom_of(*t), arity, [](char b) { _Piput(STREAM_CURRENT, unsigned(uint8_t(b))); });
  return _Pbf_ret();
}

int _1_putcname(CELL *term) {
  CELL *t = deref(term);
  return _Pbf_putcn(t, is_functor(*t) ? long(arity_of_word(t[1])) : 0);
}

// ---- C name to atom ----

CELL _Pbf_cname_atom(const char *cname, unsigned arity, bool defined) {
  static std::unordered_map<std::string, CELL> found;
  std::string key = std::string(cname) + "/" + std::to_string(arity) + (defined ? "d" : "");
  if (auto it = found.find(key); it != found.end()) return it->second;
  for (long a = 1; a < P.atomprime; ++a) {
    if (!P.atomtab[a] || (defined && !_Pmprocof(CELL(a), arity, 0))) continue;
    if (cname_string(CELL(a), arity) == cname) return found[key] = CELL(a);
  }
  return 0;
}

std::string cname_string(CELL atom, long arity) {
  long n = _Pbf_cname(atom, arity, nullptr, 0);
  std::string name(size_t(n) + 1, '\0');
  _Pbf_cname(atom, arity, name.data(), n + 1);
  name.resize(size_t(n));
  return name;
}

// ---- module initialisers ----

// Words that a module's initialiser cannot be named in C, or only by shadowing what the
// generated text or its headers mean by them: the keywords, and the names that the
// headers and the generated text declare without being symbols of the program.
static bool reserved_word(const std::string &w) {
  static const char *const words[] = {
      "alignas", "alignof", "asm", "auto", "bool", "break", "case", "char", "const",
      "constexpr", "continue", "default", "do", "double", "else", "enum", "extern",
      "false", "float", "for", "goto", "if", "inline", "int", "long", "nullptr",
      "register", "restrict", "return", "short", "signed", "sizeof", "static",
      "static_assert", "struct", "switch", "thread_local", "true", "typedef", "typeof",
      "typeof_unqual", "union", "unsigned", "void", "volatile", "while", "alloca",
      "jmp_buf", "sigjmp_buf", "setjmp", "sigsetjmp"};
  for (const char *k : words)
    if (w == k) return true;
  // The continuation and retry functions p1, p2, ... and q1, q2, ...; typedefs of the
  // headers end in _t.
  if ((w[0] == 'p' || w[0] == 'q') && w.size() > 1 &&
      w.find_first_not_of("0123456789", 1) == std::string::npos)
    return true;
  return w.size() >= 2 && w.compare(w.size() - 2, 2, "_t") == 0;
}

std::string coded_entry_name(CELL atom) { return "_cUentry" + cname_string(atom, 0); }

// A module's name serves as its initialiser's name when it is a C identifier that
// starts with a small letter, is no reserved word and names no function or object of
// the program and the libraries it runs with (abort, main, printf): a module's symbol
// would otherwise take their place. Every other module gets "_cUentry" and the C name
// of its atom with arity 0, which no predicate's C name and no library name can be.
std::string entry_name_string(CELL atom) {
  const CELL *box = atom_name(atom);
  CELL n = upayload(box[0]);
  std::string plain;
  bool identifier = n > 0;
  for (CELL i = 0; i < n && identifier; ++i) {
    unsigned c = string_code(box, i);
    if (!kept_byte(c) || (i == 0 && !(c >= 'a' && c <= 'z'))) identifier = false;
    else plain += char(c);
  }
  if (identifier && !reserved_word(plain) && !dlsym(RTLD_DEFAULT, plain.c_str())) return plain;
  return coded_entry_name(atom);
}

int _2_entryname(CELL *module, CELL *name) {
  P.status = STATUS_SUCCESS;
  CELL *t = deref(module);
  if (!is_atom(*t)) return _Pbureterr(ERR_ARGUMENT, 0);
  return _Pbuatom(name, _Pmfindas(entry_name_string(atom_of(*t)).c_str()));
}
