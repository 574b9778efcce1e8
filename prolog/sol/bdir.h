// bdir.h: directory reading and file times for the library's directory predicates:
// $diropen/2, $dirent/2, $dirclose/0 and ftime/5.
#ifndef ORV_BDIR_H
#define ORV_BDIR_H

#include "prolog.h"

extern "C" {

// $diropen(Dir, Err): opens the directory Dir, closing the one open before; Err = 0, the
// errno of the failing call, or ENOTDIR when Dir is no directory.
int _2_diropen(CELL *dir, CELL *err);
// $dirent(Name, Mode): the next entry's name as a code list and its file mode; [] and 0
// at the end or with no directory open.
int _2_dirent(CELL *name, CELL *mode);
int _0_dirclose(void);
// ftime(File, Atime, Mtime, Ctime, Err): the file's times in seconds and Err = 0, or
// Err = the errno of stat with the times left unbound.
int _5ftime(CELL *file, CELL *atime, CELL *mtime, CELL *ctime, CELL *err);

}  // extern "C"

#endif
