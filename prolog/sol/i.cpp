// i.cpp: streams. Sixteen file control blocks: 0-2 user input, output and error (never
// freed), 3 the log, 4-15 files and pipes opened by name. A block is free when its name
// is 0, and then its fp is 0. Nothing here raises an error: failures leave a code in
// _Pierr for the builtin that started the operation. Names reach the C library as bytes
// of the code setting, bounded; a file name in a pipe command line is quoted for /bin/sh.
#include "i.h"
#include "i_hooks.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "cxmain_signal.h"
#include "cxmain_start.h"
#include "m1.h"
#include "s.h"

fcb _Pifcb[16];
fcb *_Pinfcb = &_Pifcb[0];
fcb *_Poutfcb = &_Pifcb[1];
int _Pierr = 0;
int _Pitopline = 1, _Pierrline = 1;
int (*PeventHook)(int fd) = nullptr;
void (*_Pisink)(int stream, unsigned code) = nullptr;

// 1 when the last read from standard input failed and the character must be read again.
static int getcstate = 0;
// True when the last read from standard input met the end of input; a byte read clears it.
static bool user_input_ended = false;

// Byte limits of names, the terminating zero byte included.
constexpr size_t NAME_BYTES = 4096;
constexpr size_t RENAME_BYTES = 1024;
constexpr size_t PIPE_LINE_BYTES = 512;

// Where the terminal's cursor is, as far as this program can tell: user output and user
// error share the screen, so both move it; a line typed at a terminal ends its line there
// too (the terminal echoes it), while a line from a pipe or file is not seen at all.
static long term_line = 0, term_column = 0;
static bool input_echoes = false;

static void terminal_moved(unsigned code) {
  if (code == '\n') {
    ++term_line;
    term_column = 0;
  } else {
    ++term_column;
  }
}

// ---- front end ----

// Output meant for the terminal goes to the graphical front end that system cell 27
// selects (true: Tcl hooks, *: Java hooks). A code is handed over alone (text 0) or a
// whole text at once.
static bool front_end_takes_output(unsigned code, const char *text) {
  return _Pfront_output(code, text) != 0;
}

static unsigned host_button_answer(const char *buttons) { return _Pfront_button(buttons); }

// ---- names ----

// The bytes of an atom's name in the code setting, zero-terminated, into buf. False
// with _Pierr set when the name does not fit (ENAMETOOLONG) or holds a zero byte, which
// would silently name another file (EINVAL).
static bool name_bytes(CELL atom, char *buf, size_t size) {
  const CELL *box = atom_name(atom);
  CELL n = upayload(box[0]);
  size_t len = 0;
  for (CELL i = 0; i < n; ++i) {
    unsigned c = string_code(box, i);
    unsigned char bytes[2];
    int count = 1;
    bytes[0] = static_cast<unsigned char>(_Puktoa0(c));
    if (c >= 256 && _Puktoa0l != 0) bytes[count++] = static_cast<unsigned char>(_Puktoa0l);
    if (bytes[0] == 0) {
      _Pierr = EINVAL;
      return false;
    }
    if (len + count + 1 > size) {
      _Pierr = ENAMETOOLONG;
      return false;
    }
    for (int k = 0; k < count; ++k) buf[len++] = char(bytes[k]);
  }
  buf[len] = 0;
  return true;
}

// Appends text to buf (holding len bytes); false when the result would not fit.
static bool append(char *buf, size_t &len, size_t size, const char *text) {
  size_t n = strlen(text);
  if (len + n + 1 > size) return false;
  memcpy(buf + len, text, n + 1);
  len += n;
  return true;
}

// A pipe command line: the command, then a blank and the file name when both are other
// than []. The command is the user's own shell text; the file name is one argument, so it
// is single-quoted with each ' written as '\''. False with _Pierr set when the line
// does not fit in buf.
static bool i_pname(CELL command, CELL name, char *buf, size_t size) {
  char text[NAME_BYTES];
  if (!name_bytes(command, buf, size)) return false;
  size_t len = strlen(buf);
  if (name == _P_nil || command == _P_nil) return true;
  if (!name_bytes(name, text, sizeof text)) return false;
  bool fits = append(buf, len, size, " '");
  for (const char *p = text; fits && *p; ++p) {
    char one[2] = {*p, 0};
    fits = append(buf, len, size, *p == '\'' ? "'\\''" : one);
  }
  if (fits) fits = append(buf, len, size, "'");
  if (!fits) _Pierr = ENAMETOOLONG;
  return fits;
}

