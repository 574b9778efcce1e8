// os.h: the tokenizer: tokens of one clause from a source of 16-bit codes, syntax-error
// reports, and the character classes the writer shares (symbol characters, atom classes).
#ifndef ORV_OS_H
#define ORV_OS_H

#include "prolog.h"

// A source of 16-bit codes, called with its argument; 0 is the end of the input.
// _Piget0 is the stream reader (argument 0 user input, 4 the current input).
typedef unsigned (*kchar_source)(int);

// Token classes.
enum TokenClass : uint16_t {
  TK_ERROR = 0,      // unexpected character, malformed number, error already reported
  TK_EOF = 1,        // end of a stream
  TK_END = 2,        // end of clause
  TK_RPAREN = 3,
  TK_LPAREN = 4,
  TK_ATOM = 5,       // name, symbol atom, quoted atom or ";"
  TK_BAR = 6,
  TK_COMMA = 7,
  TK_RBRACKET = 8,
  TK_LBRACKET = 9,
  TK_RBRACE = 10,
  TK_LBRACE = 11,
  TK_STRCODE = 12,   // one code of a double-quoted string
  TK_STRSTART = 13,
  TK_STREND = 14,
  TK_FLOAT = 15,
  TK_INT = 16,       // an integer that fits int64 (also 0'c)
  TK_FUNCTOR = 17,   // a name, symbol atom or quoted atom directly followed by "("
  TK_VAR = 18,
  TK_SOLO = 19,      // !, [], {}
  TK_BIGINT = 20     // an integer beyond int64: an integer box on the global stack
};

// The value of a token.
union token_value {
  CELL atom;         // atom number (classes 3-8, 10, 17, 19)
  int64_t i;         // integer, string code or variable number
  double d;          // float
  CELL *box;         // big integer
};

// The token record; one instance, overwritten by every scan.
struct token {
  uint16_t cls;
  uint16_t line;     // current input's line just before the token's first character
  bool minus_digit;  // the atom "-" directly followed by a digit: a sign where an
                     // operand is expected (the parser decides)
  token_value v;
};

extern "C" {

extern token tokn;
// The parser's source and its argument.
extern kchar_source _Posgetk;
extern int _Posgetp;
// A backslash starts an escape inside quotes only in text read from a stream; with this
// word 0 a stream reads as text does, escapes kept as written (1 by default).
extern int _Posescapes;

// Start of a parse: empties the window, state 0, clears _Pierr.
void _Po_sinit(void);
// The next token (also in tokn).
token *_Po_scan(void);
// The next code of the source, or a pushed-back one; stored in the window.
unsigned _Pinput(void);
// Reports syntax error number message (0-7); a nonzero line becomes the error line.
void _Po_serror(int message, int line);
// Passes over the tokens up to the end of the clause (or of the input) unless it has
// been reached, reporting no error: a read given up halfway leaves the next clause.
void _Po_sskip(void);
// 1 for a symbol character, else 0.
int _Pissymbol(unsigned code);
// The writer's class of an atom's name: 0 name, 1 symbols, 2 needs quotes, or dflt.
int _Posatomtyp(CELL atom, int dflt);

}  // extern "C"

#endif
