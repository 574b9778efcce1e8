// bload.cpp: compiled modules as shared objects: $cc/1 runs the C compiler on a
// generated C file, $load/3 links object files into a temporary shared object, opens it
// and calls its initialiser, $unload/1 closes it again, $link/3 links object files into
// one, and $tmp/1 reserves a fresh name. Every command is started with fork and execvp
// on a vector of words, so no file or module name can change what a command does; an
// interrupt that ends a command goes on to the run. Loaded objects whose code a
// procedure still names are never closed.
#include "bload.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "bf_cname.h"
#include "bs1.h"
#include "bu0.h"
#include "bu1.h"
#include "cxmain.h"
#include "cxmain_start.h"
#include "i.h"
#include "m1.h"
#include "s.h"

using Words = std::vector<std::string>;

// ---- commands ----

static Words split_words(const char *text) {
  Words words;
  std::string word;
  for (const char *c = text; *c; ++c) {
    if (*c == ' ' || *c == '\t' || *c == '\n') {
      if (!word.empty()) words.push_back(word);
      word.clear();
    } else {
      word += *c;
    }
  }
  if (!word.empty()) words.push_back(word);
  return words;
}

static bool exists(const std::string &path) {
  struct stat s {};
  return stat(path.c_str(), &s) == 0;
}

// The words of a list of files given as one text, read as the shell reads words: a
// part between single quotes or after a backslash is taken as it stands, blanks in it
// included. A word without quotes that does not name an existing file is joined with
// the unquoted words after it while that names one (a module name with a blank, given
// without quotes).
static Words file_words(const char *text) {
  struct Word {
    std::string text;
    bool quoted;
  };
  std::vector<Word> parts;
  Word word{"", false};
  bool open = false, started = false;
  for (const char *c = text; *c; ++c) {
    if (open) {
      if (*c == '\'') open = false;
      else word.text += *c;
    } else if (*c == '\'') {
      open = started = word.quoted = true;
    } else if (*c == '\\' && c[1]) {
      word.text += *++c;
      started = word.quoted = true;
    } else if (*c == ' ' || *c == '\t' || *c == '\n') {
      if (started) parts.push_back(word);
      word = Word{"", false};
      started = false;
    } else {
      word.text += *c;
      started = true;
    }
  }
  if (started) parts.push_back(word);
  Words files;
  for (size_t i = 0; i < parts.size(); ++i) {
    std::string joined = parts[i].text;
    size_t end = i;
    for (size_t j = i + 1; !parts[i].quoted && j < parts.size() && !parts[j].quoted &&
                           !exists(parts[i].text);
         ++j) {
      joined += " " + parts[j].text;
      if (exists(joined)) {
        end = j;
        break;
      }
    }
    files.push_back(end == i ? parts[i].text : joined);
    i = end;
  }
  return files;
}

// The command as a line for the informational message, each word that needs it in
// single quotes, as a shell would read it back.
static std::string command_line(const Words &argv) {
  std::string line;
  for (const std::string &w : argv) {
    if (!line.empty()) line += ' ';
    bool plain = !w.empty() && w.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                   "0123456789-_./=+,:@%") == std::string::npos;
    if (plain) {
      line += w;
      continue;
    }
    line += '\'';
    for (char c : w) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += '\'';
  }
  return line;
}

static volatile sig_atomic_t interrupted = 0;  // SIGINT came while a command ran

static void note_interrupt(int) { interrupted = 1; }

// The exit status of a command that an interrupt ended; the interrupt itself goes on to
// the run, which serves it as it serves any other.
constexpr int STATUS_INTERRUPTED = -1;

// Runs the program argv[0] with its words and waits for it: its exit status, 128 + the
// signal that ended it, 127 when it could not be started, or STATUS_INTERRUPTED. An
// interrupt typed at the terminal reaches the command too; once the command has ended,
// it is raised again for the engine's own handler.
static int run_command(const Words &argv) {
  std::vector<char *> words;
  for (const std::string &w : argv) words.push_back(const_cast<char *>(w.c_str()));
  words.push_back(nullptr);
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    execvp(words[0], words.data());
    _exit(127);
  }
  if (pid < 0) return 127;
  struct sigaction note {}, saved {};
  note.sa_handler = note_interrupt;
  sigemptyset(&note.sa_mask);
  interrupted = 0;
  if (!_Pinjvm) sigaction(SIGINT, &note, &saved);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!_Pinjvm) sigaction(SIGINT, &saved, nullptr);
  if (interrupted || (WIFSIGNALED(status) && WTERMSIG(status) == SIGINT && !_Pinjvm)) {
    raise(SIGINT);
    return STATUS_INTERRUPTED;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 127;
}

static int show_and_run(const Words &argv) {
  _Pimess((command_line(argv) + "\n").c_str());
  return run_command(argv);
}

// ---- texts of arguments ----

// Lengths the commands accept for a library list and for the object lists.
constexpr size_t MAX_LIBS = 511;
constexpr size_t MAX_LIST = 1023;

