/* cz_bounds_impl.c: the C functions of cz_bounds.cz. Each fills at most the block it
   was given and reports the size it was asked for, however large. */
#include <string.h>

#include "cz_bounds_impl.h"

struct i3 { int a, b, c; };
struct f2 { float a, b; };

int count(int n, int *v) {
  for (int i = 0; i < n && i < 4; ++i) v[i] = i;
  return 0;
}
int fcount(int n, float *v) {
  for (int i = 0; i < n && i < 4; ++i) v[i] = i + 0.5f;
  return 0;
}
int grid(int n, int *rows) {
  for (int i = 0; i < 2 * n && i < 4; ++i) rows[i] = i;
  return 0;
}
int cut(int n, char *text) {
  (void)n;
  strcpy(text, "abcdefg");
  return 0;
}
int tsum(struct i3 s, int *sum) { *sum = s.a + s.b + s.c; return 0; }
int fsum(struct f2 s, double *sum) { *sum = s.a + s.b; return 0; }