// ---- blocks ----

static bool in_use(const fcb *b) { return b->name != 0; }
static bool is_terminal_stream(const fcb *b) { return b->fp == stdout || b->fp == stderr; }
static bool log_open() { return in_use(&_Pifcb[STREAM_LOG]); }

// The block for name and kind: user's own block, a block in use with the same name,
// kind and (when given) command, else the first free block of 4-15; 0 when none. A pipe
// cannot be called user: the user blocks are not pipes.
static fcb *i_find(CELL name, unsigned kind, CELL command) {
  if (name == _P_user) return kind <= FCB_WRITE ? &_Pifcb[kind] : nullptr;
  for (int i = 4; i < 16; ++i) {
    fcb *b = &_Pifcb[i];
    if (b->name == name && b->kind == kind && (command == 0 || b->command == command)) return b;
  }
  for (int i = 4; i < 16; ++i)
    if (!in_use(&_Pifcb[i])) return &_Pifcb[i];
  return nullptr;
}

// Closes the block's stream (the block itself stays as it is).
static void iclose(fcb *b) {
  if (!b->fp) return;
  int rc = (b->kind == FCB_PIPE_READ || b->kind == FCB_PIPE_WRITE) ? pclose(b->fp) : fclose(b->fp);
  if (rc == -1) _Pierr = errno;
  b->fp = nullptr;
}

static void take_block(fcb *b, FILE *fp, CELL name, CELL command, unsigned kind) {
  b->name = name;
  b->command = command;
  b->fp = fp;
  b->kind = uint8_t(kind);
  b->eof = 0;
  b->pushback = 0;  // a code pushed back into the block's last stream is not this one's
  b->reader = nullptr;
  if (kind == FCB_READ || kind == FCB_PIPE_READ) {
    b->line = 1;
    b->fname = name;
  }
}

// Selects the block for name and kind, opening it when it is free.
static void open_block(CELL name, unsigned kind, CELL command, const char *mode) {
  fcb *b = i_find(name, kind, command);
  if (!b) {
    _Pierr = IOERR_TOO_MANY;
    return;
  }
  bool input = kind == FCB_READ || kind == FCB_PIPE_READ;
  if (!in_use(b)) {
    FILE *fp;
    if (kind == FCB_PIPE_READ || kind == FCB_PIPE_WRITE) {
      char line[PIPE_LINE_BYTES];
      if (!i_pname(command, name, line, sizeof line)) return;
      fp = popen(line, input ? "r" : "w");
    } else {
      char path[NAME_BYTES];
      if (!name_bytes(name, path, sizeof path)) return;
      fp = fopen(path, mode);
      // A directory opens for reading but yields no text.
      struct stat st;
      if (fp && input && fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
        fclose(fp);
        fp = nullptr;
        errno = EISDIR;
      }
    }
    if (!fp) {
      _Pierr = errno;
      if (input) _Piopenerr = errno;
      return;
    }
    take_block(b, fp, name, command, kind);
  }
  if (input)
    _Pinfcb = b;
  else
    _Poutfcb = b;
}

// ---- start and reset ----

void _Piinit() {
  _Pifcb[0] = fcb{_P_user, 0, stdin, FCB_READ, 0, 1, 0, 0, nullptr};
  _Pifcb[1] = fcb{_P_user, 0, stdout, FCB_WRITE, 0, 1, 0, 0, nullptr};
  _Pifcb[2] = fcb{0, 0, stderr, FCB_WRITE, 0, 1, 0, 0, nullptr};
  _Pinfcb = &_Pifcb[0];
  _Poutfcb = &_Pifcb[1];
  _Pitopline = _Pierrline = 1;
  input_echoes = isatty(fileno(stdin)) != 0;
}

void _Pireset() {
  _Piseen();
  _Pitold();
  for (int i = 4; i < 16; ++i) {
    fcb *b = &_Pifcb[i];
    if (!in_use(b)) continue;
    iclose(b);
    b->name = 0;
  }
}

CELL _Picurrent_file() { return _Pinfcb->fname ? _Pinfcb->fname : _Pinfcb->name; }

int _Piuser_ended() { return user_input_ended ? 1 : 0; }

void _Piterminal_position(long *line, long *column) {
  *line = term_line;
  *column = term_column;
}

// ---- opening and closing ----

int _Piopenerr = 0;

void _Pisee(CELL name) { open_block(name, FCB_READ, 0, "r"); }

