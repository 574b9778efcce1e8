// bdir.cpp: directory reading and file times. One directory is open at a time and is
// read entry by entry with the file mode that stat gives each entry; entries that stat
// rejects are passed over. Names go to the system calls as they are, never to a shell;
// a name longer than the buffers is refused with ENAMETOOLONG or passed over.
#include "bdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bf1.h"
#include "bu0.h"
#include "cxmain.h"
#include "m1.h"
#include "s.h"

// ---- the open directory ----

static bool IsOpen = false;
static DIR *Mydp = nullptr;
static char Dirname[512];  // the directory's name followed by "/"

constexpr size_t path_size = 1024;  // the directory's name, "/" and an entry's name
constexpr size_t name_size = 256;   // an entry's name

static void close_directory() {
  if (!IsOpen) return;
  closedir(Mydp);
  Mydp = nullptr;
  IsOpen = false;
}

// The bytes of an atom ([] is the empty text) or of a proper code list; 0 for any other
// term. The text lives in a work buffer until the next conversion.
static const char *argument_text(CELL *t) {
  CELL *v = deref(t);
  if (is_atom(*v)) return atom_of(*v) == _P_nil ? "" : _Pustrtoas(atom_name(atom_of(*v)));
  return _Pulstoas(v);
}

static int open_directory(const char *name) {
  close_directory();
  size_t length = strlen(name);
  if (length + 2 > sizeof Dirname) return ENAMETOOLONG;
  memcpy(Dirname, name, length);
  Dirname[length] = '/';
  Dirname[length + 1] = 0;
  struct stat st;
  if (stat(name, &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return ENOTDIR;
  Mydp = opendir(name);
  if (!Mydp) return errno;
  IsOpen = true;
  return 0;
}

// Copies the next entry that stat accepts into name and gives its mode; 0 with an empty
// name at the end of the directory or when none is open.
static unsigned next_entry(char *name) {
  name[0] = 0;
  if (!IsOpen) return 0;
  size_t prefix = strlen(Dirname);
  char path[path_size];
  memcpy(path, Dirname, prefix);
  while (struct dirent *e = readdir(Mydp)) {
    size_t length = strlen(e->d_name);
    if (length >= name_size || prefix + length >= path_size) continue;
    memcpy(path + prefix, e->d_name, length + 1);
    struct stat st;
    if (stat(path, &st) != 0) continue;
    memcpy(name, e->d_name, length + 1);
    return unsigned(st.st_mode);
  }
  return 0;
}

// ---- $diropen/2, $dirent/2, $dirclose/0 ----

int _2_diropen(CELL *dir, CELL *err) {
  P.status = STATUS_SUCCESS;
  const char *name = argument_text(dir);
  if (!name) return _Pbureterr(ERR_FOREIGN_ARG, 0);
  return _Pbuint(err, open_directory(name));
}

int _2_dirent(CELL *name, CELL *mode) {
  P.status = STATUS_SUCCESS;
  char entry[name_size];
  unsigned m = next_entry(entry);
  CELL list = _Pukstols(entry);
  _Pbunify(name, &list);
  _Pbuint(mode, m);
  return int(P.status);
}

int _0_dirclose() {
  P.status = STATUS_SUCCESS;
  close_directory();
  return 1;
}

// ---- ftime/5 ----

int _5ftime(CELL *file, CELL *atime, CELL *mtime, CELL *ctime, CELL *err) {
  P.status = STATUS_SUCCESS;
  const char *name = argument_text(file);
  if (!name) return _Pbureterr(ERR_FOREIGN_ARG, 0);
  struct stat st;
  if (stat(name, &st) != 0) return _Pbuint(err, errno);
  _Pbuint(atime, int64_t(st.st_atime));
  _Pbuint(mtime, int64_t(st.st_mtime));
  _Pbuint(ctime, int64_t(st.st_ctime));
  _Pbuint(err, 0);
  return int(P.status);
}