// An atom or a code list as bytes, refused when longer than limit.
static bool text_of(CELL *term, size_t limit, std::string &out) {
  const char *text = _Pbugetasc(term);
  if (!text || strlen(text) > limit) return false;
  out = text;
  return true;
}

static bool atom_text(CELL *term, std::string &out) {
  CELL *t = deref(term);
  if (!is_atom(*t)) return false;
  out = _Puasofatom(t);
  return true;
}

static int done(int ok) {
  P.status = ok ? STATUS_SUCCESS : STATUS_FAIL;
  return ok;
}

// ---- loaded objects ----

// One per object name ever loaded: the open handle, or none once it has been closed.
// Objects that could not be closed because procedures still named their code stay open
// for the life of the process.
struct LoadedObject {
  std::string name;
  void *handle;
};
static std::vector<LoadedObject> objects;

static LoadedObject *object_named(const std::string &name) {
  for (LoadedObject &o : objects)
    if (o.name == name) return &o;
  return nullptr;
}

struct CodeRange {
  uintptr_t base;
  uintptr_t low, high;
};

static int find_segments(struct dl_phdr_info *info, size_t, void *data) {
  auto *r = static_cast<CodeRange *>(data);
  if (info->dlpi_addr != r->base) return 0;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr) &h = info->dlpi_phdr[i];
    if (h.p_type != PT_LOAD) continue;
    uintptr_t from = info->dlpi_addr + h.p_vaddr, to = from + h.p_memsz;
    if (r->low == 0 || from < r->low) r->low = from;
    if (to > r->high) r->high = to;
  }
  return 1;
}

// Whether some procedure's entry, or a value of a procedure record, lies in the object.
static bool still_named(void *handle) {
  struct link_map *map = nullptr;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || !map) return true;
  CodeRange r{uintptr_t(map->l_addr), 0, 0};
  dl_iterate_phdr(find_segments, &r);
  if (r.high == 0) return true;
  for (long a = 1; a < P.atomprime; ++a) {
    if (!P.atomtab[a]) continue;
    atomrec *rec = atom_record(CELL(a));
    if (!rec) continue;
    for (proprec *p = rec->props; p; p = p->next) {
      uintptr_t v = reinterpret_cast<uintptr_t>(p->value);
      if (v >= r.low && v < r.high) return true;
    }
  }
  return false;
}

static void close_object(LoadedObject *o) {
  if (!o->handle) return;
  if (!still_named(o->handle)) dlclose(o->handle);
  o->handle = nullptr;
}

// The module of an object: the base name of the file up to its first ".o".
static std::string object_module(const std::string &file) {
  size_t slash = file.rfind('/');
  std::string base = slash == std::string::npos ? file : file.substr(slash + 1);
  size_t dot = base.find(".o");
  if (dot != std::string::npos) base.resize(dot);
  return base;
}

// The initialiser of the object's module. Whether a module's own name could serve
// depends on the symbols of the program that compiled it, so the other form is looked
// for too: an object compiled by another program still loads.
static void *find_initialiser(void *handle, const std::string &module) {
  CELL atom = _Pmfindas(module.c_str());
  std::string entry = entry_name_string(atom);
  if (void *init = dlsym(handle, entry.c_str())) return init;
  std::string other = entry == module ? coded_entry_name(atom) : module;
  return dlsym(handle, other.c_str());
}

// Links the files with the libraries into a temporary shared object, opens it and
// returns its initialiser with the handle, or 0 after the message of what failed.
static void (*open_object(const std::string &name, const std::string &libs, void **handle))() {
  Words files = file_words(name.c_str());
  if (files.empty()) return nullptr;
  std::string module = object_module(files[0]);
  std::string entry = entry_name_string(_Pmfindas(module.c_str()));
  char shared[] = "/tmp/ovtXXXXXX";
  int fd = mkstemp(shared);
  if (fd < 0) {
    fprintf(stderr, "$load: no temporary file: %s\n", strerror(errno));
    return nullptr;
  }
  close(fd);
  // Symbolic binding keeps a module's calls of its own functions inside it, also when
  // an earlier object of the same module is still open.
  Words argv{"ld", "-shared", "-Bsymbolic", "-e", entry, "-o", shared};
  argv.insert(argv.end(), files.begin(), files.end());
  Words l = split_words(libs.c_str());
  argv.insert(argv.end(), l.begin(), l.end());
  if (run_command(argv) != 0) {
    unlink(shared);
    return nullptr;
  }
  void *h = dlopen(shared, RTLD_NOW | RTLD_LOCAL);
  unlink(shared);
  if (!h) {
    fprintf(stderr, "%s\n", dlerror());
    return nullptr;
  }
  void *init = find_initialiser(h, module);
  if (!init) {
    fprintf(stderr, "$load: %s has no initialiser %s\n", name.c_str(), entry.c_str());
    dlclose(h);
    return nullptr;
  }
  *handle = h;
  return reinterpret_cast<void (*)()>(init);
}

