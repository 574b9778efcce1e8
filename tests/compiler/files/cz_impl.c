/* cz_impl.c: the C functions of cz_types.cz. relay/2 and describe/2 call back into
   Prolog through the functions that -Decl declarations make. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "cz_impl.h"

struct i3 { int a, b, c; };
struct f2 { float a, b; };

/* Empty parentheses leave the arguments of these calls unchecked, so each call must pass the right
   types itself: scale gets the double 2.5, where a plain 2 would go as an int. */
int notify();
int pname();
int scale();

int add3(int a, int b, int *sum) { *sum = a + b; return 7; }
int even(int n) { return n % 2 == 0; }
int half(double x, double *h) { *h = x / 2; return 0; }
int sum3(struct i3 s, int *sum) { *sum = s.a + s.b + s.c; return 0; }
int fsum2(struct f2 s, double *sum) { *sum = s.a + s.b; return 0; }
int sumn(int n, int *v, int *sum) {
  *sum = 0;
  for (int i = 0; i < n; ++i) *sum += v[i];
  return 0;
}
int iota(int n, int *v) {
  for (int i = 0; i < n; ++i) v[i] = 10 * (i + 1);
  return 0;
}
/* Reads exactly six ints as one flat run and weights each by its position from 1, so the values 1
   to 6 give 91. */
int rowsum(int *rows, int *sum) {
  *sum = 0;
  for (int i = 0; i < 6; ++i) *sum += rows[i] * (i + 1);
  return 0;
}
int fiota(int n, float *v) {
  for (int i = 0; i < n; ++i) v[i] = i + 0.5f;
  return 0;
}
int fsum(float *v, double *sum) { *sum = v[0] + v[1] + v[2]; return 0; }
int frows(float *rows, double *sum) {
  *sum = rows[0] * rows[1] + rows[2] * rows[3];
  return 0;
}
int greet(char *name, char *out) { sprintf(out, "hello %s", name); return 0; }
int upcase(char *text, char *out) {
  size_t i;
  for (i = 0; text[i]; ++i) out[i] = text[i] >= 'a' && text[i] <= 'z' ? text[i] - 32 : text[i];
  out[i] = 0;
  return 0;
}
int joinw(char **words, int n, char *out) {
  /* Gives strcat an end to append at, and is the whole result when n is 0; the words a and b give
     "a+b". */
  out[0] = 0;
  for (int i = 0; i < n; ++i) {
    if (i) strcat(out, "+");
    strcat(out, words[i]);
  }
  return 0;
}
int klen(char *text, int *n) { *n = (int)strlen(text); return 0; }
int kcopy(char *text, char *out) { strcpy(out, text); strcat(out, "!"); return 0; }
int kfirst(char **texts, char *out) { strcpy(out, texts[1]); return 0; }
int castint(void *buf, int *v) { *v = *(int *)buf + 1; return 0; }
int mkcast(void *buf) { *(int *)buf = 99; return 0; }
/* The box comes from malloc and passes to the caller; readbox frees it, so a box can be read only
   once. */
int newbox(int **box) {
  *box = malloc(sizeof(int));
  **box = 42;
  return 0;
}
int readbox(int *box, int *v) { *v = *box; free(box); return 0; }
int arity(CELL *t, int *n) { *n = PisCompound(t) ? ParityOfCompound(t) : 0; return 0; }
int maketerm(CELL *t) { return PnameToTerm("f(x, [1,2])", t); }
int relay(int x, int *y) {
  int r = 0;
  /* When notify fails, y keeps its old value and the 0 goes back as the result. */
  if (!notify(x, &r)) return 0;
  *y = r + 1;
  return 1;
}
/* Writes out only after both callbacks succeed; pname fills name, and scale fills twice from 2.5. */
int describe(CELL *t, char *out) {
  char *name = 0;
  double twice = 0;
  if (!pname(t, &name)) return 0;
  if (!scale(2.5, &twice)) return 0;
  sprintf(out, "%s %.1f", name, twice);
  return 1;
}
int withfloat(double x, double *y) { *y = x * 3; return 0; }
