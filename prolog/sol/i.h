// i.h: the stream table and the character primitives. Readers take 16-bit codes from
// _Piget0, writers hand them to _Piput; failures leave a code in _Pierr. Blocks 0-2 are
// the user streams and are never freed; a free block has name 0.
#ifndef ORV_I_H
#define ORV_I_H

#include <cstdio>

#include "prolog.h"

// One file control block.
struct fcb {
  CELL name;          // atom number of the stream's name; 0: the block is free
  CELL command;       // atom number of the pipe command; 0 for files
  FILE *fp;
  uint8_t kind;       // 0 file read, 1 file written, 2 pipe read, 3 pipe written
  uint8_t eof;        // 15 once end of file has been returned
  uint16_t line;      // line number of an input block
  uint16_t pushback;  // code pushed back by unget; 0: none
  CELL fname;         // atom number of the file name shown in messages; 0: name
  CELL *reader;       // the frame of the consult that opened the block to read a program
                      // from; 0 for any other block
};

// The eof word of a block that has returned its end of file.
constexpr uint8_t END_OF_FILE = 15;

enum StreamKind : uint8_t { FCB_READ = 0, FCB_WRITE = 1, FCB_PIPE_READ = 2, FCB_PIPE_WRITE = 3 };

// Stream numbers: writers 0-3 the block, 4-97 the current output, 98 and 99 the
// term-to-text sink; readers 0 user input, any other the current input.
constexpr int STREAM_USER_IN = 0, STREAM_USER_OUT = 1, STREAM_USER_ERR = 2, STREAM_LOG = 3;
constexpr int STREAM_CURRENT = 5, STREAM_SINK = 98;

// Pending I/O errors besides errno values.
constexpr int IOERR_PIPE = 32, IOERR_TOO_MANY = 254, IOERR_EOF = 255, IOERR_SYNTAX = -9;

extern "C" {

extern fcb _Pifcb[16];
extern fcb *_Pinfcb, *_Poutfcb;
extern int _Pierr;
extern int _Pitopline, _Pierrline;
// The errno of the latest open of a file or pipe for reading that failed.
extern int _Piopenerr;
extern int (*PeventHook)(int fd);

void _Piinit(void);
void _Pireset(void);
void _Pisee(CELL name);
void _Piseepipe(CELL name, CELL command);
// Opens a text held in memory as a file named name, for reading, and selects it.
void _Piseetext(CELL name, const char *text);
void _Piseen(void);
// Opens the file name for the consult of frame reader to read a program from, and
// selects it: 1. -1 when a block of that name is being read as a program already
// (nothing changes), 0 when the file cannot be opened.
int _Piseeprogram(CELL name, CELL *reader);
// Closes every block that a consult whose frame lies below frame (is younger) reads a
// program from: an abort or a throw to an older frame has ended those consults.
void _Piclose_programs(const CELL *frame);
void _Pitell(CELL name, const char *mode);
void _Pitellpipe(CELL name, CELL command);
void _Pitold(void);
void _Pilog(CELL name);
void _Pinolog(void);
void _Pirename(CELL oldname, CELL newname);
void _Pi_close(CELL name);
void _Pi_line(const char *text, int line);
void _Piunget(int which, unsigned code);
unsigned _Piget0(int which);
unsigned _Piget1(const char *prompt, const char *buttons);
void _Piput(int stream, unsigned code);
void _Piputstr(int stream, const CELL *box);
void _Piputqstr(int stream, const CELL *box);
void _Piputks(int stream, const uint16_t *codes);
void _Piputas(int stream, const char *bytes);
void _Piputastr(int stream, const CELL *box);
void _Pinl(int stream);
void _Piflush(int stream);
// Informational messages reach user output only when standard output is a terminal
// and system cell 30 does not hold true; _Pimess_on() says whether they do.
int _Pimess_on(void);
void _Pimess(const char *text);
void _Pierrmess(const char *text);
void _Pbfpipe_error(void);

}  // extern "C"

// The file atom that messages and new atom records show for the current input: its
// file-name atom when it has one, else its name atom.
CELL _Picurrent_file();

// 1 when the last read of user input met the end of input (a later read may still get
// more from a terminal). Loops that wait for a particular character of user input stop
// on a 0 read while this holds.
int _Piuser_ended();

// The terminal's cursor: the lines it has ended (user output and user error written, and
// lines typed at a terminal) and the column on the current one.
void _Piterminal_position(long *line, long *column);

// The term-to-text sink that streams 98 and 99 feed (set by the term-text builtins).
extern void (*_Pisink)(int stream, unsigned code);

#endif
