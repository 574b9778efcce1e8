/* cz_impl.h: the C side of cz_types.cz, one function per parameter type. The struct
   functions are declared without parameters, since a wrapper passes a struct type of
   its own. */
#include "prolog.h"

int add3(int a, int b, int *sum);
int even(int n);
int half(double x, double *h);
int sum3();
int fsum2();
int sumn(int n, int *v, int *sum);
int iota(int n, int *v);
int rowsum(int *rows, int *sum);
int fiota(int n, float *v);
int fsum(float *v, double *sum);
int frows(float *rows, double *sum);
int greet(char *name, char *out);
int upcase(char *text, char *out);
int joinw(char **words, int n, char *out);
int klen(char *text, int *n);
int kcopy(char *text, char *out);
int kfirst(char **texts, char *out);
int castint(void *buf, int *v);
int mkcast(void *buf);
int newbox(int **box);
int readbox(int *box, int *v);
int arity(CELL *t, int *n);
int maketerm(CELL *t);
int relay(int x, int *y);
int describe(CELL *t, char *out);
int withfloat(double x, double *y);
