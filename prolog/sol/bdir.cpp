// bdir.cpp: directory reading and file times. One directory is open at a time and is
// read entry by entry with the file mode that stat gives each entry; entries that stat
// rejects are passed over. Names go to the system calls as they are, never to a shell;
// a name longer than the buffers is refused with ENAMETOOLONG or passed over.
#include "bdir.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "bu0.h"
#include "bu1.h"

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

// The name is copied into Dirname, so its pool block is given back at once: blocks
// left to a later builtin would fill the pool after 64 opens in a row.
int _2_diropen(CELL *dir, CELL *err) {
  P.status = STATUS_SUCCESS;
  const char *name = _Pbuevals(dir, 1);
  if (!name) return 0;
  int error = open_directory(name);
  _Pbufree();
  return _Pbuint(err, error);
}

int _2_dirent(CELL *name, CELL *mode) {
  P.status = STATUS_SUCCESS;
  char *entry = static_cast<char *>(_Pballoc(name_size / sizeof(CELL)));
  if (!entry) return 0;
  unsigned m = next_entry(entry);
  int ok = _Pbuustr(name, entry, 0, 1);
  if (ok) ok = _Pbuint(mode, m);
  _Pbufree();
  return ok;
}

int _0_dirclose() {
  P.status = STATUS_SUCCESS;
  close_directory();
  return 1;
}

// ---- ftime/5 ----

int _5ftime(CELL *file, CELL *atime, CELL *mtime, CELL *ctime, CELL *err) {
  P.status = STATUS_SUCCESS;
  const char *name = _Pbuevals(file, 1);
  if (!name) return 0;
  struct stat st;
  int error = stat(name, &st) == 0 ? 0 : errno;
  _Pbufree();
  if (error) return _Pbuint(err, error);
  _Pbuint(atime, int64_t(st.st_atime));
  _Pbuint(mtime, int64_t(st.st_mtime));
  _Pbuint(ctime, int64_t(st.st_ctime));
  _Pbuint(err, 0);
  return int(P.status);
}