void _Piseetext(CELL name, const char *text) {
  fcb *b = i_find(name, FCB_READ, 0);
  if (!b || in_use(b)) {
    _Pierr = IOERR_TOO_MANY;
    return;
  }
  FILE *fp = fmemopen(const_cast<char *>(text), strlen(text), "r");
  if (!fp) {
    _Pierr = errno;
    return;
  }
  take_block(b, fp, name, 0, FCB_READ);
  _Pinfcb = b;
}
void _Piseepipe(CELL name, CELL command) { open_block(name, FCB_PIPE_READ, command, "r"); }
void _Pitell(CELL name, const char *mode) { open_block(name, FCB_WRITE, 0, mode); }
void _Pitellpipe(CELL name, CELL command) { open_block(name, FCB_PIPE_WRITE, command, "w"); }

void _Piseen() {
  if (_Pinfcb == &_Pifcb[0]) return;
  iclose(_Pinfcb);
  _Pinfcb->name = 0;
  _Pinfcb->fname = 0;
  _Pinfcb = &_Pifcb[0];
}

int _Piseeprogram(CELL name, CELL *reader) {
  fcb *b = i_find(name, FCB_READ, 0);
  if (b && in_use(b) && b->reader) return -1;
  bool fresh = b && !in_use(b);
  open_block(name, FCB_READ, 0, "r");
  if (_Pierr) return 0;
  // A block the program opened itself stays the program's: an abort leaves it open.
  if (fresh) b->reader = reader;
  return 1;
}

void _Piclose_programs(const CELL *frame) {
  for (int i = 4; i < 16; ++i) {
    fcb *b = &_Pifcb[i];
    if (!in_use(b) || !b->reader || b->reader >= frame) continue;
    iclose(b);
    b->name = 0;
    b->fname = 0;
    b->reader = nullptr;
    if (_Pinfcb == b) _Pinfcb = &_Pifcb[STREAM_USER_IN];
  }
}

void _Pitold() {
  if (_Poutfcb == &_Pifcb[1]) return;
  iclose(_Poutfcb);
  _Poutfcb->name = 0;
  _Poutfcb = &_Pifcb[1];
}

void _Pi_close(CELL name) {
  fcb *in = i_find(name, FCB_READ, 0);
  if (in && in != &_Pifcb[0] && in_use(in)) {
    iclose(in);
    in->name = 0;
    in->fname = 0;
    in->line = 1;
    if (_Pinfcb == in) _Pinfcb = &_Pifcb[0];
  }
  fcb *out = i_find(name, FCB_WRITE, 0);
  if (out && out != &_Pifcb[1] && in_use(out)) {
    iclose(out);
    out->name = 0;
    out->line = 1;
    if (_Poutfcb == out) _Poutfcb = &_Pifcb[1];
  }
  _Pierrline = _Pitopline = 1;
}

void _Pi_line(const char *text, int line) {
  _Pinfcb->line = uint16_t(line);
  _Pierrline = line;
  if (!text || strcmp(text, "-") == 0) return;
  _Pinfcb->fname = text[0] ? _Pmfindas(text) : 0;
}

// ---- the log ----

void _Pilog(CELL name) {
  _Pinolog();
  char path[NAME_BYTES];
  if (!name_bytes(name, path, sizeof path)) return;
  FILE *fp = fopen(path, "a");
  if (!fp) {
    _Pierr = errno;
    return;
  }
  take_block(&_Pifcb[STREAM_LOG], fp, name, 0, FCB_WRITE);
}

void _Pinolog() {
  fcb *b = &_Pifcb[STREAM_LOG];
  if (!in_use(b)) return;
  iclose(b);
  b->name = 0;
}

// ---- renaming ----

void _Pirename(CELL oldname, CELL newname) {
  char oldtext[RENAME_BYTES], newtext[RENAME_BYTES];
  if (!name_bytes(oldname, oldtext, sizeof oldtext)) return;
  if (newname == _P_nil)
    newtext[0] = 0;
  else if (!name_bytes(newname, newtext, sizeof newtext))
    return;
  _Pi_close(oldname);
  if (newtext[0] == 0) {
    unlink(oldtext);  // deleting a file that is not there is no failure
    return;
  }
  _Pi_close(newname);
  if (rename(oldtext, newtext) != 0) _Pierr = errno;
}

// ---- reading ----

static bool has_buffered_input(FILE *fp) { return fp->_IO_read_ptr < fp->_IO_read_end; }

