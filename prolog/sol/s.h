// s.h: 16-bit characters (kchar) and their conversion to and from EUC and Shift-JIS
// bytes, the full-width table, the character conversion table and the text converters.
// Results in the work areas stay valid only until the next call that fills the same area.
#ifndef ORV_S_H
#define ORV_S_H

#include "prolog.h"

// An allocator of cells: the global-stack or the heap allocator.
typedef CELL *(*CellAllocator)(long n);

extern "C" {

// ---- work areas ----
alignas(8) extern char _Puwork1[4096];  // bytes, 16-bit strings (1023 codes), float texts
extern long _Pukslen;         // codes of the last _Puastoks result
extern int _Puktoa0l;         // second byte of the last two-byte _Puktoa0 result, else 0
extern uint16_t *_Pkbuf;      // the shared window: _Pksize + 2048 codes
extern long _Pksize;
extern uint16_t _Puktab[256]; // full-width counterpart of each byte
// Allocates _Pkbuf with _Pksize = 2048 when it does not exist yet (the reader calls it).
void _Pkbuf_init(void);

// ---- decoding and encoding (by P.kanjicode) ----
unsigned _Psjistok(unsigned b1, unsigned b2);
unsigned _Pktohsjis(unsigned c);
unsigned _Pktolsjis(unsigned c);
int _Pktosjis(unsigned c, unsigned char *buf);
uint16_t *_Puastoks(const char *bytes);
CELL _Pukstols(const char *bytes);           // a code list on the global stack

// ---- conversion and output ----
unsigned _Puktoa(unsigned c);
unsigned _Puktoa0(unsigned c);
unsigned _Puktoa1(unsigned c);
char *_Pustrtoas(const CELL *box);
char *_Puasofatom(CELL *term);
char *_Pulstoas(CELL *list);                 // 0 when not a proper code list

// ---- tables ----
void _Puinit(void);
int _2char_conversion(CELL *from, CELL *to);
void _Po_srealloc(void);

// ---- code strings, string boxes and lists ----
CELL *_Pustrof(const uint16_t *codes, long n, CellAllocator alloc);
long _Pulstoks(CELL *list, uint16_t *out, long max);
CELL *_Pukaddls(CELL *cell, unsigned code);
int _Puscmpks(const CELL *box, const uint16_t *codes, long n);
long _Puscmps(const CELL *box1, const CELL *box2);
int _Piskprint(unsigned c);
int _Pukstrtype(const uint16_t *codes, long n);

// ---- other ----
char *_Puftoa(double x);
// Makes the next _Puftoa read PROLOGPRINTREAL again; unit tests use it.
void _Puftoa_reset(void);
long _Pugetint(const char *text);
[[noreturn]] void _Puabend(const char *message);

}  // extern "C"

// Registers the reader's two window positions so that _Po_srealloc keeps them pointing
// at the same codes when the window moves.
void _Po_srealloc_track(uint16_t **first, uint16_t **second);

#endif