extern "C" {

void *_Pdload(const char *name, const char *, const char *libs) {
  void *handle = nullptr;
  void (*init)() = open_object(name, libs ? libs : "", &handle);
  if (!init) return nullptr;
  // The new object registers its procedures over the old ones first; only then can
  // the old object be closed, when nothing names its code any more.
  init();
  // The object is known by its files, however they were quoted: one name is the file
  // that $unload/1 gets.
  std::string key;
  for (const std::string &f : file_words(name)) key += (key.empty() ? "" : " ") + f;
  LoadedObject *o = object_named(key);
  if (o) {
    close_object(o);
    o->handle = handle;
  } else {
    objects.push_back(LoadedObject{key, handle});
  }
  return reinterpret_cast<void *>(init);
}

void _Pdunload(const char *name) {
  if (LoadedObject *o = object_named(name)) close_object(o);
}

// ---- builtins ----

int _3_load(CELL *file, CELL *, CELL *libs) {
  std::string name, libtext;
  if (!text_of(libs, MAX_LIBS, libtext) || !text_of(file, MAX_LIST, name)) return done(0);
  return done(_Pdload(name.c_str(), nullptr, libtext.c_str()) != nullptr);
}

int _1_unload(CELL *file) {
  std::string name;
  if (!atom_text(file, name)) return done(0);
  _Pdunload(name.c_str());
  return done(1);
}

int _0_unload() { return done(1); }

int _3_link(CELL *out, CELL *objs, CELL *libs) {
  std::string output, objtext, libtext;
  if (!atom_text(out, output) || !text_of(objs, MAX_LIST, objtext) ||
      !text_of(libs, MAX_LIST, libtext))
    return done(0);
  Words argv{"ld", "-r", "-o", output};
  Words o = file_words(objtext.c_str()), l = split_words(libtext.c_str());
  argv.insert(argv.end(), o.begin(), o.end());
  argv.insert(argv.end(), l.begin(), l.end());
  return done(show_and_run(argv) == 0);
}

// The compiler's messages go to standard error as it writes them; a compiler that
// fails (or cannot be started) is reported with its status and $cc fails, as it does
// without a word when an interrupt ended the compiler.
int _1_cc(CELL *cfile) {
  std::string file;
  if (!atom_text(cfile, file)) return done(0);
  const char *cc = getenv("CC"), *cflags = getenv("CFLAGS");
  Words argv = split_words(cc ? cc : "cc");
  if (argv.empty()) argv.push_back("cc");
  Words flags = split_words(cflags ? cflags : "-O -fPIC");
  argv.insert(argv.end(), flags.begin(), flags.end());
  argv.push_back("-c");
  argv.push_back(std::string("-I") + library_directory());
  argv.push_back(file);
  int status = show_and_run(argv);
  if (status == STATUS_INTERRUPTED) return done(0);
  if (status != 0) {
    fprintf(stderr, "$cc: %s ended with status %d\n", argv[0].c_str(), status);
    fflush(stderr);
    return done(0);
  }
  return done(1);
}

// $cfunc(Goal): the procedure that Goal calls is a C builtin that compiled code may call
// in line: the program exports its function under the C name of Goal's predicate, so a
// loaded module finds it by that name, and it does not set up a goal of its own, which
// only a call of the predicate can continue from.
int _1_cfunc(CELL *goal) {
  CELL *g = deref(goal);
  if (!is_atom(*g) && !is_functor(*g)) return done(0);
  unsigned n = is_functor(*g) ? arity_of_word(g[1]) : 0;
  CELL atom = atom_of(*g);
  if (n > MAX_BUILTIN_ARGS || !atom_record(atom)) return done(0);
  proprec *r = _Pmprocof(atom, n, unsigned(P.curmod));
  if (!r || prop_kind(r) != K_BUILTIN || !r->value) return done(0);
  void *f = r->value;
  if (f == reinterpret_cast<void *>(_1call) || f == reinterpret_cast<void *>(_2_call))
    return done(0);
  return done(dlsym(RTLD_DEFAULT, cname_string(atom, n).c_str()) == f);
}

}  // extern "C"

// ---- temporary names ----

// Names reserved by $tmp/1: each is an empty file made by mkstemp in the current
// directory, removed (by its full path) when the process ends, so that no later $tmp/1
// gives it again while it is in use.
static std::vector<std::string> reserved;

static void remove_reserved() {
  for (const std::string &name : reserved) unlink(name.c_str());
}

extern "C" int _1_tmp(CELL *name) {
  P.status = STATUS_SUCCESS;
  char path[] = "orvXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return done(0);
  close(fd);
  char *dir = getcwd(nullptr, 0);
  if (reserved.empty()) atexit(remove_reserved);
  reserved.push_back(dir ? std::string(dir) + "/" + path : std::string(path));
  free(dir);
  return _Pbuatom(name, _Pmfindas(path));
}