// Lets the front end's event hook run until it says input may be read. The hook may run
// Prolog goals; the register block is put back as it was. The copy lives on the C stack
// so that a read inside the hook keeps its own.
static void wait_for_event(FILE *fp) {
  Q saved;
  memcpy(&saved, &P, sizeof P);
  while (PeventHook(fileno(fp)) == 0) {
  }
  memcpy(&P, &saved, sizeof P);
}

// Copies one byte to the log as it is (no encoding) and flushes the log.
static void log_byte(unsigned char byte) {
  FILE *log = _Pifcb[STREAM_LOG].fp;
  putc(byte, log);
  fflush(log);
}

// One byte of the block's stream; 0 at the end of input. Standard input never ends for
// good: its indicators are cleared so that a terminal may deliver more.
static unsigned igetchar(fcb *b) {
  if (PeventHook && !has_buffered_input(b->fp)) wait_for_event(b->fp);
  getcstate = 0;
  bool user = b->fp == stdin;
  // A signal that came after the last step but before this wait is served now, not
  // after the next line has been typed.
  if (user) _Ppserve(1);
  errno = 0;
  int c = getc(b->fp);
  if (c != EOF) {
    if (user) {
      user_input_ended = false;
      if (log_open()) log_byte(static_cast<unsigned char>(c));
      if (c == '\n' && input_echoes) terminal_moved('\n');
    } else if (c == '\n') {
      b->line++;
    }
    return unsigned(c);
  }
  if (ferror(b->fp)) {
    int err = errno;
    if (user) {
      clearerr(stdin);
      // An interrupted read is tried again; any other failure of standard input would
      // fail the same way forever, so it reads as the end of input.
      if (err == EINTR) {
        _Ppserve(1);
        getcstate = 1;
        return 0;
      }
      user_input_ended = true;
      return 0;
    }
    if (err != EPIPE) _Pierr = IOERR_EOF;
  }
  if (user) {
    clearerr(stdin);
    user_input_ended = true;
    return 0;
  }
  if (b->eof == END_OF_FILE) _Pierr = IOERR_EOF;
  b->eof = END_OF_FILE;
  return 0;
}

// True when the 0 just read from the block was its end of input, not a zero byte.
static bool ended(const fcb *b) {
  return b->fp == stdin ? user_input_ended : b->eof == END_OF_FILE;
}

// The next character of the block, decoded by the code setting. A multi-byte character
// cut short by the end of input is dropped and the end is returned.
static unsigned decode_next(fcb *b) {
  for (;;) {
    unsigned first = igetchar(b);
    if (getcstate) continue;
    if (first < 0x80) return first;
    if (P.kanjicode == 1 && ((first >= 0xA0 && first <= 0xDF) || first >= 0xFD)) return first;
    unsigned b1 = igetchar(b);
    if (getcstate) continue;
    if (b1 == 0 && ended(b)) return 0;
    if (P.kanjicode == 0 && first == 0x8E) return 0x100 | b1;
    if (P.kanjicode == 0 && first == 0x8F) {
      unsigned b2 = igetchar(b);
      if (getcstate) continue;
      if (b2 == 0 && ended(b)) return 0;
      return (0x8000 | (b1 << 8) | (b2 & 0x7F)) & 0xFFFF;
    }
    return _Psjistok(first, b1);
  }
}

unsigned _Piget0(int which) {
  P.iowait = 1;
  fcb *b = which == STREAM_USER_IN ? &_Pifcb[0] : _Pinfcb;
  unsigned code = b->pushback;
  if (code == 0) code = b->fp ? decode_next(b) : 0;
  P.iowait = 0;
  b->pushback = 0;
  return code;
}

void _Piunget(int which, unsigned code) {
  fcb *b = which == STREAM_USER_IN ? &_Pifcb[0] : _Pinfcb;
  b->pushback = uint16_t(code);
}

unsigned _Piget1(const char *prompt, const char *buttons) {
  _Piputas(STREAM_USER_ERR, prompt);
  unsigned answer = host_button_answer(buttons);
  if (answer != 0) return answer;
  unsigned first = _Piget0(STREAM_USER_IN);
  if (first == 0 && user_input_ended) return first;
  // The rest of the line is dropped; the end of input ends the line too.
  for (unsigned c = first; c != '\n';) {
    c = _Piget0(STREAM_USER_IN);
    if (c == 0 && user_input_ended) break;
  }
  return first;
}

// ---- writing ----

static fcb *output_block(int stream) {
  return stream >= 0 && stream <= STREAM_LOG ? &_Pifcb[stream] : _Poutfcb;
}

// The stream a writer may use: none for the closed log, and none for user input (stream
// 0), whose flush would throw away buffered input.
static FILE *writable(const fcb *b) {
  return b->kind == FCB_WRITE || b->kind == FCB_PIPE_WRITE ? b->fp : nullptr;
}

// Write errors are looked at after every character and every flush. On standard output they are
// cleared without a report, except a broken pipe: nobody reads the output any more, so
// the process ends, as Unix tools do, instead of failing write after write (a repeat
// loop would spin for ever). Elsewhere the error is left for the builtin and the
// indicator cleared, so that each failing write is reported by its own builtin.
static void check_write(FILE *fp) {
  if (!ferror(fp)) return;
  int err = errno;
  clearerr(fp);
  if (fp != stdout) _Pierr = err ? err : EIO;
  else if (err == EPIPE) Pexit(1);
}

// Writes one code to a block; a raw code is a byte of an already converted text and is
// written as it stands.
static void put_to(fcb *b, unsigned code, bool raw) {
  FILE *fp = writable(b);
  if (!fp) return;
  if (is_terminal_stream(b)) {
    terminal_moved(code);
    if (log_open()) {
      put_to(&_Pifcb[STREAM_LOG], code, raw);
      fflush(_Pifcb[STREAM_LOG].fp);
    }
    if (front_end_takes_output(code, nullptr)) return;
  }
  errno = 0;
  if (code < 0x80 || (raw && code < 0x100)) {
    putc(int(code), fp);
  } else if (P.kanjimode) {
    unsigned char bytes[4];
    int n = _Pktosjis(code, bytes);
    for (int k = 0; k < n && k < 4; ++k) putc(bytes[k], fp);
  } else {
    putc(int(_Puktoa0(code) & 0xFF), fp);
    if (_Puktoa0l != 0) putc(_Puktoa0l & 0xFF, fp);
  }
  check_write(fp);
}

static bool is_sink(int stream) { return stream == STREAM_SINK || stream == STREAM_SINK + 1; }

void _Piput(int stream, unsigned code) {
  code &= 0xFFFF;
  if (is_sink(stream)) {
    if (_Pisink) _Pisink(stream, code);
    return;
  }
  put_to(output_block(stream), code, false);
}

void _Piflush(int stream) {
  FILE *fp = writable(output_block(stream));
  if (!fp) return;  // fflush(0) would flush every stream
  errno = 0;
  fflush(fp);
  check_write(fp);
}

void _Pinl(int stream) {
  _Piput(stream, '\n');
  _Piflush(stream);
}

void _Piputstr(int stream, const CELL *box) {
  CELL n = upayload(box[0]);
  for (CELL i = 0; i < n; ++i) _Piput(stream, string_code(box, i));
  _Piflush(stream);
}

void _Piputqstr(int stream, const CELL *box) {
  CELL n = upayload(box[0]);
  for (CELL i = 0; i < n; ++i) {
    unsigned c = string_code(box, i);
    if (c == '\'' || c == '\\') _Piput(stream, c);
    _Piput(stream, c);
  }
  _Piflush(stream);
}

void _Piputks(int stream, const uint16_t *codes) {
  for (; *codes; ++codes) {
    unsigned c = P.kanjimode ? *codes : _Puktoa(*codes);
    if (c == '"') _Piput(stream, c);
    _Piput(stream, c);
  }
  _Piflush(stream);
}

// A byte text goes out byte for byte: bytes of 128 and above are already in the code
// setting and are not encoded again.
void _Piputas(int stream, const char *bytes) {
  if (is_sink(stream)) {
    for (const char *p = bytes; *p; ++p) _Piput(stream, static_cast<unsigned char>(*p));
    return;
  }
  fcb *b = output_block(stream);
  if (is_terminal_stream(b) && front_end_takes_output(0, bytes)) return;
  for (const char *p = bytes; *p; ++p) put_to(b, static_cast<unsigned char>(*p), true);
  _Piflush(stream);
}

void _Piputastr(int stream, const CELL *box) { _Piputas(stream, _Pustrtoas(box)); }

// ---- messages ----

int _Pimess_on() {
  return isatty(fileno(stdout)) && _Pmem[MEM_QUIET] != make_atom(_P_true);
}

void _Pimess(const char *text) {
  if (_Pimess_on()) _Piputas(STREAM_USER_OUT, text);
}

void _Pierrmess(const char *text) { _Piputas(STREAM_USER_ERR, text); }

void _Pbfpipe_error() { _Pierr = IOERR_PIPE; }
